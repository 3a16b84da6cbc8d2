// The edit control (class "Edit"). Its text is the window text. A
// multi-line edit (ES_MULTILINE) keeps its line breaks as CR LF, whatever
// the user typed; a single-line one keeps what comes before the first line
// break. EM_LIMITTEXT (EM_SETLIMITTEXT) bounds what the user may type, not
// what the program sets (as in Windows); EM_SETSEL / EM_GETSEL keep a
// selection for the front end to show. The parent gets WM_COMMAND with
// EN_SETFOCUS and EN_KILLFOCUS as the focus comes and goes, EN_CHANGE
// after every change of the text (WM_SETTEXT included, as in Windows) and
// EN_MAXTEXT when the user's text was cut at the limit. ES_READONLY
// (EM_SETREADONLY) refuses the user's text; ES_UPPERCASE, ES_LOWERCASE and
// ES_NUMBER filter it.
//
// The model does not know the font, so ES_AUTOHSCROLL and ES_AUTOVSCROLL
// only tell the front end whether the text may scroll; the model never cuts
// a text to the control's width.
#pragma once
#include <optional>
#include <string>

#include "tarvix/wintypes.h"

namespace tvx::plat {

LRESULT EditProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// A limit of 0 (EM_LIMITTEXT 0) means as much as Windows allows.
inline constexpr int kEditDefaultLimit = 32767;
inline constexpr int kEditMaxLimit = 0x7FFFFFFE;

struct EditState {
  int limit = kEditDefaultLimit;
  int sel_start = 0, sel_end = 0;
  bool modified = false;
  bool focused = false;
};
// Any thread. Null for a window that is not a live edit control.
std::optional<EditState> EditSnapshot(HWND window);

// Any thread (a front end): the user typed `text` as the edit's whole new
// content. It waits in the model and is applied on the edit's thread, in
// order with the other messages posted to it. False for a dead window.
bool PostUserText(HWND edit, std::string text);

// The text as the control keeps it: CR LF line breaks for a multi-line
// edit, the first line for a single-line one.
std::string NormalizeEditText(std::string_view text, bool multiline);

}  // namespace tvx::plat
