#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "host/script/interpreter/interpreter.h"
#include "tests/support/runner_fixture.h"
#include "tests/support/wait_until.h"

namespace tvx {
namespace {

using FreezeTest = test::RunnerFixture;

// A window may thaw the interpreter before it has frozen itself: the value
// must still arrive and the freeze must not wait.
TEST_F(FreezeTest, ThawBeforeFreezeIsNotLost) {
  InterpRec* ip = InterpNew(&runner_, "Main");
  InterpThaw(ip, EV_INDEX, 42);
  Evalue got{};
  InterpFreeze(ip, &got);
  EXPECT_EQ(got.type, EV_INDEX);
  EXPECT_EQ(got.p.i, 42);
  InterpDelete(ip);
}

// The script thread freezes first; the window thaws it once it sleeps.
TEST_F(FreezeTest, FreezeWaitsForTheThawOfAnotherThread) {
  InterpRec* ip = InterpNew(&runner_, "Main");
  std::atomic<pid_t> tid{0};
  std::atomic<bool> freezing{false}, thawed{false};
  Evalue got{};
  std::thread script([&] {
    tid = test::KernelThreadId();
    freezing = true;
    InterpFreeze(ip, &got);
    thawed = true;
  });
  EXPECT_TRUE(test::WaitUntil([&] { return freezing && test::ThreadIsBlocked(tid); }));
  EXPECT_FALSE(thawed);
  InterpThaw(ip, EV_BOOL, 1);
  script.join();
  EXPECT_EQ(got.type, EV_BOOL);
  EXPECT_EQ(got.p.u, 1u);
  InterpDelete(ip);
}

}  // namespace
}  // namespace tvx
