// Waiting scripts: sleeps, dawdles and the abort that ends them. The clock
// stands still unless a test advances it, so every time is exact.
#include "host/runner/runner_thread.h"
#include "host/runner/wait_window.h"
#include "platform/wall_clock.h"
#include "platform/button.h"
#include "platform/status_bar.h"
#include "tests/runner/runner_harness.h"

namespace tvx::test {
namespace {

// The clock factor of 0 freezes virtual time, so a countdown moves only when a test calls Advance.
class WaitsTest : public RunnerHarness {
 protected:
  double ClockFactor() const override { return 0.0; }

  // A missing status bar reads as "", so polling loops simply keep waiting instead of failing on
  // an empty optional.
  std::string StatusText(HWND runner) {
    auto s = plat::StatusBarSnapshot(plat::GetDlgItem(runner, runner::kStatusBarId));
    return s ? s->parts[0].text : "";
  }

  // Buttons are counted from 0 (F1); tests poll button 1 to know that F2 is bound before pressing
  // it.
  bool ButtonEnabled(HWND runner, int button) {
    auto info = plat::GetWindowInfo(plat::GetDlgItem(runner, runner::kFirstButtonId + button));
    return info && info->enabled;
  }

  // Ticks the clock a second at a time, letting the runner see each tick.
  void AdvanceSeconds(HWND runner, int seconds, int expect_remaining_from) {
    // Each step waits for the status text to show the new count before advancing again, so no tick
    // is merged with the next. Starting from 3 with 2 seconds, it expects "Remaining:2 seconds..."
    // and then "Remaining:1 seconds...".
    for (int k = 1; k <= seconds; ++k) {
      clock_->Advance(1s);
      std::string want = "Remaining:" + std::to_string(expect_remaining_from - k) + " seconds...";
      ASSERT_TRUE(WaitUntil([&] { return StatusText(runner) == want; })) << want;
    }
  }
};

// Notify sets the status text to "before", which the sleep tests expect to see restored once Sleep
// returns.
constexpr const char* kSleeper =
    "function Print callin \"ExpDebugOut\"\n"
    "function Sleep callin \"ExpSleep\"\n"
    "function Notify callin \"ExpNotify\"\n"
    "function Main(args)\n"
    "  Notify(\"before\")\n"
    "  Print(\"slept \", Sleep(args[0]))\n"
    "  Print(\"after\")\n";

// Wraps a time in seconds as an EV_INDEX script argument, truncated to 32 bits.
ScriptArg At(int64_t seconds) {
  ScriptArg a{};
  a.value.type = EV_INDEX;
  a.value.p.i = int32_t(seconds);
  return a;
}

TEST_F(WaitsTest, SleepInThePastReturnsZeroAtOnceWithoutAWindow) {
  // A target 10 seconds in the past makes Sleep return 0 at once, with no timer window ever made.
  auto o = Start(Script("S.EXP", kSleeper), {At(WallClockSeconds() - 10)});
  ASSERT_TRUE(Ended(o));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"slept 0", "after"}));
  EXPECT_TRUE(Windows(kTimerClass).empty());
}

// The script dawdles at the end, so its status bar is still there to read.
constexpr const char* kSleeperThenDawdle =
    "function Print callin \"ExpDebugOut\"\n"
    "function Sleep callin \"ExpSleep\"\n"
    "function Notify callin \"ExpNotify\"\n"
    "function Dawdle callin \"ExpDawdle\"\n"
    "function Main(args)\n"
    "  Notify(\"before\")\n"
    "  Print(\"slept \", Sleep(args[0]))\n"
    "  Print(\"after\")\n"
    "  Dawdle()\n";

TEST_F(WaitsTest, SleepCountsDownAndReturnsWhenTheTimeIsReached) {
  auto o = Start(Script("S.EXP", kSleeperThenDawdle), {At(WallClockSeconds() + 3)});
  HWND runner = WindowOf(o);
  ASSERT_NE(WaitForWindow(kTimerClass), 0u);
  ASSERT_TRUE(WaitUntil([&] { return StatusText(runner) == "Remaining:3 seconds..."; }));
  AdvanceSeconds(runner, 2, 3);
  // This third second reaches the target, so Sleep returns 0 ("slept 0").
  clock_->Advance(1s);
  ASSERT_TRUE(WaitForLine("after"));
  EXPECT_EQ(Lines().front(), "slept 0");
  EXPECT_EQ(StatusText(runner), "before");  // restored
  ASSERT_NE(WaitForWindow(kDawdleClass), 0u);
  // The F2 press waits for F2 to be bound to the dawdle, otherwise the key could reach the runner
  // before there is anything to end.
  ASSERT_TRUE(WaitUntil([&] { return ButtonEnabled(runner, 1); }));
  PressKey(runner, 2);
  EXPECT_TRUE(Ended(o));
}

