// Many runners started and aborted at random moments, some through the
// abort question, some waiting, some starting children. Every runner ends,
// and no thread, window or heap is left. Meant for ThreadSanitizer too.
#include <random>

#include "host/script/values/heap.h"
#include "tests/runner/runner_harness.h"

namespace tvx::test {
namespace {

class StressTest : public RunnerHarness {
 protected:
  double ClockFactor() const override { return 200.0; }

  // Aborts every runner window still there until no runner is live.
  void AbortAll() {
    for (int round = 0; round < 200 && RunnerLiveCount() > 0; ++round) {
      for (HWND w : Windows(kRunnerClassName))
        if (plat::IsWindow(w)) plat::PostMessage(w, runner::kAbort, 0, 0);
      WaitUntil([] { return RunnerLiveCount() == 0; }, 50ms);
    }
  }

  static size_t LiveHeaps() {
    size_t n = 0;
    for (uint32_t slot = 1; slot < 1024; ++slot)
      if (HeapOf(TvxArenaBase + size_t(slot) * kSlotSize)) ++n;
    return n;
  }
};

const char* const kScripts[] = {
    // waits for F2
    "function Dawdle callin \"ExpDawdle\"\nfunction Main(args)\n  Dawdle()\n",
    // counts down in the status bar
    "function Sleep callin \"ExpSleep\"\nfunction Time callin \"ExpTime\"\n"
    "function Main(args)\n  Sleep(Time() + 3)\n",
    // sleeps and writes in a loop
    "function Print callin \"ExpDebugOut\"\nfunction Sleepms callin \"ExpSleepms\"\n"
    "function Notify callin \"ExpNotify\"\n"
    "function Main(args)\n  i = 0\n  while i lt 50\n    Print(\"line \", i)\n    Notify(i)\n"
    "    Sleepms(20)\n    i = i + 1\n",
    // waits for a child that dawdles
    "function ExecWait callin \"ExpExecWait\"\nfunction Main(args)\n  ExecWait(\"dawdle.exp\")\n",
    // starts a child and ends
    "function Execute callin \"ExpExecute\"\nfunction Main(args)\n  Execute(\"short.exp\", \"x\")\n",
    // computes until aborted
    "function Main(args)\n  i = 0\n  while TRUE\n    i = i + 1\n",
};

TEST_F(StressTest, RunnersAbortedAtRandomMomentsAllEndAndLeaveNothing) {
  Script("dawdle.exp", kScripts[0]);
  Script("short.exp", "function Print callin \"ExpDebugOut\"\nfunction Main(args)\n  Print(args[0])\n");
  std::vector<std::string> paths;
  for (size_t k = 0; k < std::size(kScripts); ++k) paths.push_back(Script("s" + std::to_string(k) + ".exp", kScripts[k]));
  answer_abort_yes_ = true;

  std::mt19937 random(20240611);
  std::vector<std::shared_ptr<RunnerOutcome>> outcomes;
  for (int k = 0; k < 60; ++k) {
    outcomes.push_back(Start(paths[random() % paths.size()]));
    // Not a wait for anything: the abort below falls at a random point of
    // some runner's life, which is what this test is about.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
    // Abort a random runner window made so far: directly, or by F1 and the question.
    std::vector<HWND> runners = Windows(kRunnerClassName);
    if (runners.empty() || random() % 2) continue;
    HWND victim = runners[random() % runners.size()];
    if (random() % 2) plat::PostMessage(victim, runner::kAbort, 0, 0);
    else PressKey(victim, 1);
  }
  AbortAll();
  for (size_t k = 0; k < outcomes.size(); ++k) EXPECT_TRUE(Ended(outcomes[k], 30s)) << k;
  ASSERT_TRUE(RunnerWaitAll(INFINITE));

  EXPECT_EQ(RunnerLiveCount(), 0);
  for (const auto& o : outcomes) {
    auto s = o->Get();
    EXPECT_EQ(plat::FindThread(s.runner_thread), nullptr);
    if (s.script_thread) {
      EXPECT_EQ(plat::FindThread(s.script_thread), nullptr);
    }
  }
  EXPECT_TRUE(plat::GetChildren(GhClientWnd).empty());
  EXPECT_EQ(plat::GetTopLevelWindows(), std::vector<HWND>{GhMainWnd});
  EXPECT_EQ(LiveHeaps(), 0u);
  EXPECT_TRUE(OpenAbortDialogs().empty());
}

}  // namespace
}  // namespace tvx::test
