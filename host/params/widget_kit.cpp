/*
 * Implements the building blocks of every widget: control descriptions for the dialog template,
 * access to a live widget's controls by offset from its first identifier, the text form of numbers
 * in edits, and reading and writing keys of one set-file section. SetFileSet reads through a
 * profile document loaded on its first Read and kept for later reads, while Write and WriteGroup
 * go to the file itself.
 */
#include "host/params/widget_kit.h"

#include <algorithm>
#include <cstring>

#include "platform/profile.h"
#include "platform/send_message.h"
#include "platform/window.h"
#include "tarvix/dialog_template.h"
#include "tarvix/numtext.h"

namespace tvx::params {

Control PromptAt(int x, int y, int cx) { return {Ctl::Static, kGroup, x, y + 1, cx, STATICHEIGHT}; }

Control EditAt(int x, int y, int cx) { return {Ctl::Edit, kNumberEditStyle, x, y, cx, EDITHEIGHT}; }

void AddToTemplate(const Layout& controls, void* dialog_template, uint32_t first_id, uint32_t first_item) {
  // Layout entry k gets item number first_item + k and identifier first_id + k.
  for (size_t k = 0; k < controls.size(); ++k) {
    const Control& c = controls[k];
    DialogSetWidget(dialog_template, int(first_item + k), int(first_id + k), int(c.cls), c.style, c.x, c.y, c.cx,
                    c.cy);
  }
}

// Offset k addresses the control whose identifier is first + k.
HWND WidgetControls::Item(uint32_t offset) const { return plat::GetDlgItem(dialog_, int(first_ + offset)); }

void WidgetControls::SetText(uint32_t offset, const char* text) const { plat::SetWindowText(Item(offset), text); }

std::string WidgetControls::Text(uint32_t offset, size_t max_chars) const {
  std::string text = plat::GetWindowTextString(Item(offset));
  // Longer texts are cut to max_chars characters.
  if (text.size() > max_chars) text.resize(max_chars);
  return text;
}

void WidgetControls::SetCheck(uint32_t offset, bool on) const {
  plat::SendMessage(Item(offset), kButtonSetCheck, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool WidgetControls::Checked(uint32_t offset) const {
  return plat::SendMessage(Item(offset), kButtonGetCheck, 0, 0) == BST_CHECKED;
}

void WidgetControls::Enable(uint32_t offset, bool on) const { plat::EnableWindow(Item(offset), on); }

void WidgetControls::Focus(uint32_t offset) const { plat::SetFocus(Item(offset)); }

void WidgetControls::LimitText(uint32_t offset, int chars) const {
  plat::SendMessage(Item(offset), kEditLimitText, WPARAM(chars), 0);
}

void WidgetControls::ClearSelection(uint32_t offset) const {
  // A start position of -1 removes any selection in the edit.
  plat::SendMessage(Item(offset), kEditSetSel, WPARAM(-1), 0);
}

std::string ShowReal(float value) {
  char text[32];
  lsprintf(text, sizeof text, "%G", double(value));
  return text;
}

float ParseReal(const std::string& text) { return float(latof(text.c_str(), 0)); }

std::string ShowIndex(int32_t value) {
  char text[16];
  lsprintf(text, sizeof text, "%ld", value);
  return text;
}

int32_t ParseIndex(const std::string& text) { return latol(text.c_str()); }

void ShowRealIn(const WidgetControls& c, uint32_t offset, float value) {
  c.SetText(offset, ShowReal(value).c_str());
  c.ClearSelection(offset);
}

void NormaliseReal(const WidgetControls& c, uint32_t offset) {
  // Parses the edit's text and writes it back in ShowReal's form, so 1.50 becomes 1.5.
  c.SetText(offset, ShowReal(ParseReal(c.Text(offset))).c_str());
}

void CopyCut(char* dest, const char* src, size_t max) {
  // dest must hold max + 1 bytes; a null src gives the empty string.
  size_t n = src ? strnlen(src, max) : 0;
  std::memcpy(dest, src ? src : "", n);
  dest[n] = '\0';
}

const char* OnOff(bool on) { return on ? "On" : "Off"; }
char TF(bool on) { return on ? 'T' : 'F'; }

std::optional<std::string> SetFileSet::Read(const char* key, size_t max_chars) const {
  if (!key || !*key) return std::nullopt;
  // The document is loaded once and kept in doc_ for every later Read of this set.
  if (!doc_) doc_ = plat::LoadProfile(plat::ProfilePath(file_));
  std::optional<std::string> v = doc_->Value(set_, key);
  if (!v) return std::nullopt;
  std::string text(plat::StripQuotes(*v));
  if (text.size() > max_chars) text.resize(max_chars);
  return text;
}

bool SetFileSet::Write(const char* key, const std::string& value) const {
  // A null or empty key counts as success and writes nothing.
  if (!key || !*key) return true;
  return plat::WritePrivateProfileString(set_, key, value.c_str(), file_) != 0;
}

// The first key goes through the profile's own checks of names and values;
// the rest follow in one rewrite, as a file of many lines would otherwise be
// rewritten once per line.
bool SetFileSet::WriteGroup(const char* key, const std::string& value,
                            const std::vector<std::pair<std::string, std::string>>& more) const {
  if (!key || !*key) return true;
  // When the first key fails, none of the further keys are written.
  if (!Write(key, value)) return false;
  return plat::UpdateProfile(plat::ProfilePath(file_), [&](plat::IniDocument& doc) {
    for (const auto& [k, v] : more) {
      std::string one_line = v;
      // Carriage returns and line feeds become blanks, so each value stays on one line.
      std::replace_if(one_line.begin(), one_line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
      doc.Set(set_, k, one_line);
    }
    return true;
  });
}

}  // namespace tvx::params
