// Boards paced by the platform clock behind their drivers: every tick's
// interrupt is served through the board's own path, and a full output
// queue holds the timer back instead of losing records.
#include "platform/clock.h"
#include "tarvix/queue.h"
#include "tests/drivers/board_fixture.h"
#include "tests/support/wait_until.h"

namespace tvx::test {
namespace {

using namespace std::chrono_literals;

class PacedTest : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    for (auto bus : {sim::Bus::kIsa, sim::Bus::kPci}) drv::InstalledBoard(bus, 0)->SetPacing(sim::Pacing::kClock);
  }
  // A 10 ms period (N 20, M 1000), interrupt enabled, timer running, as
  // the library leaves them, through the device's own requests.
  void Run(HANDLE h, uint32_t scale, PstatShared* record) {
    for (uint16_t w : {0x0334, 0x0014, 0x0000, 0x0374, 0x01E8, 0x0103}) WriteWord(h, 24 * scale, w);
    record->shadow_irq = 0x20;
    WriteWord(h, 28 * scale, record->shadow_irq);
    record->shadow_channel |= 0x80;
    WriteWord(h, 14 * scale, record->shadow_channel);
  }
  plat::VirtualClock clock_{0.0};
  plat::ScopedClock scoped_{clock_};
};

TEST_F(PacedTest, EveryTickIsServedOnBothBuses) {
  struct Case {
    sim::Bus bus;
    std::string name;
    uint32_t scale;
  } cases[] = {{sim::Bus::kIsa, IsaName(0), 1}, {sim::Bus::kPci, PciName(0), 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto board = drv::InstalledBoard(c.bus, 0);
    HANDLE h = Open(c.name);
    PstatShared* record = NewRecord();
    record->slot = reinterpret_cast<uintptr_t>(NewSlot(5));
    ASSERT_EQ(Attach(h, record), 0u);
    ASSERT_EQ(SetMode(h, 0), 0u);
    Run(h, c.scale, record);
    clock_.Advance(105ms);
    EXPECT_TRUE(WaitUntil([&] { return board->Ticks() == 10; })) << board->Ticks();
    EXPECT_TRUE(WaitUntil([&] { return !board->InterruptPending(); }));
    EXPECT_EQ(board->Overruns(), 0u) << "each interrupt was served before the next tick";
    WriteWord(h, 14 * c.scale, 0x3131);
  }
}

TEST_F(PacedTest, AFullQueueHoldsTheTimer) {
  auto board = drv::InstalledBoard(sim::Bus::kPci, 0);
  HANDLE h = Open(PciName(0));
  PstatShared* record = NewRecord();
  ASSERT_EQ(Attach(h, record), 0u);
  auto* queue = static_cast<Queue*>(Locked(sizeof(Queue)));
  queue->capacity = 4;
  queue->write_index = 3;  // three records held: full
  record->queue = reinterpret_cast<uintptr_t>(queue);
  Run(h, 2, record);
  clock_.Advance(50ms);
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(board->Ticks(), 0u);
  std::atomic_ref<uint32_t>(queue->read_index).store(1, std::memory_order_release);
  EXPECT_TRUE(WaitUntil([&] { return board->Ticks() == 5; })) << board->Ticks();
}

}  // namespace
}  // namespace tvx::test
