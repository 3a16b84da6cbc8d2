/*
 * Implements the combo box as an ItemList plus a selection index, held in a model attached at
 * WM_NCCREATE. ComboBoxProc sends list and text messages to Handle, which changes the model under
 * its mutex and reports whether the content changed. The change notification is sent afterwards,
 * once the lock is released. Snapshots copy the items and the selection under the same mutex.
 */
#include "platform/combo_box.h"

#include <cstring>

#include "platform/control_model.h"
#include "platform/text.h"
#include "platform/window.h"
#include "platform/window_listener.h"

namespace tvx::plat {

namespace {
struct ComboModel final : ControlModel {
  ItemList list;  // under mutex
  int selection = -1;
};

// A null string pointer is treated as empty text.
const char* Text(LPARAM lparam) {
  const char* t = reinterpret_cast<const char*>(lparam);
  return t ? t : "";
}

LRESULT Handle(ComboModel& m, DWORD style, UINT message, WPARAM wparam, LPARAM lparam, bool* changed) {
  // Casting through intptr_t keeps a negative index such as -1 negative.
  int index = static_cast<int>(static_cast<intptr_t>(wparam));
  std::lock_guard lock(m.mutex);
  switch (message) {
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
      int i = message == CB_ADDSTRING ? m.list.Add(Text(lparam), (style & CBS_SORT) != 0)
                                      : m.list.Insert(index, Text(lparam));
      if (i < 0) return CB_ERR;
      // An item inserted at or before the selection shifts it: with selection 2, inserting at 1
      // makes the selection 3.
      if (m.selection >= i) ++m.selection;
      *changed = true;
      return i;
    }
    case CB_DELETESTRING: {
      int left = m.list.Delete(index);
      if (left < 0) return CB_ERR;
      // Deleting the selected item clears the selection. Deleting an earlier item shifts the
      // selection down by one.
      if (m.selection == index)
        m.selection = -1;
      else if (m.selection > index)
        --m.selection;
      *changed = true;
      return left;
    }
    case CB_RESETCONTENT:
      m.list.Clear();
      m.selection = -1;
      *changed = true;
      return 0;
    case CB_GETCOUNT: return m.list.Count();
    case CB_GETLBTEXT:
      if (!m.list.Valid(index) || !lparam) return CB_ERR;
      std::memcpy(reinterpret_cast<char*>(lparam), m.list.At(index).text.c_str(), m.list.At(index).text.size() + 1);
      return static_cast<LRESULT>(m.list.At(index).text.size());
    case CB_GETLBTEXTLEN:
      return m.list.Valid(index) ? static_cast<LRESULT>(m.list.At(index).text.size()) : CB_ERR;
    case CB_SETCURSEL:
      // An invalid index, such as -1, clears the selection and returns CB_ERR. The content is
      // reported as changed either way.
      m.selection = m.list.Valid(index) ? index : -1;
      *changed = true;
      return m.selection >= 0 ? m.selection : CB_ERR;
    case CB_GETCURSEL: return m.selection >= 0 ? m.selection : CB_ERR;
    case CB_GETITEMDATA: return m.list.Valid(index) ? m.list.At(index).data : CB_ERR;
    case CB_SETITEMDATA:
      if (!m.list.Valid(index)) return CB_ERR;
      m.list.At(index).data = lparam;
      return TRUE;
    case CB_FINDSTRINGEXACT: return m.list.FindExact(index, Text(lparam));
    case WM_GETTEXT:
      // With no selection the window text is empty. CopyOut gets wparam as the size of the buffer.
      return static_cast<LRESULT>(CopyOut(m.selection >= 0 ? m.list.At(m.selection).text : "",
                                          reinterpret_cast<char*>(lparam), wparam));
    case WM_GETTEXTLENGTH:
      return m.selection >= 0 ? static_cast<LRESULT>(m.list.At(m.selection).text.size()) : 0;
  }
  // Any other message in the CB_ range that is not handled above returns CB_ERR.
  return CB_ERR;
}

bool IsComboMessage(UINT message) {
  return (message >= CB_ADDSTRING && message <= CB_FINDSTRINGEXACT) || message == WM_GETTEXT ||
         message == WM_GETTEXTLENGTH;
}
}  // namespace

LRESULT ComboBoxProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The model is attached before the lookup, so WM_NCCREATE itself finds it. A window without a
  // combo model falls through to DefWindowProc.
  if (message == WM_NCCREATE) AttachModel(window, std::make_shared<ComboModel>());
  auto model = ModelAs<ComboModel>(window);
  if (!model) return DefWindowProc(window, message, wparam, lparam);
  bool changed = false;
  LRESULT r;
  if (IsComboMessage(message)) {
    r = Handle(*model, static_cast<DWORD>(GetWindowLongPtr(window, GWL_STYLE)), message, wparam, lparam, &changed);
  } else if (message == TVX_WM_USERSELECT) {
    // CB_SETCURSEL does not read the style, so 0 is passed. Unlike CB_SETCURSEL sent from code,
    // this path always sends CBN_SELCHANGE to the parent, even for an invalid index.
    r = Handle(*model, 0, CB_SETCURSEL, wparam, 0, &changed);
    NotifyWindowChange(window, WindowChange::kContent);
    NotifyParent(window, CBN_SELCHANGE);
    return r;
  } else {
    return DefWindowProc(window, message, wparam, lparam);
  }
  if (changed) NotifyWindowChange(window, WindowChange::kContent);
  return r;
}

std::optional<ComboBoxState> ComboBoxSnapshot(HWND window) {
  auto model = ModelAs<ComboModel>(window);
  if (!model) return std::nullopt;
  std::lock_guard lock(model->mutex);
  return ComboBoxState{model->list.items(), model->selection};
}

}  // namespace tvx::plat
