/*
 * Implements the edit control's window procedure over a per-window EditModel that is attached on
 * WM_NCCREATE, while the text itself lives only in the window text. The model's mutex guards the
 * limit, the selection, the modified flag and the queue of texts the user typed. The window text
 * is read and stored outside that lock, and parent notifications are sent only after it is
 * released. A front end calls PostUserText, which queues the text and posts TVX_WM_USERTEXT. On
 * the edit's own thread, each such message takes one queued text and passes it to ApplyUserText,
 * which filters it, normalizes it, cuts it at the limit, stores it and notifies the parent.
 */
#include "platform/edit.h"

#include <algorithm>
#include <cctype>
#include <deque>

#include "platform/control_model.h"
#include "platform/controls.h"
#include "platform/message_queue.h"
#include "platform/window.h"
#include "platform/window_listener.h"

namespace tvx::plat {

namespace {

struct EditModel final : ControlModel {
  // All under mutex.
  CommonControlState common;
  int limit = kEditDefaultLimit;
  // Byte offsets into the window text; SetSel keeps sel_start <= sel_end, and WM_SETTEXT resets
  // both to 0.
  int sel_start = 0, sel_end = 0;
  bool modified = false;
  // A FIFO: PostUserText pushes at the back and each TVX_WM_USERTEXT message pops exactly one text
  // from the front.
  std::deque<std::string> typed;  // the user's texts not yet applied
};

DWORD Style(HWND window) { return DWORD(GetWindowLongPtr(window, GWL_STYLE)); }

std::string TextOf(HWND window) {
  auto info = GetWindowInfo(window);
  return info ? info->text : std::string();
}

// Stores the text as the window text without coming back here.
void Store(HWND window, const std::string& text) {
  // Calling DefWindowProc directly skips EditProc's WM_SETTEXT case, so the modified flag and
  // selection set by the caller are not reset and no EN_CHANGE is sent from there.
  DefWindowProc(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// ES_NUMBER keeps CR and LF so that NormalizeEditText can still see the line breaks, e.g.
// "a1\r\n2" becomes "1\r\n2". When both case styles are set, lowercase wins because it is applied
// second.
std::string Filtered(std::string text, DWORD style) {
  if (style & ES_NUMBER)
    std::erase_if(text, [](char c) { return !std::isdigit(static_cast<unsigned char>(c)) && c != '\r' && c != '\n'; });
  for (char& c : text) {
    if (style & ES_UPPERCASE) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (style & ES_LOWERCASE) c = char(std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
}

// Cuts at `limit` characters without splitting a CR LF.
bool Cut(std::string& text, int limit) {
  if (text.size() <= size_t(limit)) return false;
  text.resize(size_t(limit));
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return true;
}

// Replaces the whole text. A read-only or disabled edit drops the text without any notification.
// On a change, the caret moves to the end and the modified flag is set.
void ApplyUserText(HWND window, EditModel& m, std::string text) {
  DWORD style = Style(window);
  if ((style & ES_READONLY) || !IsWindowEnabled(window)) return;
  // Filtering comes first so that normalizing sees the surviving line breaks; a single-line
  // "12\n34" ends as "12".
  text = NormalizeEditText(Filtered(std::move(text), style), (style & ES_MULTILINE) != 0);
  int limit;
  {
    std::lock_guard lock(m.mutex);
    // The limit is copied out so that the lock is not held while the window text is read or
    // stored.
    limit = m.limit;
  }
  bool cut = Cut(text, limit);
  // EN_CHANGE is sent only for a real change, whereas EN_MAXTEXT is sent even when the cut text
  // equals the current one.
  if (text != TextOf(window)) {
    Store(window, text);
    {
      std::lock_guard lock(m.mutex);
      m.modified = true;
      m.sel_start = m.sel_end = int(text.size());
    }
    NotifyParent(window, EN_CHANGE);
  }
  if (cut) NotifyParent(window, EN_MAXTEXT);
}

// A negative start collapses the selection onto the caret. Otherwise, an end that is negative or
// past the text means the end of the text, start is clamped, and the pair is ordered. With a
// 5-byte text, (4,1) gives 1..4 and (2,-1) gives 2..5.
void SetSel(HWND window, EditModel& m, int start, int end) {
  int size = int(TextOf(window).size());
  {
    std::lock_guard lock(m.mutex);
    if (start < 0) {
      m.sel_start = m.sel_end;  // -1 drops the selection, the caret stays
    } else {
      if (end < 0 || end > size) end = size;
      start = std::min(start, size);
      m.sel_start = std::min(start, end);
      m.sel_end = std::max(start, end);
    }
  }
  // Tells the window's change listeners that the content changed; the parent gets no EN_
  // notification for a selection change.
  NotifyWindowChange(window, WindowChange::kContent);
}

void ReplaceSel(HWND window, EditModel& m, const char* with) {
  std::string text = TextOf(window);
  int start, end, limit;
  {
    std::lock_guard lock(m.mutex);
    // The stored selection can lie past a text that has since shrunk, so it is clamped before use.
    start = std::min(m.sel_start, int(text.size()));
    end = std::min(m.sel_end, int(text.size()));
    limit = m.limit;
  }
  // A null pointer inserts nothing, which just deletes the selection.
  std::string insert = with ? with : "";
  // The free space counts the selected bytes, since they are replaced. Example: limit 10, text 8,
  // selection 2 gives room 4.
  int room = std::max(0, limit - int(text.size()) + (end - start));
  bool cut = Cut(insert, room);
  text.replace(size_t(start), size_t(end - start), insert);
  // Unlike ApplyUserText, this path ignores ES_READONLY and does not filter or normalize the
  // inserted text.
  Store(window, text);
  {
    std::lock_guard lock(m.mutex);
    m.modified = true;
    m.sel_start = m.sel_end = start + int(insert.size());
  }
  NotifyParent(window, EN_CHANGE);
  if (cut) NotifyParent(window, EN_MAXTEXT);
}

// A single-line edit always reports 1 line. Otherwise the count is one plus the number of CR LF
// pairs: empty text gives 1, and "a\r\nb\r\n" gives 3.
int LineCount(HWND window) {
  if (!(Style(window) & ES_MULTILINE)) return 1;
  std::string text = TextOf(window);
  int lines = 1;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
  return lines;
}

// Writes through whichever pointers are non-null. MAKELRESULT packs start into the low word and
// end into the high word, so it returns -1 when either offset does not fit in 16 bits.
LRESULT Selection(EditModel& m, WPARAM wparam, LPARAM lparam) {
  std::lock_guard lock(m.mutex);
  if (auto* s = reinterpret_cast<DWORD*>(wparam)) *s = DWORD(m.sel_start);
  if (auto* e = reinterpret_cast<DWORD*>(lparam)) *e = DWORD(m.sel_end);
  if (m.sel_start > 0xFFFF || m.sel_end > 0xFFFF) return -1;
  return MAKELRESULT(m.sel_start, m.sel_end);
}

}  // namespace

// In a multi-line edit, every lone CR, lone LF or CR LF becomes one CR LF, so "a\rb\nc" gives
// "a\r\nb\r\nc". A single-line edit stops at the first break of any kind.
std::string NormalizeEditText(std::string_view text, bool multiline) {
  std::string out;
  out.reserve(text.size());
  for (size_t k = 0; k < text.size(); ++k) {
    char c = text[k];
    bool cr_lf = c == '\r' && k + 1 < text.size() && text[k + 1] == '\n';
    if (c != '\n' && c != '\r') {
      out += c;
      continue;
    }
    if (!multiline) break;
    out += "\r\n";
    // Skips the LF of a pair so that it is not counted as a second break; "\n\r" still gives two
    // breaks.
    if (cr_lf) ++k;
  }
  return out;
}

LRESULT EditProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) AttachModel(window, std::make_shared<EditModel>());
  auto model = ModelAs<EditModel>(window);
  // Messages that arrive before WM_NCCREATE attaches the model, or for windows of another kind,
  // fall through to the default handling.
  if (!model) return DefWindowProc(window, message, wparam, lparam);
  EditModel& m = *model;
  LRESULT result;
  // Shared control messages (focus among them) are handled first, and the edit adds only its EN_
  // focus notifications.
  if (CommonControlMessage(window, m, m.common, message, wparam, lparam, &result)) {
    if (message == WM_SETFOCUS) NotifyParent(window, EN_SETFOCUS);
    if (message == WM_KILLFOCUS) NotifyParent(window, EN_KILLFOCUS);
    return result;
  }
  switch (message) {
    case WM_SETTEXT: {
      // Program-set text is stored as given, with no limit, filter or line-break normalization,
      // and it clears the modified flag and the selection.
      LRESULT ok = DefWindowProc(window, message, wparam, lparam);
      {
        std::lock_guard lock(m.mutex);
        m.modified = false;
        m.sel_start = m.sel_end = 0;
      }
      if (ok) NotifyParent(window, EN_CHANGE);
      return ok;
    }
    case TVX_WM_USERTEXT: {
      std::string text;
      {
        std::lock_guard lock(m.mutex);
        // A message with nothing queued does nothing.
        if (m.typed.empty()) return 0;
        text = std::move(m.typed.front());
        m.typed.pop_front();
      }
      ApplyUserText(window, m, std::move(text));
      return 0;
    }
    case EM_LIMITTEXT: {
      std::lock_guard lock(m.mutex);
      // Zero or any value above kEditMaxLimit becomes kEditMaxLimit; 100 stays 100.
      m.limit = wparam == 0 || wparam > WPARAM(kEditMaxLimit) ? kEditMaxLimit : int(wparam);
      return 0;
    }
    case EM_GETLIMITTEXT: {
      std::lock_guard lock(m.mutex);
      return m.limit;
    }
    case EM_SETSEL: SetSel(window, m, int(wparam), int(lparam)); return 0;
    case EM_GETSEL: return Selection(m, wparam, lparam);
    case EM_REPLACESEL: ReplaceSel(window, m, reinterpret_cast<const char*>(lparam)); return 0;
    case EM_GETMODIFY: {
      std::lock_guard lock(m.mutex);
      return m.modified;
    }
    case EM_SETMODIFY: {
      std::lock_guard lock(m.mutex);
      m.modified = wparam != 0;
      return 0;
    }
    case EM_SETREADONLY: {
      DWORD style = Style(window);
      // Flips only the ES_READONLY bit and leaves the other style bits as they are.
      SetWindowLongPtr(window, GWL_STYLE, LONG_PTR(wparam ? style | ES_READONLY : style & ~DWORD(ES_READONLY)));
      return TRUE;
    }
    case EM_GETLINECOUNT: return LineCount(window);
  }
  return DefWindowProc(window, message, wparam, lparam);
}

// All fields are copied under one lock, so the snapshot is a consistent set.
std::optional<EditState> EditSnapshot(HWND window) {
  auto model = ModelAs<EditModel>(window);
  if (!model) return std::nullopt;
  std::lock_guard lock(model->mutex);
  return EditState{model->limit, model->sel_start, model->sel_end, model->modified, model->common.focused};
}

// The text is queued before posting so that the message finds it. If posting fails, the newest
// entry is taken off the back again and false is returned.
bool PostUserText(HWND edit, std::string text) {
  auto model = ModelAs<EditModel>(edit);
  if (!model) return false;
  {
    std::lock_guard lock(model->mutex);
    model->typed.push_back(std::move(text));
  }
  if (PostMessage(edit, TVX_WM_USERTEXT, 0, 0)) return true;
  std::lock_guard lock(model->mutex);
  model->typed.pop_back();
  return false;
}

}  // namespace tvx::plat
