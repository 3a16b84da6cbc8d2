/*
 * Builds dialog windows from templates and gives them the dialog behaviour that Windows gives its
 * own. Create reads the template and makes a hidden window with the DLGPROC carried in its
 * creation parameters; DialogClassProc stores that DLGPROC and attaches a DialogModel at
 * WM_NCCREATE. Create then makes the controls, sends WM_INITDIALOG and, for a modeless dialog,
 * shows it. Each later message goes to the DLGPROC first and then to DefDlgProc. The DialogModel,
 * always read and written under its mutex, is the state shared by EndDialog,
 * DialogBoxIndirectParam's read after the modal loop, and DialogSnapshot on a front end's thread.
 */
#include "platform/dialog.h"

#include <cstdlib>

#include "platform/button.h"
#include "platform/control_model.h"
#include "platform/controls.h"
#include "platform/dialog_template_reader.h"
#include "platform/last_error.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/modal_loop.h"
#include "platform/send_message.h"
#include "platform/text.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "platform/window_listener.h"

namespace tvx::plat {

namespace {

// Attached at WM_NCCREATE, so a window is a dialog exactly when it has one of these.
struct DialogModel final : ControlModel {
  // All under mutex.
  DialogState state;
};

// Lives on Create's stack and is read only during CreateWindowEx, through lpCreateParams.
struct Creation {
  DLGPROC proc;
};

std::shared_ptr<DialogModel> ModelOfDialog(HWND dialog) { return ModelAs<DialogModel>(dialog); }

// Windows' MulDiv: rounded half away from zero.
int MulDiv(int value, int num, int den) {
  // The product is widened so that large values cannot overflow int; for example 5*6/4 gives
  // (30+2)/4 = 8, and -5*6/4 gives (-30-2)/4 = -8.
  long long p = static_cast<long long>(value) * num;
  long long half = den / 2;
  return static_cast<int>(p >= 0 ? (p + half) / den : (p - half) / den);
}

// The type bits of the style, such as BS_PUSHBUTTON or BS_DEFPUSHBUTTON.
DWORD ButtonType(HWND w) { return DWORD(GetWindowLongPtr(w, GWL_STYLE)) & BS_TYPEMASK; }

bool IsPushButton(HWND w) {
  auto info = GetWindowInfo(w);
  // Only push buttons take part in the default button, so check boxes and radio buttons that share
  // these style bits are never restyled.
  if (!info || !EqualNoCase(info->class_name, kButtonClass)) return false;
  DWORD type = info->style & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

// The identifier of the default push button: the one DM_SETDEFID named,
// else the first BS_DEFPUSHBUTTON child; 0 for none.
int DefaultId(HWND dialog) {
  // The lock covers only the read and is released before the child walk; DialogSnapshot relies on
  // this because it calls here after dropping the same non-recursive mutex.
  if (auto m = ModelOfDialog(dialog)) {
    std::lock_guard lock(m->mutex);
    if (m->state.default_id) return m->state.default_id;
  }
  for (HWND c : GetChildren(dialog))
    if (IsPushButton(c) && ButtonType(c) == BS_DEFPUSHBUTTON) return GetDlgCtrlID(c);
  return 0;
}

void SetDefaultId(HWND dialog, int id) {
  // Leaves BS_DEFPUSHBUTTON on the button `id` alone; id 0 demotes every push button. The TRUE in
  // BM_SETSTYLE asks for a redraw.
  for (HWND c : GetChildren(dialog)) {
    if (!IsPushButton(c)) continue;
    DWORD want = GetDlgCtrlID(c) == id ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    if (ButtonType(c) != want) SendMessage(c, BM_SETSTYLE, want, TRUE);
  }
  if (auto m = ModelOfDialog(dialog)) {
    std::lock_guard lock(m->mutex);
    m->state.default_id = id;
  }
  NotifyWindowChange(dialog, WindowChange::kContent);
}

// A command from button `id` as its click gives it; without such a button
// the dialog gets the command directly, as Windows sends IDOK / IDCANCEL.
void Press(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  // A disabled button swallows the key, so pressing Enter or Escape does nothing.
  if (button && !IsWindowEnabled(button)) return;
  // A push button is clicked, so it sends its own notification. Otherwise WM_COMMAND carries
  // BN_CLICKED and the control's handle, which is 0 when there is no such control.
  if (button && IsPushButton(button))
    SendMessage(button, BM_CLICK, 0, 0);
  else
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(button));
}

LRESULT KeyDown(HWND dialog, WPARAM key, LPARAM lparam) {
  switch (key) {
    case VK_RETURN: {
      int id = DefaultId(dialog);
      Press(dialog, id ? id : IDOK);
      return 0;
    }
    case VK_ESCAPE: Press(dialog, IDCANCEL); return 0;
    case VK_TAB: {
      // Shift, given by TVX_KEY_SHIFT in lParam, moves focus backwards.
      bool back = (lparam & TVX_KEY_SHIFT) != 0;
      if (HWND next = GetNextDlgTabItem(dialog, GetFocus(), back)) SetFocus(next);
      return 0;
    }
  }
  // Other keys are consumed here and never reach DefWindowProc.
  return 0;
}

// Messages whose DLGPROC result is the message's result itself.
bool ResultIsReturned(UINT message) { return message == WM_INITDIALOG; }

// Passing 0 finds no stop, so GetNextDlgTabItem returns the first stop.
HWND FirstTabStop(HWND dialog) { return GetNextDlgTabItem(dialog, 0, FALSE); }

bool CreateControls(HWND dialog, const DialogTemplateData& d) {
  for (const TemplateItem& item : d.items) {
    // A class given by ordinal maps through ClassOfOrdinal; null means the ordinal is unknown.
    const char* cls = item.class_ordinal ? ClassOfOrdinal(item.class_ordinal) : item.class_name.c_str();
    if (!cls) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return false;
    }
    RECT r = DialogUnitsToPixels(item.units);
    // The item id goes in the menu argument, as Windows does for a child window.
    HWND c = CreateWindowEx(item.ex_style, cls, item.title.c_str(), item.style | WS_CHILD, r.left, r.top,
                            r.right - r.left, r.bottom - r.top, dialog, item.id,
                            const_cast<void*>(item.creation_data));
    if (!c) {
      // Keeps the error that creation set and supplies one only when none was set. Controls made
      // before the failure are left for the caller's DestroyWindow.
      if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return false;
    }
  }
  return true;
}

bool Ended(HWND dialog) {
  auto m = ModelOfDialog(dialog);
  // A dialog whose model is gone counts as ended, so callers neither show it nor run a loop.
  if (!m) return true;
  std::lock_guard lock(m->mutex);
  return m->state.ended;
}

HWND Create(const void* dialog_template, HWND owner, DLGPROC proc, LPARAM param, bool modal) {
  auto d = ReadDialogTemplate(dialog_template);
  if (!d) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  RECT r = DialogUnitsToPixels(d->units);
  Creation creation{proc};
  const char* cls = d->class_name.empty() ? kDialogClass : d->class_name.c_str();
  // WS_VISIBLE is removed so the dialog stays hidden while its controls are built and
  // WM_INITDIALOG runs.
  HWND dialog = CreateWindowEx(d->ex_style, cls, d->title.c_str(), d->style & ~WS_VISIBLE, r.left, r.top,
                               r.right - r.left, r.bottom - r.top, owner, 0, &creation);
  if (!dialog) return 0;
  if (auto m = ModelOfDialog(dialog)) {
    // Recorded before WM_INITDIALOG, so an EndDialog called from there already knows to end the
    // modal loop.
    std::lock_guard lock(m->mutex);
    m->state.modal = modal;
  }
  if (!CreateControls(dialog, *d)) {
    // DestroyWindow may overwrite the last error, so the error is saved across it.
    DWORD error = GetLastError();
    DestroyWindow(dialog);
    SetLastError(error);
    return 0;
  }
  HWND first = FirstTabStop(dialog);
  // A nonzero WM_INITDIALOG result asks for focus on the first tab stop, unless the handler
  // destroyed that control.
  if (SendMessage(dialog, WM_INITDIALOG, WPARAM(first), param) && first && IsWindow(first)) SetFocus(first);
  // The handler of WM_INITDIALOG may have destroyed the dialog itself.
  if (!IsWindow(dialog)) return 0;
  // Only a modeless dialog is shown here; DialogBoxIndirectParam shows a modal one before its
  // loop.
  if ((d->style & WS_VISIBLE) && !modal && !Ended(dialog)) ShowWindow(dialog, SW_SHOW);
  return dialog;
}

}  // namespace

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(dialog, IDCANCEL);
      // The command is posted rather than sent, so it is handled in the next turn of the loop. A
      // disabled Cancel button makes close do nothing.
      if (!cancel || IsWindowEnabled(cancel))
        PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(cancel));
      return 0;
    }
    case WM_SETFONT:
    case WM_GETFONT: {
      auto m = ModelOfDialog(dialog);
      if (!m) return 0;
      std::lock_guard lock(m->mutex);
      if (message == WM_GETFONT) return reinterpret_cast<LRESULT>(m->state.font);
      // Only the handle is stored; WM_SETFONT's redraw flag in lParam is ignored.
      m->state.font = reinterpret_cast<HANDLE>(wparam);
      return 0;
    }
    case WM_KEYDOWN: return KeyDown(dialog, wparam, lparam);
    case DM_GETDEFID: {
      int id = DefaultId(dialog);
      // The id goes in the low word and DC_HASDEFID in the high word; 0 means there is no default.
      return id ? MAKELRESULT(id, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID: SetDefaultId(dialog, int(wparam)); return TRUE;
    case WM_NEXTDLGCTL: {
      // A nonzero lParam means wParam is the control to focus; otherwise a nonzero wParam means
      // move to the previous stop.
      HWND to = lparam ? HWND(wparam) : GetNextDlgTabItem(dialog, GetFocus(), wparam != 0);
      if (to) SetFocus(to);
      return 0;
    }
    case TVX_WM_USERFOCUS: SetFocus(dialog); return 0;
    case TVX_WM_DIALOGPOKE:
      if (auto m = ModelOfDialog(dialog)) {
        std::lock_guard lock(m->mutex);
        m->state.poked = wparam;
      }
      NotifyWindowChange(dialog, WindowChange::kContent);
      return 0;
    // TRUE asks Create to focus the first tab stop.
    case WM_INITDIALOG: return TRUE;
  }
  return DefWindowProc(dialog, message, wparam, lparam);
}

