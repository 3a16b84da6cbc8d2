// Message boxes that the host offers the libraries.
#include <cstdarg>

#include "platform/last_error.h"
#include "platform/message_box.h"
#include "tarvix/message_boxes.h"
#include "tarvix/numtext.h"

namespace {
constexpr size_t kBoxText = 1025;  // 1024 characters and the NUL
}

extern "C" {

int VMessageBox(TvxWindow owner, const char* caption, unsigned style, const char* format, ...) {
  char text[kBoxText];
  va_list args;
  va_start(args, format);
  lvsprintf(text, sizeof text, format, args);  // an unknown conversion keeps the text before it
  va_end(args);
  return tvx::plat::MessageBox(owner, text, caption ? caption : "Error", style & 0xFFFFu);
}

void LastErrorMessage(TvxWindow owner) {
  tvx::plat::MessageBox(owner, TranslateLastError(tvx::plat::GetLastError()), "Last Error",
                        tvx::plat::MB_ICONERROR | tvx::plat::MB_OK);
}

void CommDlgExtendedErrorMessage(TvxWindow owner) {
  tvx::plat::MessageBox(owner, TranslateCommDlgExtendedError(CommDlgExtendedError()), "Common Dialog Error",
                        tvx::plat::MB_ICONERROR | tvx::plat::MB_OK);
}

}  // extern "C"
