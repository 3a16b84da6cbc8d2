// The sample timer paced on the platform clock: ticks follow virtual time,
// a paused timer or a full consumer holds them back, a strobe runs one.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/clock.h"
#include "sim/board.h"
#include "tests/support/wait_until.h"

namespace tvx::sim {
namespace {

using namespace std::chrono_literals;

class PacedBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    // 10 ms period: N = 20, M = 1000.
    for (auto w : {0x0334, 0x0014, 0x0000, 0x0374, 0x01E8, 0x0103}) board_.WriteWord(24, static_cast<uint16_t>(w));
    board_.SetPacing(Pacing::kClock, 1.0);
  }
  void Start() { board_.WriteWord(14, 0x80); }
  plat::VirtualClock clock_{0.0};
  plat::ScopedClock scoped_{clock_};
  Board board_{BoardConfig{}};
};

TEST_F(PacedBoard, TicksFollowTheClockFromTheStart) {
  ASSERT_NEAR(board_.TickPeriod(), 0.01, 1e-12);
  clock_.Advance(1s);
  Start();
  EXPECT_TRUE(test::WaitUntil([&] { return board_.Ticks() == 0; }));
  clock_.Advance(95ms);
  EXPECT_TRUE(test::WaitUntil([&] { return board_.Ticks() == 9; })) << board_.Ticks();
  board_.WriteWord(14, 0x00);  // pause
  clock_.Advance(1s);
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(board_.Ticks(), 9u);
}

TEST_F(PacedBoard, AFullConsumerHoldsTheTimerBack) {
  std::atomic<bool> room{false};
  board_.SetReadyForTick([&] { return room.load(); });
  Start();
  clock_.Advance(50ms);
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(board_.Ticks(), 0u);
  room = true;
  EXPECT_TRUE(test::WaitUntil([&] { return board_.Ticks() == 5; })) << board_.Ticks();
}

TEST_F(PacedBoard, StrobeRunsOneTickWhileTheTimerStands) {
  board_.WriteWord(14, 0x40);
  EXPECT_TRUE(test::WaitUntil([&] { return board_.Ticks() == 1; }));
  board_.WriteWord(14, 0x00);
  clock_.Advance(1s);
  std::this_thread::sleep_for(10ms);
  EXPECT_EQ(board_.Ticks(), 1u);
}

// The interrupt of a strobed tick drops the last owner of its board: the
// board goes away on its own engine thread, which must then just end.
TEST(TickEngineLifetime, ABoardReleasedByItsOwnTickEndsCleanly) {
  auto owner = std::make_shared<std::shared_ptr<Board>>(std::make_shared<Board>(BoardConfig{}));
  std::weak_ptr<Board> watch = *owner;
  Board& board = **owner;
  board.WriteWord(28, 0x20);
  board.SetInterruptSink([owner] { owner->reset(); });
  board.WriteWord(14, 0x40);  // strobe: the engine runs the tick
  owner.reset();
  EXPECT_TRUE(test::WaitUntil([&] { return watch.expired(); }));
}

}  // namespace
}  // namespace tvx::sim