LRESULT DialogClassProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    // WM_NCCREATE itself never reaches the DLGPROC; it comes first, so the model and DWLP_DLGPROC
    // are in place before any later message.
    AttachModel(dialog, std::make_shared<DialogModel>());
    auto* cs = reinterpret_cast<const CREATESTRUCT*>(lparam);
    auto* creation = cs ? static_cast<const Creation*>(cs->lpCreateParams) : nullptr;
    SetWindowLongPtr(dialog, DWLP_DLGPROC, creation ? LONG_PTR(creation->proc) : 0);
    return DefWindowProc(dialog, message, wparam, lparam);
  }
  auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtr(dialog, DWLP_DLGPROC));
  if (proc) {
    intptr_t handled = proc(dialog, message, wparam, lparam);
    // When the DLGPROC handles a message, WM_INITDIALOG's result is its own return value; every
    // other message's result is read from DWLP_MSGRESULT.
    if (handled) return ResultIsReturned(message) ? handled : GetWindowLongPtr(dialog, DWLP_MSGRESULT);
    // A handled-zero WM_INITDIALOG returns 0, so Create leaves focus where the DLGPROC put it.
    if (message == WM_INITDIALOG) return 0;
  }
  return DefDlgProc(dialog, message, wparam, lparam);
}