TEST_F(WaitsTest, F2CutsASleepShortWithTheSecondsLeft) {
  auto o = Start(Script("S.EXP", kSleeperThenDawdle), {At(WallClockSeconds() + 100)});
  HWND runner = WindowOf(o);
  ASSERT_NE(WaitForWindow(kTimerClass), 0u);
  ASSERT_TRUE(WaitUntil([&] { return ButtonEnabled(runner, 1); }));
  // After 10 of 100 seconds, F2 ends the sleep and Sleep returns the seconds still left: 90.
  AdvanceSeconds(runner, 10, 100);
  PressKey(runner, 2);
  ASSERT_TRUE(WaitForLine("after"));
  EXPECT_EQ(Lines().front(), "slept 90");
  EXPECT_EQ(StatusText(runner), "before");
  ASSERT_NE(WaitForWindow(kDawdleClass), 0u);
  ASSERT_TRUE(WaitUntil([&] { return ButtonEnabled(runner, 1); }));
  PressKey(runner, 2);
  ASSERT_TRUE(Ended(o));
}

TEST_F(WaitsTest, F2EndsADawdle) {
  auto o = Start(Script("D.EXP",
                        "function Print callin \"ExpDebugOut\"\nfunction Dawdle callin \"ExpDawdle\"\n"
                        "function Main(args)\n  Print(Dawdle())\n  7\n"));
  HWND runner = WindowOf(o);
  ASSERT_NE(WaitForWindow(kDawdleClass), 0u);
  ASSERT_TRUE(WaitUntil([&] { return ButtonEnabled(runner, 1); }));
  PressKey(runner, 2);
  // F2 makes Dawdle return NIL, and Main's result is its last expression, 7.
  ASSERT_TRUE(Ended(o));
  EXPECT_EQ(Lines(), std::vector<std::string>{"NIL"});
  EXPECT_EQ(o->Get().final_result.p.i, 7);
}

// Aborting each kind of wait ends the script before its next instruction,
// with FALSE, without moving the clock.
TEST_F(WaitsTest, AbortEndsEveryWaitAtOnce) {
  // Each case reuses W.EXP and waits for its runner to end before the next case starts.
  const char* waits[] = {"Dawdle()", "Sleep(args[0])", "Sleepms(60000)"};
  for (const char* wait : waits) {
    SCOPED_TRACE(wait);
    auto o = Start(Script("W.EXP", std::string("function Print callin \"ExpDebugOut\"\n"
                                               "function Dawdle callin \"ExpDawdle\"\n"
                                               "function Sleep callin \"ExpSleep\"\n"
                                               "function Sleepms callin \"ExpSleepms\"\n"
                                               "function Main(args)\n  Print(\"waiting\")\n  ") +
                                   wait + "\n  Print(\"not reached\")\n"),
                   {At(WallClockSeconds() + 100)});
    HWND runner = WindowOf(o);
    ASSERT_TRUE(WaitForLine("waiting"));
    // Dawdle and Sleep are in their windows once F2 is bound; Sleepms sleeps
    // on the clock, which stands still, until 60 s from now.
    if (std::string(wait) != "Sleepms(60000)")
      ASSERT_TRUE(WaitUntil([&] { return ButtonEnabled(runner, 1); }));
    else
      ASSERT_TRUE(WaitUntil([&] { return clock_->SleepersUntil(clock_->Now() + 60s) == 1; }));
    plat::PostMessage(runner, runner::kAbort, 0, 0);
    ASSERT_TRUE(Ended(o));
    auto s = o->Get();
    // An aborted script's final result is FALSE: an EV_BOOL holding 0.
    EXPECT_EQ(s.final_result.type, EV_BOOL);
    EXPECT_EQ(s.final_result.p.u, 0u);
    // "not reached" never appears, so the script stopped right inside the wait.
    EXPECT_EQ(Lines().back(), "waiting");
  }
}

