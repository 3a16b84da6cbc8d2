// The runner calls that change the runner window's bindings and outputs.
// Any thread: each is carried to the runner thread as one message, so the
// record's button and output fields are only ever touched there.
#include "host/runner/runner_buttons.h"
#include "host/runner/runner_messages.h"
#include "host/runner/runner_outputs.h"
#include "platform/send_message.h"

using namespace tvx;

extern "C" {

void RunnerButtonEnable(HWND runner_window, int button, HWND target, int code) {
  ButtonBinding b{target, code};
  plat::SendMessage(runner_window, runner::kBindButton, WPARAM(button), reinterpret_cast<LPARAM>(&b));
}

HWND RunnerCreateCurveWindow(HWND runner_window, WNDPROC proc, const char* name, DWORD style, int x, int y,
                             int width, int height, void* param) {
  CurveRequest q{proc, name, style, x, y, width, height, param, 0};
  return HWND(plat::SendMessage(runner_window, runner::kCurveAdd, 0, reinterpret_cast<LPARAM>(&q)));
}

void RunnerDeleteCurveWindow(HWND runner_window, const char* name, HWND curve) {
  CurveRequest q{nullptr, name, 0, 0, 0, 0, 0, nullptr, curve};
  plat::SendMessage(runner_window, runner::kCurveDelete, 0, reinterpret_cast<LPARAM>(&q));
}

void RunnerActivateCurve(HWND runner_window, HWND curve) {
  plat::SendMessage(runner_window, runner::kCurveActivate, WPARAM(curve), 0);
}

}  // extern "C"