HWND CreateDialogIndirectParam(const void* dialog_template, HWND owner, DLGPROC proc, LPARAM param) {
  return Create(dialog_template, owner, proc, param, false);
}

intptr_t DialogBoxIndirectParam(const void* dialog_template, HWND owner, DLGPROC proc, LPARAM param) {
  HWND dialog = Create(dialog_template, owner, proc, param, true);
  if (!dialog) return -1;
  // A dialog already ended during WM_INITDIALOG is never shown and gets no loop.
  if (!Ended(dialog)) {
    ShowWindow(dialog, SW_SHOW);
    // The owner may belong to another thread (a script's dialog over the
    // main window): enabling it is a message that thread serves.
    RunModalLoop(dialog, owner, nullptr);
  }
  intptr_t result = 0;
  if (auto m = ModelOfDialog(dialog)) {
    std::lock_guard lock(m->mutex);
    // When the loop ended without EndDialog, for example on destruction or a quit request, the
    // result stays 0.
    if (m->state.ended) result = m->state.result;
  }
  if (IsWindow(dialog)) DestroyWindow(dialog);
  return result;
}

BOOL EndDialog(HWND dialog, intptr_t result) {
  auto m = ModelOfDialog(dialog);
  if (!m) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  bool modal;
  {
    std::lock_guard lock(m->mutex);
    // The flag and the result are written together under the lock, so a snapshot never sees one
    // without the other.
    m->state.ended = true;
    m->state.result = result;
    modal = m->state.modal;
  }
  NotifyWindowChange(dialog, WindowChange::kContent);
  // The dialog is hidden here only when the call comes from its own thread.
  if (GetWindowThreadId(dialog) == GetCurrentThreadId()) ShowWindow(dialog, SW_HIDE);
  // A modeless dialog stays a window after this; only a modal loop's return destroys the dialog.
  return modal ? EndModalLoop(dialog, result) : TRUE;
}

