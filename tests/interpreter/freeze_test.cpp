#include <gtest/gtest.h>

#include <thread>

#include "host/script/interpreter.h"
#include "tests/support/runner_fixture.h"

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

TEST_F(FreezeTest, FreezeWaitsForTheThawOfAnotherThread) {
  InterpRec* ip = InterpNew(&runner_, "Main");
  std::thread window([ip] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    InterpThaw(ip, EV_BOOL, 1);
  });
  Evalue got{};
  InterpFreeze(ip, &got);
  window.join();
  EXPECT_EQ(got.type, EV_BOOL);
  EXPECT_EQ(got.p.u, 1u);
  InterpDelete(ip);
}

}  // namespace
}  // namespace tvx
