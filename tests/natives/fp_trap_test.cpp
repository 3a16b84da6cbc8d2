/*
 * Tests floating-point trap support: exception code names, the control-word masks, and the
 * FPTrapArm and FPTrapCheck pair, which reports an unmasked exception to the installed handler.
 * Most tests run on a fresh thread, so the trap settings they see start from the default. The last
 * two tests use the script handler, which turns a trap in a native into a script error, and the
 * dialog handler, which shows a message box.
 */
#include "tarvix/fptrap.h"

#include <csignal>
#include <thread>

#include "tests/natives/native_cases.h"

namespace tvx::test {
namespace {

// Thread-local storage keeps each fresh thread's record of the last report separate.
thread_local int t_signal = 0;
thread_local int t_code = 0;
void Record(int signal, int code) {
  t_signal = signal;
  t_code = code;
}

// volatile keeps these operations from being folded at compile time, so they raise their
// exceptions when run.
volatile double g_big = 1e308;
volatile double g_zero = 0;
volatile double g_tiny = 1e-308;

void Overflow() { g_big = g_big * 10; }
void DivideByZero() { g_big = 1.0 / g_zero; }
void Invalid() { g_big = g_zero / g_zero; }
void Underflow() { g_tiny = g_tiny * 1e-100; }

// Runs fn on a fresh thread, so its trap settings start from the default.
template <typename Fn>
void OnFreshThread(Fn fn) {
  std::thread(fn).join();
}

TEST(FPTrap, ExceptionNames) {
  const struct {
    int code;
    const char* name;
  } rows[] = {{0x81, "Invalid"}, {0x82, "Denormal"}, {0x83, "Div by 0"}, {0x84, "Overflow"},
              {0x85, "Underflow"}, {0x86, "Inexact"}, {0x87, "Unemulated"}, {0x88, "Square Root"},
              {0x89, "Stack Overflow"}, {0x8A, "Stack Underflow"}, {0x8B, "Explicit"}, {0x80, "Unknown"},
              {0x8C, "Unknown"}, {0, "Unknown"}};
  for (const auto& row : rows) EXPECT_STREQ(FPExceptionName(row.code), row.name) << row.code;
}

TEST(FPTrap, ControlWord) {
  OnFreshThread([] {
    EXPECT_EQ(FPMaskAll(), FPCW_DEFAULT);
    EXPECT_EQ(SetFPExceptionTrap(nullptr), 0);
    EXPECT_EQ(FPMaskAll(), FPCW_DEFAULT);
    // Installing a handler returns 1 and unmasks invalid, zero-divide and overflow, as the next
    // line checks.
    EXPECT_EQ(SetFPExceptionTrap(Record), 1);
    EXPECT_EQ(FPMaskAll(), FPCW_DEFAULT & ~uint32_t(FPCW_INVALID | FPCW_ZERODIVIDE | FPCW_OVERFLOW));
    uint32_t before = FPMaskAll();
    // FPUnMaskAll returns the previous word and then also unmasks inexact.
    EXPECT_EQ(FPUnMaskAll(), before);
    EXPECT_EQ(FPMaskAll(), before & ~uint32_t(FPCW_INEXACT));
  });
}

TEST(FPTrap, UnmaskedExceptionsReachTheHandler) {
  const struct {
    const char* name;
    void (*raise)();
    int code;
  } rows[] = {{"overflow", Overflow, FPE_OVERFLOW}, {"division", DivideByZero, FPE_ZERODIVIDE},
              {"invalid", Invalid, FPE_INVALID}, {"underflow (masked)", Underflow, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    OnFreshThread([&row] {
      SetFPExceptionTrap(Record);
      FPTrapArm();
      row.raise();
      EXPECT_EQ(FPTrapCheck(), row.code);
      EXPECT_EQ(t_code, row.code);
      EXPECT_EQ(t_signal, row.code ? SIGFPE : 0);
      EXPECT_EQ(FPTrapCheck(), 0) << "a reported exception is cleared";
    });
  }
}

TEST(FPTrap, NothingIsReportedWithoutATrapOrAfterArming) {
  OnFreshThread([] {
    Overflow();
    EXPECT_EQ(FPTrapCheck(), 0);  // default: everything masked
    SetFPExceptionTrap(Record);
    Overflow();
    FPTrapArm();  // stale flags go
    EXPECT_EQ(FPTrapCheck(), 0);
    EXPECT_EQ(t_code, 0);
  });
}

TEST(FPTrap, InexactIsReportedOnceUnmasked) {
  OnFreshThread([] {
    SetFPExceptionTrap(Record);
    FPUnMaskAll();
    FPTrapArm();
    // 1/3 cannot be represented exactly, so it raises inexact.
    g_big = 1.0 / (g_zero + 3.0);
    EXPECT_EQ(FPTrapCheck(), FPE_INEXACT);
  });
}

// A native whose arithmetic divides by zero, checked as the interpreter
// checks every native call.
void DividingNative(Evalue* result, int argc, Evalue* argv) {
  // Arming clears stale flags before the arithmetic, and checking afterwards reports what it
  // raised.
  FPTrapArm();
  DivideByZero();
  FPTrapCheck();
  NilSet(result);
}

class FPTrapScript : public NativeFixture {};

TEST_F(FPTrapScript, ScriptHandlerEndsTheRun) {
  // The script handler turns the trap into an error that ends the call, with the code's name in
  // the message.
  SetFPExceptionTrap(fpHandlerScript);
  NativeResult r = Call(DividingNative, {});
  EXPECT_TRUE(r.error);
  EXPECT_EQ(LastMessage(), "Floating Point Exception - Div by 0");
}

TEST_F(FPTrapScript, DialogHandlerShowsTheErrorAndGoesOn) {
  // The handler is called directly with an overflow code, and it records one box instead of ending
  // anything.
  fpHandlerDialog(SIGFPE, FPE_OVERFLOW);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_.back(), "Error\nFloating Point Exception - Overflow");
}

}  // namespace
}  // namespace tvx::test