RECT DialogUnitsToPixels(RECT r) {
  // Horizontal units are scaled by 6/4 and vertical ones by 12/8; for example a top of 7 gives
  // 84/8 = 10.5, which rounds to 11.
  return RECT{MulDiv(r.left, kDialogBaseUnitX, 4), MulDiv(r.top, kDialogBaseUnitY, 8),
              MulDiv(r.right, kDialogBaseUnitX, 4), MulDiv(r.bottom, kDialogBaseUnitY, 8)};
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
  if (!rect || !IsDialog(dialog)) {
    // A null rect is reported as a bad parameter even when the window is also not a dialog.
    SetLastError(rect ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *rect = DialogUnitsToPixels(*rect);
  return TRUE;
}

// The low word is 6 and the high word is 12.
long GetDialogBaseUnits() { return long(MAKELRESULT(kDialogBaseUnitX, kDialogBaseUnitY)); }

bool IsDialog(HWND window) { return ModelOfDialog(window) != nullptr; }

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SendMessage(c, message, wparam, lparam) : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, const char* text) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SetWindowText(c, text) : FALSE;
}

std::string GetDlgItemTextString(HWND dialog, int id) {
  HWND c = GetDlgItem(dialog, id);
  return c ? GetWindowTextString(c) : std::string();
}

UINT GetDlgItemText(HWND dialog, int id, char* buffer, int size) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) {
    // A missing control still leaves an empty string when the buffer has room.
    if (buffer && size > 0) buffer[0] = '\0';
    return 0;
  }
  return UINT(GetWindowText(c, buffer, size));
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND c = GetDlgItem(dialog, id);
  // TRUE whenever the control exists, whatever it does with BM_SETCHECK.
  if (!c) return FALSE;
  SendMessage(c, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) { return UINT(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0)); }

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  // Ids with no control are passed over, because SendDlgItemMessage returns 0 for them; first >
  // last sends nothing.
  for (int id = first; id <= last; ++id)
    SendDlgItemMessage(dialog, id, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> children = GetChildren(dialog);
  std::vector<HWND> stops;
  for (HWND c : children) {
    auto info = GetWindowInfo(c);
    // Stops are kept in child order, and only children that are enabled, visible and WS_TABSTOP
    // count.
    if (info && (info->style & WS_TABSTOP) && info->visible && info->enabled) stops.push_back(c);
  }
  if (stops.empty()) return 0;
  size_t n = stops.size(), at = n;
  for (size_t k = 0; k < n; ++k)
    if (stops[k] == control) at = k;
  // A control that is not a stop, 0 included, gives the last stop when going back and the first
  // otherwise.
  if (at == n) return previous ? stops.back() : stops.front();
  // Wraps around: with stops A, B, C, going back from A gives (0+3-1)%3 = 2, which is C.
  return stops[previous ? (at + n - 1) % n : (at + 1) % n];
}

std::optional<DialogState> DialogSnapshot(HWND dialog) {
  auto m = ModelOfDialog(dialog);
  if (!m) return std::nullopt;
  DialogState s;
  {
    std::lock_guard lock(m->mutex);
    s = m->state;
  }
  // Filled in after the lock is released, because DefaultId takes the same mutex again.
  if (!s.default_id) s.default_id = DefaultId(dialog);
  return s;
}

}  // namespace tvx::plat
