/*
 * Answers template dialogs as the listener reports their changes. The first visible change of a
 * dialog records its progress, applies the --dialog fields for its caption, then presses a button
 * and posts a poke that carries the press count. A later content change whose poke equals the
 * stored count means that press left the dialog open, so the next press follows, until
 * kMaxPresses, then Cancel. Every input is posted, so it takes effect in queue order after this
 * call returns.
 */
#include "host/console/console_dialogs.h"

#include <optional>

#include "platform/button.h"
#include "platform/combo_box.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/edit.h"
#include "platform/list_box.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/text.h"
#include "platform/window.h"

namespace tvx {

namespace {

using WC = plat::WindowChange;

bool IsClass(const plat::WindowInfo& info, const char* name) { return plat::EqualNoCase(info.class_name, name); }

DWORD ButtonType(const plat::WindowInfo& info) { return info.style & BS_TYPEMASK; }

// Covers two-state and three-state boxes, manual and automatic.
bool IsCheckBox(const plat::WindowInfo& info) {
  DWORD t = ButtonType(info);
  return IsClass(info, plat::kButtonClass) &&
         (t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE);
}

bool IsRadio(const plat::WindowInfo& info) {
  DWORD t = ButtonType(info);
  return IsClass(info, plat::kButtonClass) && (t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON);
}

bool IsPushButton(const plat::WindowInfo& info) {
  DWORD t = ButtonType(info);
  return IsClass(info, plat::kButtonClass) && (t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON);
}

// A prompt's trailing ':' may be left out of FIELD.
bool NameMatches(const std::string& text, const std::string& given) {
  // Both sides lose their '&' markers and compare without case. For example, "&Name:" against
  // "name" gives "Name:", which is one longer, ends in ':' and starts with "Name", so it matches.
  std::string n = ControlName(text), name = ControlName(given);
  if (plat::EqualNoCase(n, name)) return true;
  return n.size() == name.size() + 1 && n.back() == ':' && plat::EqualNoCase(n.substr(0, name.size()), name);
}

// Keeps the children's order and skips any whose info cannot be read. SetField relies on that
// order to find the control after a label.
std::vector<plat::WindowInfo> Controls(HWND dialog) {
  std::vector<plat::WindowInfo> out;
  for (HWND c : plat::GetChildren(dialog))
    if (auto info = plat::GetWindowInfo(c)) out.push_back(std::move(*info));
  return out;
}

// "On" and "Off" match in any case; "1" and "0" must be exact. Anything else, such as "yes", gives
// none.
std::optional<int> CheckValue(const std::string& v) {
  if (plat::EqualNoCase(v, "On") || v == "1") return BST_CHECKED;
  if (plat::EqualNoCase(v, "Off") || v == "0") return BST_UNCHECKED;
  return std::nullopt;
}

void Click(HWND control) { plat::PostMessage(control, BM_CLICK, 0, 0); }

// As a user types: into the field, then elsewhere, so that the widget sees
// its field lose the focus and reformats or checks what it holds.
void Type(HWND dialog, HWND edit, const std::string& text) {
  plat::PostMessage(edit, TVX_WM_USERFOCUS, 0, 0);
  plat::PostUserText(edit, text);
  plat::PostMessage(dialog, TVX_WM_USERFOCUS, 0, 0);
}

// Combo items are collected first; a list box's own items replace them. The index is the first
// case-insensitive match, so a duplicate item resolves to the earlier one.
std::optional<int> ItemIndex(const plat::WindowInfo& info, const std::string& value) {
  std::vector<std::string> texts;
  if (auto c = plat::ComboBoxSnapshot(info.handle))
    for (const auto& item : c->items) texts.push_back(item.text);
  if (auto l = plat::ListBoxSnapshot(info.handle))
    texts = l->items;
  for (size_t k = 0; k < texts.size(); ++k)
    if (plat::EqualNoCase(texts[k], value)) return int(k);
  return std::nullopt;
}

}  // namespace

// A lone '&' is dropped and "&&" keeps one. For example, "Save && &Exit" becomes "Save & Exit",
// and a trailing lone '&' disappears.
std::string ControlName(const std::string& text) {
  std::string out;
  for (size_t k = 0; k < text.size(); ++k) {
    if (text[k] != '&') {
      out += text[k];
    } else if (k + 1 < text.size() && text[k + 1] == '&') {
      out += '&';
      ++k;
    }
  }
  return out;
}

ConsoleDialogs::ConsoleDialogs(std::vector<DialogField> fields, TakeAnswer take, Report report)
    : fields_(std::move(fields)), take_(std::move(take)), report_(std::move(report)) {}

bool ConsoleDialogs::OnChange(HWND window, WC change) {
  // Reports the destroyed window as handled only when it was tracked as a dialog.
  if (change == WC::kDestroyed) {
    std::lock_guard lock(mutex_);
    return progress_.erase(window) > 0;
  }
  // Other changes are left to the caller by returning false.
  if (change != WC::kState && change != WC::kContent) return false;
  auto state = plat::DialogSnapshot(window);
  if (!state) return false;
  auto info = plat::GetWindowInfo(window);
  // A hidden or ended dialog still counts as handled but gets no input.
  if (!info || !info->visible || state->ended) return true;
  int presses;
  bool opening;
  {
    std::lock_guard lock(mutex_);
    auto [it, added] = progress_.try_emplace(window);
    opening = added;
    // Only the poke behind the last answer says the dialog is still open.
    if (!opening && (change != WC::kContent || state->poked != WPARAM(it->second.presses))) return true;
    if (it->second.cancelled) return true;
    // The count is read and bumped under the lock. Old counts 0 to 4 give five answers; the change
    // seeing 5 cancels and marks the dialog, so nothing follows the Cancel.
    presses = it->second.presses++;
    if (presses >= kMaxPresses) it->second.cancelled = true;
  }
  if (opening) Open(window, info->text);
  Press(window, info->text, presses);
  return true;
}

void ConsoleDialogs::Open(HWND dialog, const std::string& caption) {
  report_(caption + "\n");
  // One plan per opening, so a check box named by several fields for this caption toggles from the
  // planned state.
  Checks planned;
  for (const DialogField& f : fields_)
    if (f.caption == caption) SetField(dialog, f, planned);
}

// A check box set twice is clicked as the first setting leaves it, not as
// it is now: the clicks are still on their way.
void ConsoleDialogs::SetCheck(HWND box, const DialogField& f, Checks& planned) {
  auto want = CheckValue(f.value);
  if (!want) {
    report_("Dialog \"" + f.caption + "\": check box \"" + f.field + "\" takes On, Off, 1 or 0, not \"" + f.value +
            "\"\n");
    return;
  }
  auto it = planned.find(box);
  // A box whose state cannot be read counts as ButtonState's default check.
  int now = it != planned.end() ? it->second : plat::ButtonSnapshot(box).value_or(plat::ButtonState{}).check;
  // One click per change. For example, an unchecked box set On and then Off is clicked twice.
  if (now != *want) Click(box);
  planned[box] = *want;
}

void ConsoleDialogs::SetField(HWND dialog, const DialogField& f, Checks& planned) {
  std::vector<plat::WindowInfo> controls = Controls(dialog);
  auto missing = [&](const std::string& why) {
    report_("Dialog \"" + f.caption + "\": " + why + "\n");
  };
  for (size_t k = 0; k < controls.size(); ++k) {
    const plat::WindowInfo& c = controls[k];
    if (IsCheckBox(c) && NameMatches(c.text, f.field)) return SetCheck(c.handle, f, planned);
    if (IsRadio(c) && NameMatches(c.text, f.field)) return Click(c.handle);
    // A label matches by text; a matching label that is the last control has nothing after it to
    // set.
    if (!IsClass(c, plat::kStaticClass) || !NameMatches(c.text, f.field) || k + 1 == controls.size()) continue;
    const plat::WindowInfo& next = controls[k + 1];
    if (IsClass(next, plat::kEditClass)) return Type(dialog, next.handle, f.value);
    if (IsCheckBox(next)) return SetCheck(next.handle, f, planned);
    if (IsRadio(next)) {
      // Only the run of radio buttons directly after the label belongs to it, matched by value.
      for (size_t r = k + 1; r < controls.size() && IsRadio(controls[r]); ++r)
        if (NameMatches(controls[r].text, f.value)) return Click(controls[r].handle);
      return missing("no button \"" + f.value + "\" under \"" + f.field + "\"");
    }
    if (IsClass(next, plat::kComboBoxClass) || IsClass(next, plat::kListBoxClass)) {
      auto index = ItemIndex(next, f.value);
      if (!index) return missing("no item \"" + f.value + "\" in \"" + f.field + "\"");
      plat::PostMessage(next.handle, TVX_WM_USERSELECT, WPARAM(*index), 0);
      return;
    }
    // A matching label followed by some other kind of control is reported, not skipped.
    return missing("\"" + f.field + "\" is not a field that takes a value");
  }
  missing("no field \"" + f.field + "\"");
}

// The answer's button by its text, else the default push button, else IDOK;
// after too many presses, Cancel. The poke behind it tells whether the
// dialog is still open once the press has been handled.
void ConsoleDialogs::Press(HWND dialog, const std::string& caption, int presses) {
  if (presses >= kMaxPresses) {
    report_("Dialog \"" + caption + "\" stays open: cancelled\n");
    plat::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(plat::IDCANCEL, BN_CLICKED), 0);
    return;
  }
  // Each press takes one answer.
  std::string name = take_(caption);
  HWND button = 0;
  if (!name.empty()) {
    for (const plat::WindowInfo& c : Controls(dialog))
      if (IsPushButton(c) && NameMatches(c.text, name)) button = c.handle;
    if (!button) report_("Dialog \"" + caption + "\": no button \"" + name + "\"\n");
  }
  if (!button) {
    auto state = plat::DialogSnapshot(dialog);
    // With no snapshot or no default ID, IDOK is used.
    int id = state && state->default_id ? state->default_id : plat::IDOK;
    button = plat::GetDlgItem(dialog, id);
    // With no such control, the command a click would send is posted directly.
    if (!button) plat::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
  }
  if (button) Click(button);
  // presses + 1 equals the count OnChange stored, so the next content change carries the same
  // value and passes its check.
  plat::PostMessage(dialog, TVX_WM_DIALOGPOKE, WPARAM(presses + 1), 0);
}

}  // namespace tvx
