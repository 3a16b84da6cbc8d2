// A runner's life: test compiles, runs, ends, children and their results,
// the compiler semaphore between runners, and the limit on live runners.
#include <algorithm>
#include <iterator>

#include "host/script/compiler/compile.h"
#include "tests/runner/runner_harness.h"

namespace tvx::test {
namespace {

class LifecycleTest : public RunnerHarness {};

TEST_F(LifecycleTest, TestCompileReportsOkAndMakesNoWindow) {
  auto o = Start(Script("T.EXP", "function Main(args)\n  1\n"), {}, 0);
  ASSERT_TRUE(Ended(o));
  auto s = o->Get();
  EXPECT_TRUE(s.compiled);
  EXPECT_EQ(s.window, 0u);
  EXPECT_TRUE(Windows(kRunnerClassName).empty());
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Script Test");
  EXPECT_EQ(boxes[0].text, "Script tested OK.");
}

TEST_F(LifecycleTest, ARunEndsAndTearsItsWindowsDown) {
  auto o = Start(Script("RUN.EXP",
                        "function Print callin \"ExpDebugOut\"\n"
                        "function Main(args)\n  Print(\"ran \", args[0])\n  2.5\n"),
                 {ParseScriptArgument("7")});
  ASSERT_TRUE(Ended(o));
  auto s = o->Get();
  EXPECT_TRUE(s.compiled);
  ASSERT_NE(s.window, 0u);
  EXPECT_EQ(s.final_result.type, EV_REAL);
  EXPECT_EQ(s.final_result.p.r, 2.5f);
  EXPECT_EQ(Lines(), std::vector<std::string>{"ran 7"});
  EXPECT_FALSE(plat::IsWindow(s.window));
  ASSERT_TRUE(RunnerWaitAll(INFINITE));
  EXPECT_EQ(RunnerLiveCount(), 0);
  EXPECT_EQ(plat::FindThread(s.runner_thread), nullptr);
  EXPECT_TRUE(plat::GetChildren(GhClientWnd).empty());
}

TEST_F(LifecycleTest, ACompileErrorEndsTheRunnerWithoutAWindow) {
  auto o = Start(Script("BAD.EXP", "function Main(args)\n  x = )\n"));
  ASSERT_TRUE(Ended(o));
  EXPECT_FALSE(o->Get().compiled);
  EXPECT_EQ(o->Get().window, 0u);
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes()[0].caption, "Script Error -- BAD.EXP (2):");
}

TEST_F(LifecycleTest, AMissingScriptIsReportedAndNotStarted) {
  auto outcome = std::make_shared<RunnerOutcome>();
  EXPECT_FALSE(StartRunner({1, GhMainWnd, "NOWHERE.EXP", {}, outcome}));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "File Error");
  EXPECT_EQ(Boxes()[0].text, "File NOWHERE.EXP not found.");
  EXPECT_EQ(RunnerLiveCount(), 0);
}

TEST_F(LifecycleTest, ScriptsStartedFromTheMainWindowAreRecentOnceEach) {
  std::string path = Script("Again.EXP", "function Main(args)\n  1\n");
  Script("Other.EXP", "function Main(args)\n  1\n");
  for (const char* name : {"Again.EXP", "Other.EXP", "Again.EXP"}) ASSERT_TRUE(Ended(Start(name)));
  std::vector<std::string> recent = RecentScripts();
  ASSERT_EQ(recent.size(), 2u);
  EXPECT_EQ(recent[0], path);  // the case kept: file names are case-sensitive
}

