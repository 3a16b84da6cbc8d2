/*
 * Lays out the Setup dialog and builds its template in two passes. LayoutSetup sizes each widget
 * and records its place, identifiers and first template item. SetupTemplateNew then writes the
 * five buttons as items 0 to 4 and lets each widget add its controls at that place. Both passes
 * must get the same entries in the same order, because places are indexed by entry.
 */
#include "host/setup/setup_layout.h"

#include "tarvix/dialog_template.h"

namespace tvx::setup {

namespace {
// Template coordinates are 16-bit.
constexpr long kMaxUnits = 0x7FFF;
constexpr DWORD kButtonStyle = BS_PUSHBUTTON | WS_TABSTOP;

int Size(SetupSizeFn fn, void* object) { return fn ? fn(object) : 0; }
}  // namespace

// Slot n follows n+1 gaps and n buttons: with the standard metrics, slot 3 (OK) is at 4*4 + 3*36 =
// 124.
int ButtonX(const DialogMetrics& m, int slot) { return (slot + 1) * m.gap + slot * m.button_width; }

std::optional<SetupLayout> LayoutSetup(std::span<SetupEntry> entries, const DialogMetrics& m) {
  // The button row with six gaps: 5*36 + 6*4 = 204 units with the standard metrics.
  long width = long(kButtonCount) * m.button_width + 6L * m.gap;
  long top = long(m.button_height) + 2L * m.gap;
  long y = top;
  long controls = 0;
  SetupLayout layout{};
  for (SetupEntry& e : entries) {
    SetupItem& it = e.item;
    // SetUnits runs before Width and Height, so both are measured in the current font's units.
    if (it.SetUnits) it.SetUnits(it.object, m.char_unit, m.text_unit);
    long w = long(Size(it.Width, it.object)) + 3L * m.gap;
    if (w >= width) width = w;
    layout.places.push_back({3 * m.gap, int(y), uint32_t(kFirstWidgetId + controls), int(kButtonCount + controls)});
    // Controls nobody adds would be empty slots no dialog can make.
    if (!it.Create) it.control_count = 0;
    controls += it.control_count;
    y += Size(it.Height, it.object);
    // Checked after each widget, so no further widget is sized once a limit is passed.
    if (controls > long(kLastWidgetId - kFirstWidgetId + 1) || y < 0 || y > kMaxUnits) return std::nullopt;
  }
  if (width + 12 > kMaxUnits) return std::nullopt;
  layout.width = int(width + 12);
  layout.height = int(y);
  layout.item_count = int(kButtonCount + controls);
  return layout;
}

void* SetupTemplateNew(std::span<SetupEntry> entries, const DialogMetrics& m, const SetupLayout& layout) {
  void* t = DialogTemplateNew(kSetupDialogStyle, layout.item_count, kDialogX, kDialogY, layout.width, layout.height);
  if (!t) return nullptr;
  for (int i = 0; i < kButtonCount; ++i) {
    const ButtonPlace& b = kButtons[i];
    DWORD style = b.id == kIdOk ? BS_DEFPUSHBUTTON | WS_TABSTOP : kButtonStyle;
    DialogSetWidget(t, i, b.id, kButtonClass, style, ButtonX(m, b.x), m.gap, m.button_width, m.button_height);
  }
  for (size_t k = 0; k < entries.size(); ++k) {
    SetupItem& it = entries[k].item;
    const WidgetPlace& p = layout.places[k];
    it.first_id = p.first_id;
    if (it.Create) it.Create(it.object, t, p.first_id, uint32_t(p.first_item), p.x, p.y);
  }
  return t;
}

}  // namespace tvx::setup
