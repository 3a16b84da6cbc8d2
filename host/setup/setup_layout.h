// Where the Setup dialog puts its parts: the row of five buttons on top,
// the widgets stacked below it in the order the script gave them, the
// dialog as wide as its widest part. Widgets size themselves through their
// SetupItem (SetUnits, Width, Height) and add their own controls (Create).
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "host/setup/set_file.h"
#include "host/setup/setup_metrics.h"
#include "tarvix/wintypes.h"

namespace tvx::setup {

inline constexpr DWORD kSetupDialogStyle = 0x90C00004;  // popup, visible, caption, 3-D look
inline constexpr int kDialogX = 6, kDialogY = 35;
inline constexpr int kButtonCount = 5;
// Widget controls are numbered from here; commands up to kLastWidgetId are
// routed to the widget that owns the control.
inline constexpr uint32_t kFirstWidgetId = 512, kLastWidgetId = 1023;
inline constexpr uint16_t kButtonClass = 0x80, kStaticClass = 0x82;

enum SetupButton : int { kIdOk = 1, kIdCancel = 2, kIdDefault = 8, kIdSave = 9, kIdRestore = 10 };

struct ButtonPlace {
  int id;
  const char* text;
  int x;
};
// Left to right.
inline constexpr ButtonPlace kButtons[kButtonCount] = {
    {kIdDefault, "&Default", 0}, {kIdSave, "&Save", 1}, {kIdRestore, "&Restore", 2}, {kIdOk, "&OK", 3},
    {kIdCancel, "&Cancel", 4}};
int ButtonX(const DialogMetrics& m, int slot);

struct WidgetPlace {
  int x, y;
  uint32_t first_id;
  int first_item;
};

struct SetupLayout {
  int width, height;  // of the template, dialog units
  int item_count;     // buttons and every widget's controls
  std::vector<WidgetPlace> places;
};

// Calls each widget's SetUnits, Width and Height. None when the dialog
// cannot be represented: more widget controls than identifiers, or a size
// beyond what a template holds.
std::optional<SetupLayout> LayoutSetup(std::span<SetupEntry> entries, const DialogMetrics& m);

// The template of the laid-out dialog (DialogTemplateDelete frees it), the
// first identifier of each widget stored in its SetupItem; null without
// memory.
void* SetupTemplateNew(std::span<SetupEntry> entries, const DialogMetrics& m, const SetupLayout& layout);

}  // namespace tvx::setup