// ExecWait hands the child's result back; a child's error is FALSE.
TEST_F(LifecycleTest, ExecWaitGivesTheChildsPrimitiveResult) {
  struct Case {
    const char* child_body;
    std::string printed;
  };
  const Case cases[] = {
      {"  42", "42"},
      {"  \"text\"", "NIL"},
      {"  0x10", "0x10"},
      {"  Error(\"boom\")", "FALSE"},
      {"  args", "NIL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.child_body);
    Script("CHILD.EXP", std::string("function Error callin \"ExpError\"\nfunction Main(args)\n") + c.child_body + "\n");
    auto o = Start(Script("PARENT.EXP",
                          "function Print callin \"ExpDebugOut\"\n"
                          "function ExecWait callin \"ExpExecWait\"\n"
                          "function Main(args)\n  Print(ExecWait(\"child.exp\"))\n"));
    ASSERT_TRUE(Ended(o));
    ASSERT_FALSE(Lines().empty());
    EXPECT_EQ(Lines().back(), c.printed);
  }
}

// Only primitive values and strings cross; the refusal starts nothing.
TEST_F(LifecycleTest, ExecuteRefusesObjectsClassesAndOtherTypes) {
  struct Case {
    const char* argument;
    const char* message;
  };
  const Case cases[] = {
      {"Thing.New(1)", "Objects may not be passed between scripts."},
      {"Thing", "Classes may not be passed between scripts."},
      {"Main", "Disallowed type passed between scripts."},
  };
  Script("CHILD.EXP", "function Main(args)\n  1\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    size_t before = Windows(kRunnerClassName).size();
    auto o = Start(Script("SENDER.EXP", std::string("function Execute callin \"ExpExecute\"\n"
                                                    "class Thing\n  ivar x\n  cfunction New callin \"ExpObjectNew\"\n"
                                                    "function Main(args)\n  Execute(\"child.exp\", 1, ") +
                                            c.argument + ")\n"));
    ASSERT_TRUE(Ended(o));
    ASSERT_TRUE(RunnerWaitAll(INFINITE));
    EXPECT_EQ(Boxes().back().text, c.message);
    EXPECT_EQ(o->Get().final_result.type, EV_BOOL);
    EXPECT_EQ(Windows(kRunnerClassName).size(), before + 1);  // the sender only
  }
}

TEST_F(LifecycleTest, TwoRunnersCompileInTurnThenRunTogether) {
  std::string a = Script("A.EXP", "function Dawdle callin \"ExpDawdle\"\nfunction Main(args)\n  Dawdle()\n");
  std::string b = Script("B.EXP", "function Dawdle callin \"ExpDawdle\"\nfunction Main(args)\n  Dawdle()\n");
  // While another compilation holds the compiler, neither can compile: both
  // runner threads (the threads new since the start) come to it and block.
  std::vector<pid_t> before = KernelThreads();
  CompilerSemaphore().acquire();
  auto oa = Start(a);
  auto ob = Start(b);
  ASSERT_TRUE(WaitUntil([&] {
    std::vector<pid_t> started;
    std::ranges::set_difference(KernelThreads(), before, std::back_inserter(started));
    return started.size() >= 2 && std::ranges::all_of(started, ThreadIsBlocked);
  }));
  EXPECT_FALSE(oa->Get().compiled);
  EXPECT_FALSE(ob->Get().compiled);
  CompilerSemaphore().release();
  // Both then wait in their own dawdle windows at the same time.
  HWND first = WaitForWindow("VEX_RUNDAWDLE", 1);
  HWND second = WaitForWindow("VEX_RUNDAWDLE", 2);
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  EXPECT_TRUE(plat::IsWindow(first) && plat::IsWindow(second));
  EXPECT_NE(plat::GetWindowThreadId(first), plat::GetWindowThreadId(second));
  plat::PostMessage(first, WM_CLOSE, 0, 0);
  plat::PostMessage(second, WM_CLOSE, 0, 0);
  EXPECT_TRUE(Ended(oa));
  EXPECT_TRUE(Ended(ob));
}

// A thousand runners wait at once; with the clock still, no timer wakes them.
class RunnerLimitTest : public RunnerHarness {
 protected:
  double ClockFactor() const override { return 0.0; }
};

// Each live runner holds a heap, and the arena holds kMaxRunners of them:
// every runner up to the limit runs, the next is refused at its start, and
// Execute and ExecWait both give FALSE for it.
TEST_F(RunnerLimitTest, RunnersPastTheLimitAreRefusedAtTheirStart) {
  Script("DAWDLE.EXP", "function Dawdle callin \"ExpDawdle\"\nfunction Main(args)\n  Dawdle()\n");
  auto o = Start(Script("MANY.EXP",
                        "function Print callin \"ExpDebugOut\"\n"
                        "function Execute callin \"ExpExecute\"\n"
                        "function ExecWait callin \"ExpExecWait\"\n"
                        "function Main(args)\n"
                        "  n = 0\n"
                        "  while Execute(\"dawdle.exp\")\n"
                        "    n = n + 1\n"
                        "  Print(n)\n"
                        "  Print(ExecWait(\"dawdle.exp\"))\n"));
  ASSERT_TRUE(Ended(o, 120s));
  EXPECT_EQ(Lines(), (std::vector<std::string>{std::to_string(kMaxRunners - 1), "FALSE"}));
  // Every child that started reaches its wait: none failed for want of a heap.
  EXPECT_NE(WaitForWindow("VEX_RUNDAWDLE", size_t(kMaxRunners - 1), 120s), 0u);
  const std::string refusal =
      "DAWDLE.EXP: too many scripts are running (at most " + std::to_string(kMaxRunners) + " at once).";
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  for (const auto& box : boxes) {
    EXPECT_EQ(box.caption, "Runner Error");
    EXPECT_TRUE(box.text.starts_with("Unable to run script ") && box.text.ends_with(refusal)) << box.text;
  }
}

}  // namespace
}  // namespace tvx::test
