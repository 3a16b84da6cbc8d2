// Floating-point traps as checks of the sticky exception flags; see
// tarvix/fptrap.h for why no hardware trap is ever unmasked.
#include "tarvix/fptrap.h"

#include <cfenv>
#include <csignal>
#include <cstdio>

#include "host/script/interpreter/fp_trap_check.h"
#include "platform/message_box.h"
#include "tarvix/native.h"

namespace tvx {
thread_local int t_fp_trapped = 0;
}

namespace {

// The calling thread's trap settings. Owned by that thread only.
struct TrapState {
  uint32_t control = FPCW_DEFAULT;
  FPHandler handler = nullptr;
};
thread_local TrapState t_trap;

// Checked in this order when several flags are up, as the x87 reports them.
struct FlagCode {
  int flag;
  uint32_t mask_bit;
  int code;
};
constexpr FlagCode kFlags[] = {
    {FE_INVALID, FPCW_INVALID, FPE_INVALID},
    {FE_DIVBYZERO, FPCW_ZERODIVIDE, FPE_ZERODIVIDE},
    {FE_OVERFLOW, FPCW_OVERFLOW, FPE_OVERFLOW},
    {FE_UNDERFLOW, FPCW_UNDERFLOW, FPE_UNDERFLOW},
    {FE_INEXACT, FPCW_INEXACT, FPE_INEXACT},
};

void SetControl(uint32_t control) {
  t_trap.control = control;
  tvx::t_fp_trapped = 0;
  for (const FlagCode& f : kFlags)
    if (!(control & f.mask_bit)) tvx::t_fp_trapped |= f.flag;
}

constexpr const char* kNames[] = {
    "Unknown",   "Invalid",    "Denormal",       "Div by 0",        "Overflow", "Underflow",
    "Inexact",   "Unemulated", "Square Root",    "Stack Overflow", "Stack Underflow", "Explicit",
};
static_assert(sizeof kNames / sizeof kNames[0] == 12);

}  // namespace

extern "C" {

const char* FPExceptionName(int code) {
  int k = code - 128;
  return k >= 1 && k <= 11 ? kNames[k] : kNames[0];
}

int SetFPExceptionTrap(FPHandler handler) {
  if (!handler) return 0;
  std::feclearexcept(FE_ALL_EXCEPT);
  SetControl(t_trap.control & ~uint32_t(FPCW_INVALID | FPCW_ZERODIVIDE | FPCW_OVERFLOW));
  t_trap.handler = handler;
  return 1;
}

void fpHandlerScript(int signal, int code) {
  std::feclearexcept(FE_ALL_EXCEPT);
  RunError("Floating Point Exception - %s", FPExceptionName(code));
}

void fpHandlerDialog(int signal, int code) {
  std::feclearexcept(FE_ALL_EXCEPT);
  char text[64];
  std::snprintf(text, sizeof text, "Floating Point Exception - %s", FPExceptionName(code));
  // TODO: owned by the open dialog (or the main window) once those exist.
  tvx::plat::MessageBox(0, text, "Error", tvx::plat::MB_ICONERROR | tvx::plat::MB_TASKMODAL);
}

uint32_t FPUnMaskAll(void) {
  uint32_t previous = t_trap.control;
  SetControl(t_trap.control & ~uint32_t(FPCW_INVALID | FPCW_ZERODIVIDE | FPCW_OVERFLOW | FPCW_INEXACT));
  return previous;
}

uint32_t FPMaskAll(void) { return t_trap.control; }

// Clearing the flags reloads the whole floating-point environment, which
// costs more than most natives; reading them is cheap. So the flags are
// cleared only when a trapped one is actually up.
void FPTrapArm(void) {
  if (tvx::t_fp_trapped && tvx::RaisedFlags(tvx::t_fp_trapped)) std::feclearexcept(FE_ALL_EXCEPT);
}

int FPTrapCheck(void) {
  int raised = tvx::t_fp_trapped ? tvx::RaisedFlags(tvx::t_fp_trapped) : 0;
  if (!raised) return 0;
  for (const FlagCode& f : kFlags) {
    if (!(raised & f.flag) || (t_trap.control & f.mask_bit)) continue;
    std::feclearexcept(FE_ALL_EXCEPT);
    if (!t_trap.handler) return 0;
    t_trap.handler(SIGFPE, f.code);
    return f.code;
  }
  return 0;
}

}  // extern "C"
