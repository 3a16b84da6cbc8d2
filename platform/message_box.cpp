/*
 * Passes each message box to the installed front-end handler or, without one, prints it to
 * standard error and answers with the style's default button. The handler is fetched again for
 * every box, so a handler set or cleared on any thread applies to the next box.
 */
#include "message_box.h"

#include <cstdio>

#include "platform/handler_slot.h"

namespace tvx::plat {

namespace {
HandlerSlot<MessageBoxHandler> g_handler;

int WriteToStderr(const MessageBoxRequest& r) {
  // One write per box, so boxes from several threads never interleave.
  std::string out = r.caption + "\n" + r.text + "\n";
  // A single fwrite of the joined text.
  std::fwrite(out.data(), 1, out.size(), stderr);
  std::fflush(stderr);
  return DefaultAnswer(r.style);
}
}  // namespace

int DefaultAnswer(unsigned style) {
  // Rows follow the box type MB_OK..MB_RETRYCANCEL, and columns follow the default button 1..3. A
  // two-button type repeats its last button, and MB_OK repeats IDOK.
  static const int kButtons[6][3] = {
      {IDOK, IDOK, IDOK},          {IDOK, IDCANCEL, IDCANCEL},   {IDABORT, IDRETRY, IDIGNORE},
      {IDYES, IDNO, IDCANCEL},     {IDYES, IDNO, IDNO},          {IDRETRY, IDCANCEL, IDCANCEL},
  };
  unsigned type = style & MB_TYPEMASK;
  if (type > 5) type = 0;
  // Bits 8-11 pick the default: MB_YESNO|MB_DEFBUTTON2 is 0x104, so type 4 and def 1 give IDNO.
  // Types above 5 and defaults above 2 fall back to the first row or column.
  unsigned def = (style & MB_DEFMASK) >> 8;
  if (def > 2) def = 0;
  return kButtons[type][def];
}

void SetMessageBoxHandler(MessageBoxHandler handler) { g_handler.Set(std::move(handler)); }

int MessageBox(TvxWindow owner, const char* text, const char* caption, unsigned style) {
  // Null text or caption become empty strings.
  MessageBoxRequest request{owner, text ? text : "", caption ? caption : "", style};
  MessageBoxHandler handler = g_handler.Get();
  return handler ? handler(request) : WriteToStderr(request);
}

}  // namespace tvx::plat
