// The runner's four function-key buttons: each bound to a target window and
// a code, labelled from the INI file. Runner thread only, except
// ReadButtonLabels.
#pragma once
#include <array>
#include <string>

#include "tarvix/runner.h"
#include "tarvix/wintypes.h"

namespace tvx {

// Section Tarvix of "KORVEL.INI": Blank, Pause, Cont, Abort, Skip, Advance,
// View, Point; at most 9 characters each.
std::array<std::string, 8> ReadButtonLabels();

struct ButtonBinding {
  HWND target;
  int code;
};

void BindButton(RunnerRec* r, int button, HWND target, int code);
// The user pressed the button (or its key): tells its target the code.
void PressButton(RunnerRec* r, int button);
// An accelerator or menu command for the button: clicks it, so that a
// disabled button stays silent.
void ClickButton(RunnerRec* r, int button);

}  // namespace tvx
