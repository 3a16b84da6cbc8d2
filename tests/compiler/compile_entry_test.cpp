// ScriptCompile itself: its checks, the compiler semaphore and its exits.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/compiler/compiler_fixture.h"
#include "tests/support/wait_until.h"

namespace tvx::test {
namespace {

using namespace std::chrono_literals;

class CompileEntryTest : public CompilerFixture {};

// A one-function script that compiles cleanly; Main is the name the tests look for afterwards.
const char* kScript = "function Main(args)\n  1\n";

// Without a current runner ScriptCompile fails at once; the runner is put back before the message
// is checked.
TEST_F(CompileEntryTest, NeedsARunner) {
  TvxSetCurrentRunner(nullptr);
  EXPECT_EQ(ScriptCompile(0), 0);
  TvxSetCurrentRunner(&runner_);
  EXPECT_EQ(Box(), "No runner data supplied!\nCompiler Error");
}

TEST_F(CompileEntryTest, ChecksTheRunnerWindowWhenThereIsOne) {
  SetRunnerWindowCheck([](TvxWindow) { return false; });
  std::string path = Write("TEST.EXP", kScript);
  std::snprintf(runner_.script_path, sizeof runner_.script_path, "%s", path.c_str());
  // A nonzero window makes ScriptCompile consult the check, which refuses here; with 0 no check is
  // made and the same script compiles.
  EXPECT_EQ(ScriptCompile(7), 0);
  EXPECT_EQ(Box(), "No runner window!\nCompiler Error");
  // Cleared so that the final check shows the headless compile added no message.
  boxes_.clear();
  EXPECT_EQ(ScriptCompile(0), 1);  // headless: no window to check
  SetRunnerWindowCheck(nullptr);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(CompileEntryTest, TimesOutWhileAnotherCompilationRuns) {
  CompilerSemaphore().acquire();
  std::string path = Write("TEST.EXP", kScript);
  std::snprintf(runner_.script_path, sizeof runner_.script_path, "%s", path.c_str());
  // The test holds the semaphore, so the wait runs out after 20 ms; the semaphore is given back
  // before any check.
  EXPECT_EQ(ScriptCompileWaiting(0, 20ms), 0);
  CompilerSemaphore().release();
  EXPECT_EQ(Box(), "Compiler wait timeout\nCompiler Error");
  // The timed-out call compiled nothing.
  EXPECT_EQ(Global("Main"), nullptr);
}

// A second runner thread waits for the semaphore and then compiles. The
// window check is its last step before the semaphore: once past it and
// asleep, the thread waits there.
std::atomic<bool> g_checked_window{false};

TEST_F(CompileEntryTest, SecondCompilationWaitsForTheFirst) {
  std::string path = Write("TEST.EXP", kScript);
  CompilerSemaphore().acquire();
  g_checked_window = false;
  // Records that the other thread got past the check; returning true lets it go on to the
  // semaphore.
  SetRunnerWindowCheck([](TvxWindow) { return g_checked_window = true; });
  std::atomic<int> result{-1};
  std::atomic<pid_t> tid{0};
  std::thread other([&] {
    tid = KernelThreadId();
    RunnerRec r{};
    std::snprintf(r.script_path, sizeof r.script_path, "%s", path.c_str());
    TvxSetCurrentRunner(&r);
    ChHeapInit(&r);
    // The 10 s bound should be reached long after the release below; a timeout would show up as 0
    // in the final check.
    result = ScriptCompileWaiting(7, 10000ms);
    ChHeapDestroy(&r);
    TvxSetCurrentRunner(nullptr);
  });
  // Blocked after passing the check means the thread is waiting on the semaphore.
  EXPECT_TRUE(WaitUntil([&] { return g_checked_window && ThreadIsBlocked(tid); }));
  EXPECT_EQ(result.load(), -1);  // cannot have compiled: the semaphore is held
  CompilerSemaphore().release();
  other.join();
  SetRunnerWindowCheck(nullptr);
  EXPECT_EQ(result.load(), 1);
}

TEST_F(CompileEntryTest, MissingScript) {
  std::snprintf(runner_.script_path, sizeof runner_.script_path, "%sNOFILE.EXP", dir_.c_str());
  EXPECT_EQ(ScriptCompile(0), 0);
  // The title carries only the file name, while the text gives the whole path.
  EXPECT_EQ(Box(), "Script Error -- NOFILE.EXP (0):\n\nCan't open file " + dir_ + "NOFILE.EXP");
}

TEST_F(CompileEntryTest, ScriptNameIsMatchedWithoutCase) {
  Write("TEST.EXP", kScript);
  // The file is written as TEST.EXP but asked for as test.exp.
  std::snprintf(runner_.script_path, sizeof runner_.script_path, "%stest.exp", dir_.c_str());
  EXPECT_EQ(ScriptCompile(0), 1) << Box();
  ASSERT_NE(Global("Main"), nullptr);
  EXPECT_EQ(Global("Main")->type, EV_BYTECODE);
}

TEST_F(CompileEntryTest, BothExitsReleaseTheSemaphore) {
  // A clean script and one cut off inside its parameter list reach the success and the error
  // exits; a fresh runner each round keeps the first from causing a redefinition in the second.
  for (const char* source : {kScript, "function f(\n"}) {
    SCOPED_TRACE(source);
    TearDown();
    SetUp();
    Compile(source);
    // try_acquire succeeds only if the compile gave the semaphore back; the release restores it
    // for the next round.
    ASSERT_TRUE(CompilerSemaphore().try_acquire());
    CompilerSemaphore().release();
  }
}

// Recompiling into the same globals redefines every function.
TEST_F(CompileEntryTest, CompilingTwiceIntoOneRunnerFails) {
  EXPECT_EQ(Compile(kScript), 1);
  // Fails on Main, which the first pass already defined.
  EXPECT_EQ(Compile(kScript), 0);
  EXPECT_EQ(Message(), "Can't redefine symbol Main");
}

TEST_F(CompileEntryTest, ExhaustedHeapIsReportedNotFatal) {
  // Allocates blocks from TVX_CHMALLOC_MAX down to 8, halving each time, until every size fails,
  // so the compiler cannot get memory for a string.
  for (uint32_t size = TVX_CHMALLOC_MAX; size >= 8; size /= 2)
    while (ChMalloc(size)) {
    }
  EXPECT_EQ(Compile(kScript), 0);
  EXPECT_EQ(Message(), "Unable to allocate string");
}

}  // namespace
}  // namespace tvx::test
