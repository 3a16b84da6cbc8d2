// Message boxes are requests to whichever front end is attached: the console
// front end prints them, the GUI shows them. The caller's thread blocks until
// the front end answers.
#pragma once
#include <functional>
#include <string>

#include "tarvix/types.h"

namespace tvx::plat {

// Style bits and answers keep their Windows values: scripts pass styles as BITS.
enum : unsigned {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_ABORTRETRYIGNORE = 0x2,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_RETRYCANCEL = 0x5,
  MB_TYPEMASK = 0xF,
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONEXCLAMATION = 0x30,
  MB_ICONINFORMATION = 0x40,
  MB_ICONMASK = 0xF0,
  MB_DEFBUTTON2 = 0x100,
  MB_DEFBUTTON3 = 0x200,
  MB_DEFMASK = 0xF00,
  MB_SYSTEMMODAL = 0x1000,
  MB_TASKMODAL = 0x2000,
  MB_HELP = 0x4000,
  MB_NOFOCUS = 0x8000,
  MB_DEFAULT_DESKTOP_ONLY = 0x20000,
};

enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

struct MessageBoxRequest {
  TvxWindow owner;
  std::string text;
  std::string caption;
  unsigned style;
};

using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

// Installs the front end's handler; an empty handler restores the default,
// which writes the caption and the text to standard error and answers with
// the box's default button.
void SetMessageBoxHandler(MessageBoxHandler handler);

int MessageBox(TvxWindow owner, const char* text, const char* caption, unsigned style);

// The button a box answers with when nobody is there to press one.
int DefaultAnswer(unsigned style);

}  // namespace tvx::plat
