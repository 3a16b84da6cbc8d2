// What every parameter widget is made of: its controls as the Setup
// dialog's template holds them, access to those controls once the dialog
// exists, the number texts the edits show, and the keys of a set file.
//
// Threads: everything here runs on the script thread that runs the Setup
// dialog (or saves and restores a set without one).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ini_file.h"
#include "tarvix/wintypes.h"

namespace tvx::params {

// Control classes by their template ordinal.
enum class Ctl : uint16_t { Button = 0x80, Edit = 0x81, Static = 0x82 };

// Styles and messages of the standard controls, under names of our own so
// that the platform's headers may define the Windows names as they grow.
inline constexpr DWORD kGroup = 0x00020000;            // WS_GROUP
inline constexpr DWORD kTabStop = 0x00010000;          // WS_TABSTOP
inline constexpr DWORD kBorder = 0x00800000;           // WS_BORDER
inline constexpr DWORD kStaticNoWrap = 0x000C;         // SS_LEFTNOWORDWRAP
inline constexpr DWORD kEditMultiLine = 0x0004;        // ES_MULTILINE
inline constexpr DWORD kEditAutoVScroll = 0x0040;      // ES_AUTOVSCROLL
inline constexpr DWORD kEditAutoHScroll = 0x0080;      // ES_AUTOHSCROLL
inline constexpr DWORD kEditWantReturn = 0x1000;       // ES_WANTRETURN
inline constexpr DWORD kAutoCheckBox = 0x0003;         // BS_AUTOCHECKBOX
inline constexpr DWORD kAutoRadio = 0x0009;            // BS_AUTORADIOBUTTON
inline constexpr DWORD kIconButton = 0x0040;           // BS_ICON
inline constexpr UINT kEditSetSel = 0x00B1;            // EM_SETSEL
inline constexpr UINT kEditLimitText = 0x00C5;         // EM_LIMITTEXT
inline constexpr UINT kButtonGetCheck = 0x00F0;        // BM_GETCHECK
inline constexpr UINT kButtonSetCheck = 0x00F1;        // BM_SETCHECK
inline constexpr UINT kButtonSetImage = 0x00F7;        // BM_SETIMAGE
inline constexpr WORD kButtonClicked = 0;              // BN_CLICKED
inline constexpr WORD kEditKillFocus = 0x0200;         // EN_KILLFOCUS

// The edit of a number: bordered, a tab stop, scrolling sideways.
inline constexpr DWORD kNumberEditStyle = kBorder | kTabStop | kGroup | kEditAutoHScroll;

// One control of a widget, at its place in the dialog (dialog units). The
// widget's controls are listed in identifier order: offset k has the
// identifier first + k.
struct Control {
  Ctl cls;
  DWORD style;
  int x, y, cx, cy;
};
using Layout = std::vector<Control>;

// The pieces most widgets are made of: a prompt (a static text starting a
// group, one unit below the widget's top) and a one-line edit.
Control PromptAt(int x, int y, int cx);
Control EditAt(int x, int y, int cx);

// Adds the controls to the template from item first_item and identifier
// first_id on.
void AddToTemplate(const Layout& controls, void* dialog_template, uint32_t first_id, uint32_t first_item);

// The controls of one widget in a live dialog, by offset.
class WidgetControls {
 public:
  WidgetControls(HWND dialog, uint32_t first) : dialog_(dialog), first_(first) {}
  HWND Dialog() const { return dialog_; }
  HWND Item(uint32_t offset) const;
  void SetText(uint32_t offset, const char* text) const;
  // At most max_chars characters.
  std::string Text(uint32_t offset, size_t max_chars = 255) const;
  void SetCheck(uint32_t offset, bool on) const;
  bool Checked(uint32_t offset) const;
  void Enable(uint32_t offset, bool on) const;
  void Focus(uint32_t offset) const;
  void LimitText(uint32_t offset, int chars) const;
  void ClearSelection(uint32_t offset) const;

 private:
  HWND dialog_;
  uint32_t first_;
};

// The number texts of the edits: "%G" (or "%ld") with the user's decimal
// character, read back the same way.
std::string ShowReal(float value);
float ParseReal(const std::string& text);
std::string ShowIndex(int32_t value);
int32_t ParseIndex(const std::string& text);

// Copies at most max characters of src (none: empty) and a NUL.
void CopyCut(char* dest, const char* src, size_t max);

// A number edit shown or normalised: the text as the edit reads it,
// written back as ShowReal writes it.
void ShowRealIn(const WidgetControls& c, uint32_t offset, float value);
void NormaliseReal(const WidgetControls& c, uint32_t offset);

// "On" or "Off", the text of a switch's check box.
const char* OnOff(bool on);
char TF(bool on);

// One set of a set file (an INI section named by the set name). The file
// is read once, at the first Read, for all the keys an object reads.
class SetFileSet {
 public:
  SetFileSet(const char* file, const char* set) : file_(file), set_(set) {}
  // The value of the key, trimmed and unquoted, cut to max_chars; none when
  // the key is missing (an empty tag never has one).
  std::optional<std::string> Read(const char* key, size_t max_chars = 255) const;
  // False when the file refused it; an empty tag writes nothing.
  bool Write(const char* key, const std::string& value) const;
  // Writes the key, then the further keys in one rewrite of the file (they
  // must be the key with a suffix that keeps it a valid name). Line breaks
  // in the values become blanks.
  bool WriteGroup(const char* key, const std::string& value,
                  const std::vector<std::pair<std::string, std::string>>& more) const;

 private:
  const char* file_;
  const char* set_;
  mutable std::optional<plat::IniDocument> doc_;
};

}  // namespace tvx::params
