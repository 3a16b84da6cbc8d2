/*
 * Manages the runner's four function-key buttons. Labels are read from the profile, one per code.
 * BindButton stores each button's target and code in the runner record, then retitles and enables
 * its control. PressButton sends the stored code to the target, while ClickButton goes through the
 * control itself.
 */
#include "host/runner/runner_buttons.h"

#include <cstdio>

#include "host/runner/runner_host.h"
#include "host/runner/runner_messages.h"
#include "host/shell/settings.h"
#include "platform/profile.h"
#include "platform/send_message.h"
#include "platform/window.h"

namespace tvx {

namespace {
constexpr size_t kLabelSize = 10;  // 9 characters and the NUL

struct LabelKey {
  const char* key;
  const char* fallback;
};
// Entry i holds the label for code i; BindButton indexes the labels by code.
constexpr LabelKey kLabelKeys[8] = {{"Blank", ""},       {"Pause", "Pause"}, {"Cont", "Cont"}, {"Abort", "ABORT"},
                                    {"Skip", "Skip"},    {"Advance", "Advance"}, {"View", "View"},
                                    {"Point", "Point"}};

HWND ButtonWindow(RunnerRec* r, int button) { return plat::GetDlgItem(r->window, runner::kFirstButtonId + button); }

bool ValidButton(int button) { return button >= 0 && button < runner::kButtons; }
}  // namespace

std::array<std::string, 8> ReadButtonLabels() {
  std::array<std::string, 8> labels;
  for (size_t code = 0; code < labels.size(); ++code) {
    char buf[kLabelSize];
    // The buffer caps a label at 9 characters; a longer profile value is cut.
    plat::GetPrivateProfileString(GszAppName, kLabelKeys[code].key, kLabelKeys[code].fallback, buf, sizeof buf,
                                  GszProfile);
    labels[code] = buf;
  }
  return labels;
}

void BindButton(RunnerRec* r, int button, HWND target, int code) {
  // An out-of-range button or code is ignored, so labels[code] below stays in bounds.
  if (!ValidButton(button) || code < RUNNER_BLANK || code > RUNNER_POINT) return;
  r->button_target[button] = target;
  HWND control = ButtonWindow(r, button);
  // The text changes only with the code; the target and enabled state are set on every call.
  if (r->button_code[button] != code) {
    r->button_code[button] = code;
    char text[32];
    // Example: button 1 with code 1 (Pause) reads "F&2-Pause", with 2 as its mnemonic; code 0
    // gives just "F&2-".
    std::snprintf(text, sizeof text, "F&%d-%s", button + 1, code ? Host(r).labels[size_t(code)].c_str() : "");
    plat::SetWindowText(control, text);
  }
  // A null target disables the control, so an unbound button cannot be clicked.
  plat::EnableWindow(control, target != 0);
}

void PressButton(RunnerRec* r, int button) {
  if (!ValidButton(button)) return;
  HWND target = r->button_target[button];
  // The code travels in wParam; an unbound button sends nothing.
  if (target) plat::SendMessage(target, runner::kButton, WPARAM(r->button_code[button]), 0);
}

void ClickButton(RunnerRec* r, int button) {
  if (ValidButton(button)) plat::SendMessage(ButtonWindow(r, button), BM_CLICK, 0, 0);
}

}  // namespace tvx
