/*
 * Keeps a list box's items, top index, selection and layout counter in a per-window model, and
 * answers list box messages from that model. ListBoxProc attaches the model on WM_NCCREATE and
 * sends each message in the LB_ range to Handle. Handle edits the model under its mutex and
 * reports whether anything visible changed, and ListBoxProc then tells the front end.
 * TVX_WM_USERSELECT goes through the same LB_SETCURSEL path and also notifies the parent.
 * ListBoxSnapshot copies the state under the same mutex, so front ends on other threads read a
 * consistent picture.
 */
#include "platform/list_box.h"

#include <algorithm>
#include <cstring>

#include "platform/control_model.h"
#include "platform/item_list.h"
#include "platform/window.h"
#include "platform/window_listener.h"

namespace tvx::plat {

namespace {
// top and selection are indexes into list, and selection is -1 for none. layout counts changes
// that move items which were already there.
struct ListBoxModel final : ControlModel {
  ItemList list;  // under mutex
  int top = 0;
  int selection = -1;
  uint64_t layout = 0;

  // After an item was inserted at `index`.
  void Inserted(int index) {
    // list already holds the new item here. Appending at the end keeps layout; with 3 items, an
    // add at index 3 makes Count() 4, so index == 3 and layout stays. An insert at 1 bumps it. A
    // selection at or after the insert point moves down: selection 1 with an insert at 1 becomes
    // 2.
    if (index != list.Count() - 1) ++layout;
    if (selection >= index) ++selection;
  }
  void Deleted(int index) {
    // Every delete bumps layout, even of the last item, because the front end's copy of the tail
    // no longer matches.
    ++layout;
    if (selection == index)
      selection = -1;
    else if (selection > index)
      --selection;
    // Called after the list shrank, so the clamp uses the new count; on an empty list max(0, -1)
    // keeps the upper bound at 0, so top becomes 0 and clamp's lo <= hi holds.
    top = std::clamp(top, 0, std::max(0, list.Count() - 1));
  }
};

const char* Text(LPARAM lparam) {
  const char* t = reinterpret_cast<const char*>(lparam);
  // A null lparam counts as an empty string.
  return t ? t : "";
}

// Handles a message that reads or changes the model; sets *changed when the
// front end should look again.
LRESULT Handle(ListBoxModel& m, DWORD style, UINT message, WPARAM wparam, LPARAM lparam, bool* changed) {
  // The same index serves every message that takes one; for LB_FINDSTRINGEXACT it is the start
  // passed to FindExact.
  int index = static_cast<int>(static_cast<intptr_t>(wparam));
  std::lock_guard lock(m.mutex);
  switch (message) {
    case LB_ADDSTRING: {
      // LBS_SORT is passed to Add, which returns the index the item landed at; that index drives
      // Inserted.
      int i = m.list.Add(Text(lparam), (style & LBS_SORT) != 0);
      m.Inserted(i);
      *changed = true;
      return i;
    }
    case LB_INSERTSTRING: {
      int i = m.list.Insert(index, Text(lparam));
      // A negative result leaves the model untouched and reports LB_ERR.
      if (i < 0) return LB_ERR;
      m.Inserted(i);
      *changed = true;
      return i;
    }
    case LB_DELETESTRING: {
      // Delete gives the number of items left, or a negative value when nothing was deleted.
      int left = m.list.Delete(index);
      if (left < 0) return LB_ERR;
      m.Deleted(index);
      *changed = true;
      return left;
    }
    case LB_RESETCONTENT:
      m.list.Clear();
      m.top = 0;
      m.selection = -1;
      ++m.layout;
      *changed = true;
      return 0;
    case LB_GETCOUNT: return m.list.Count();
    case LB_GETTEXT:
      if (!m.list.Valid(index) || !lparam) return LB_ERR;
      // Copies the text and its terminator into the caller's buffer; the result is the length
      // without the terminator.
      std::memcpy(reinterpret_cast<char*>(lparam), m.list.At(index).text.c_str(), m.list.At(index).text.size() + 1);
      return static_cast<LRESULT>(m.list.At(index).text.size());
    case LB_GETTEXTLEN:
      return m.list.Valid(index) ? static_cast<LRESULT>(m.list.At(index).text.size()) : LB_ERR;
    case LB_SETTOPINDEX:
      // Accepts a valid index, or 0 when the list is empty, so a cleared list can still be
      // scrolled to its start.
      if (!m.list.Valid(index) && !(index == 0 && m.list.Count() == 0)) return LB_ERR;
      m.top = index;
      *changed = true;
      return 0;
    case LB_GETTOPINDEX: return m.top;
    case LB_SETCURSEL:
      // An invalid index, -1 included, clears the selection and returns LB_ERR, but still marks
      // the model changed.
      m.selection = m.list.Valid(index) ? index : -1;
      *changed = true;
      return m.selection >= 0 ? m.selection : LB_ERR;
    case LB_GETCURSEL: return m.selection >= 0 ? m.selection : LB_ERR;
    case LB_GETITEMDATA: return m.list.Valid(index) ? m.list.At(index).data : LB_ERR;
    case LB_SETITEMDATA:
      if (!m.list.Valid(index)) return LB_ERR;
      m.list.At(index).data = lparam;
      // Item data is not shown, so setting it leaves *changed false.
      return TRUE;
    case LB_FINDSTRINGEXACT: return m.list.FindExact(index, Text(lparam));
  }
  // Numbers inside the LB_ range that the switch does not name end up here.
  return LB_ERR;
}

bool IsListMessage(UINT message) {
  // Every message number from LB_ADDSTRING to LB_FINDSTRINGEXACT is sent to Handle.
  return (message >= LB_ADDSTRING && message <= LB_FINDSTRINGEXACT);
}
}  // namespace

LRESULT ListBoxProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) AttachModel(window, std::make_shared<ListBoxModel>());
  auto model = ModelAs<ListBoxModel>(window);
  // Messages that arrive while no model is attached go to DefWindowProc.
  if (!model) return DefWindowProc(window, message, wparam, lparam);
  bool changed = false;
  LRESULT r;
  if (IsListMessage(message)) {
    // The style is read on every message, so a change to LBS_SORT applies to later adds.
    r = Handle(*model, static_cast<DWORD>(GetWindowLongPtr(window, GWL_STYLE)), message, wparam, lparam, &changed);
  } else if (message == TVX_WM_USERSELECT) {
    // wparam is the index to select. Handle's lock is released on return, so both notifications
    // run without the model mutex. They are sent even when the index was invalid.
    r = Handle(*model, 0, LB_SETCURSEL, wparam, 0, &changed);
    NotifyWindowChange(window, WindowChange::kContent);
    if (GetWindowLongPtr(window, GWL_STYLE) & LBS_NOTIFY) NotifyParent(window, LBN_SELCHANGE);
    return r;
  } else {
    return DefWindowProc(window, message, wparam, lparam);
  }
  // The notification comes after Handle returns, so the model mutex is not held during it.
  if (changed) NotifyWindowChange(window, WindowChange::kContent);
  return r;
}

std::optional<ListBoxState> ListBoxSnapshot(HWND window, int first) {
  auto model = ModelAs<ListBoxModel>(window);
  if (!model) return std::nullopt;
  std::lock_guard lock(model->mutex);
  ListBoxState s;
  s.count = model->list.Count();
  s.top_index = model->top;
  s.selection = model->selection;
  s.layout = model->layout;
  // Items start at first, raised to 0 if negative; a first past the end gives no items, while
  // count still holds the full total.
  for (int i = std::max(first, 0); i < s.count; ++i) s.items.push_back(model->list.At(i).text);
  return s;
}

}  // namespace tvx::plat