TEST_F(WaitsTest, SleepmsSleepsTheLowSixteenBits) {
  auto o = Start(Script("MS.EXP",
                        "function Print callin \"ExpDebugOut\"\nfunction Sleepms callin \"ExpSleepms\"\n"
                        "function Main(args)\n  Print(\"start\")\n  Print(Sleepms(70000))\n"));
  ASSERT_TRUE(WaitForLine("start"));
  // 70000 & 0xFFFF = 4464: the script sleeps until then and not a tick longer.
  ASSERT_TRUE(WaitUntil([&] { return clock_->SleepersUntil(clock_->Now() + 4464ms) == 1; }));
  // Advancing exactly 4464 ms wakes the script, and Sleepms returns TRUE.
  clock_->Advance(4464ms);
  EXPECT_TRUE(WaitForLine("TRUE"));
  EXPECT_TRUE(Ended(o));
}

// The abort comes while the runner thread is making the dawdle window, before
// the script has recorded it: the script notices the flag before it freezes.
TEST_F(WaitsTest, AnAbortWhileTheWaitWindowIsMadeIsNotLost) {
  std::atomic<bool> aborted{false};
  // This replaces the harness's listener, so Windows, WaitForWindow and Lines see nothing here;
  // the test relies only on the outcome.
  plat::SetWindowListener([&](HWND w, plat::WindowChange c) {
    if (c != plat::WindowChange::kCreated) return;
    auto info = plat::GetWindowInfo(w);
    // exchange lets only the first dawdle window trigger the abort.
    if (!info || info->class_name != kDawdleClass || aborted.exchange(true)) return;
    plat::SendMessage(info->parent, runner::kAbort, 0, 0);  // on the runner thread, now
  });
  auto o = Start(Script("D.EXP", "function Dawdle callin \"ExpDawdle\"\nfunction Main(args)\n  Dawdle()\n  1\n"));
  ASSERT_TRUE(Ended(o, 10s));
  EXPECT_TRUE(aborted.load());
  EXPECT_EQ(o->Get().final_result.type, EV_BOOL);
  EXPECT_EQ(o->Get().final_result.p.u, 0u);
}

TEST_F(WaitsTest, AnsweringNoToTheAbortQuestionLeavesTheScriptRunning) {
  auto o = Start(Script("NO.EXP",
                        "function Print callin \"ExpDebugOut\"\nfunction Dawdle callin \"ExpDawdle\"\n"
                        "function Main(args)\n  Dawdle()\n  Print(\"went on\")\n  5\n"));
  HWND runner = WindowOf(o);
  ASSERT_TRUE(WaitUntil([&] { return ButtonEnabled(runner, 1); }));
  // F1 opens the abort question rather than aborting at once.
  PressKey(runner, 1);
  HWND dialog = WaitForWindow("UserAbort");
  ASSERT_NE(dialog, 0u);
  EXPECT_EQ(plat::GetWindowInfo(dialog)->text, "Abort Experiment");
  // Clicking No closes the dialog; the runner window must survive it.
  plat::PostMessage(plat::GetDlgItem(dialog, plat::IDNO), BM_CLICK, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return !plat::IsWindow(dialog); }));
  EXPECT_TRUE(plat::IsWindow(runner));
  PressKey(runner, 2);
  ASSERT_TRUE(Ended(o));
  // The script went on past the dawdle and printed, and its result 5 is the last expression.
  EXPECT_EQ(Lines(), std::vector<std::string>{"went on"});
  EXPECT_EQ(o->Get().final_result.p.i, 5);
}

// The parent of a runner is told its final result: an aborted child gives FALSE.
TEST_F(WaitsTest, AnAbortedChildGivesItsWaitingParentFalse) {
  Script("CHILD.EXP", "function Dawdle callin \"ExpDawdle\"\nfunction Main(args)\n  Dawdle()\n  1\n");
  auto o = Start(Script("PARENT.EXP",
                        "function Print callin \"ExpDebugOut\"\nfunction ExecWait callin \"ExpExecWait\"\n"
                        "function Main(args)\n  Print(ExecWait(\"child.exp\"))\n"));
  // The parent's runner window is the first one made, so the second is the child started by
  // ExecWait.
  HWND child = WaitForWindow(kRunnerClassName, 2);
  ASSERT_NE(child, 0u);
  ASSERT_NE(WaitForWindow(kDawdleClass), 0u);
  plat::PostMessage(child, runner::kAbort, 0, 0);
  ASSERT_TRUE(Ended(o));
  // The parent printed exactly FALSE, the aborted child's final result, as ExecWait's return
  // value.
  EXPECT_EQ(Lines(), std::vector<std::string>{"FALSE"});
}

}  // namespace
}  // namespace tvx::test
