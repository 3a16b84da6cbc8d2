// ISA boards on interrupt lines: registration with the managers, detach at
// cleanup, and the service of two boards that share one line.
#include <thread>

#include "drivers/common/board_device.h"
#include "drivers/irqdrv/interrupt_manager.h"
#include "tests/drivers/board_fixture.h"

namespace tvx::test {
namespace {

using namespace std::chrono_literals;

sim::SimSettings IsaBoards(int count, std::vector<int> lines = {5}) {
  sim::SimSettings s;
  s.irq_lines = std::move(lines);
  for (int i = 0; i < count; ++i) {
    sim::BoardConfig c;
    c.bus = sim::Bus::kIsa;
    c.io_base = i % 2 ? 0x240 : 0x220;
    s.boards.push_back(c);
  }
  return s;
}

class LineTest : public BoardFixture {
 protected:
  // Asks the installed board object directly rather than going through a handle, so it reads the
  // board's latched request without a driver call.
  bool Pending(unsigned n) { return drv::InstalledBoard(sim::Bus::kIsa, n)->InterruptPending(); }
  // The port goes in as a four-byte input buffer. The returned value is the re-arm request's
  // status.
  static DWORD Rearm(HANDLE h, uint32_t port) { return Ioctl(h, TVX_IOCTL_REARM, &port, 4); }
};

// Only the open that attached owns the registration: closing a second open leaves it in place, and
// closing the owner removes it.
TEST_F(LineTest, DetachOnlyWhenTheAttachingOpenCloses) {
  auto manager = drv::InstalledInterruptManager(0);
  HANDLE owner = Open(IsaName(0));
  PstatShared* record = NewRecord();
  ASSERT_EQ(Attach(owner, record), 0u);
  EXPECT_EQ(manager->Registered(), 1u);
  HANDLE other = Open(IsaName(0));
  Close(other);
  EXPECT_EQ(manager->Registered(), 1u) << "another open's cleanup leaves the board attached";
  // Set-mode on the owner still finds the record after the other open's cleanup.
  EXPECT_EQ(SetMode(owner, 0), 0u);
  // Opened before the owner closes, so its set-mode afterwards shows that the record went with the
  // detach.
  HANDLE reader = Open(IsaName(0));
  Close(owner);
  EXPECT_EQ(manager->Registered(), 0u);
  EXPECT_EQ(SetMode(reader, 0), kInvalid) << "detached: set-mode has no record";
}

TEST_F(LineTest, TheLiteralSwitchDetachesOnEveryCleanup) {
  auto board = drv::InstalledBoard(sim::Bus::kIsa, 0);
  sim::BoardFaults f;
  f.detach_on_any_cleanup = true;
  board->SetFaults(f);
  HANDLE owner = Open(IsaName(0));
  ASSERT_EQ(Attach(owner, NewRecord()), 0u);
  // Opens and closes in one expression: a cleanup from a handle that never attached, which the
  // fault switch still turns into a detach.
  Close(Open(IsaName(0)));
  EXPECT_EQ(drv::InstalledInterruptManager(0)->Registered(), 0u);
  EXPECT_EQ(SetMode(owner, 0), kInvalid);
}

TEST_F(LineTest, SixteenBoardsPerLineThenTheNextManager) {
  Install(IsaBoards(18, {5, 10}));
  std::vector<HANDLE> opens;
  for (unsigned n = 0; n < 18; ++n) {
    HANDLE h = Open(IsaName(n));
    ASSERT_EQ(Attach(h, NewRecord()), 0u) << "board " << n;
    uint32_t number = 0;
    ASSERT_EQ(Ioctl(h, TVX_IOCTL_GET_INTERRUPT, &number, 4), 0u);
    EXPECT_EQ(number, n < 16 ? 5u : 10u) << "board " << n;
  }
  EXPECT_EQ(drv::InstalledInterruptManager(0)->Registered(), 16u);
  EXPECT_EQ(drv::InstalledInterruptManager(1)->Registered(), 2u);
}

TEST_F(LineTest, NoManagerTakesTheBoard) {
  Install(IsaBoards(17, {5}));
  for (unsigned n = 0; n < 16; ++n) ASSERT_EQ(Attach(Open(IsaName(n)), NewRecord()), 0u);
  EXPECT_EQ(Attach(Open(IsaName(16)), NewRecord()), kUnsuccessful) << "the only line is full";
  // Reinstalls with an empty line list, so the single board has no interrupt manager to register
  // with.
  Install(IsaBoards(1, {}));
  EXPECT_EQ(Attach(Open(IsaName(0)), NewRecord()), kUnsuccessful) << "no interrupt manager at all";
}

// Drives the manager device directly with internal requests whose input is the address of a
// registration record.
TEST_F(LineTest, ManagerRegistrationLimitsAndUnknownRecords) {
  HANDLE manager = Open("\\Device\\irqdrvDevice0");
  auto board = drv::InstalledBoard(sim::Bus::kIsa, 0);
  std::vector<drv::IrqRegistration> records(17);
  auto request = [&](DWORD code, drv::IrqRegistration* r, ULONG_PTR* info = nullptr) {
    // The pointer is widened to 64 bits, so the input is eight bytes whatever the build's pointer
    // size.
    uint64_t address = reinterpret_cast<uintptr_t>(r);
    return plat::CallDriverInternal(manager, code, &address, sizeof address, info);
  };
  for (size_t i = 0; i < records.size(); ++i) {
    records[i].board = board.get();
    records[i].routine = [](drv::IrqRegistration*) {};
  }
  EXPECT_EQ(request(TVX_IRQDRV_UNREGISTER, &records[0]), plat::STATUS_INVALID_PARAMETER) << "empty table";
  for (size_t i = 0; i < 16; ++i) {
    ULONG_PTR line = 0;
    ASSERT_EQ(request(TVX_IRQDRV_REGISTER, &records[i], &line), plat::STATUS_SUCCESS) << i;
    EXPECT_EQ(line, 5u);
  }
  // The seventeenth registration overflows the sixteen-entry table.
  EXPECT_EQ(request(TVX_IRQDRV_REGISTER, &records[16]), plat::STATUS_TOO_MANY_NODES);
  EXPECT_EQ(request(TVX_IRQDRV_UNREGISTER, &records[16]), plat::STATUS_INVALID_PARAMETER) << "not registered";
  EXPECT_EQ(request(TVX_IRQDRV_UNREGISTER, &records[3]), plat::STATUS_SUCCESS);
  EXPECT_EQ(request(TVX_IRQDRV_REGISTER, &records[16]), plat::STATUS_SUCCESS) << "the freed entry is reused";
  EXPECT_EQ(request(7, &records[0]), plat::STATUS_INVALID_PARAMETER) << "unknown internal code";
  uint32_t word = 0;
  EXPECT_EQ(Ioctl(manager, TVX_IOCTL_READ_WORD, &word, 4), kInvalid) << "no user requests";
  // Removes every record still registered; records[3] was already removed above, which leaves the
  // table empty.
  for (size_t i = 0; i < 17; ++i)
    if (i != 3) request(TVX_IRQDRV_UNREGISTER, &records[i]);
}

// Records without an interrupt slot: the board routine cannot re-arm, so
// each interrupt leaves the line disarmed until a re-arm request.
TEST_F(LineTest, OneInterruptServesTheFirstPendingBoardOnly) {
  Install(IsaBoards(2));
  auto manager = drv::InstalledInterruptManager(0);
  HANDLE first = Open(IsaName(0));
  HANDLE second = Open(IsaName(1));
  ASSERT_EQ(Attach(first, NewRecord()), 0u);
  ASSERT_EQ(Attach(second, NewRecord()), 0u);
  auto b0 = drv::InstalledBoard(sim::Bus::kIsa, 0), b1 = drv::InstalledBoard(sim::Bus::kIsa, 1);
  // Enables each board's interrupt at offset 28, so that a Tick latches a request.
  b0->WriteWord(28, 0x20);
  b1->WriteWord(28, 0x20);

  b0->Tick();  // served at once, and the line stays disarmed
  EXPECT_FALSE(Pending(0));
  EXPECT_FALSE(manager->Armed());
  // b1 ticks while the line is disarmed and b0 ticks again, so both requests stay latched with
  // nothing serving them.
  b1->Tick();
  b0->Tick();
  EXPECT_TRUE(Pending(0));
  EXPECT_TRUE(Pending(1));

  // One re-arm lets the still-raised line fire once. The manager serves only the first pending
  // board in table order, b0, then leaves the line disarmed again.
  ASSERT_EQ(Rearm(first, 0x2F5), 0u);
  // Waits up to five seconds for the manager to finish serving before the latches are checked.
  ASSERT_TRUE(manager->WaitIdle(5s));
  EXPECT_FALSE(Pending(0)) << "first in table order";
  EXPECT_TRUE(Pending(1)) << "served by the next interrupt only";
  ASSERT_EQ(Rearm(first, 0x2F5), 0u);
  ASSERT_TRUE(manager->WaitIdle(5s));
  EXPECT_FALSE(Pending(1));
  // Every interrupt in this test found a pending board to claim it.
  EXPECT_EQ(manager->Unhandled(), 0u);
}

// With installed slots, each board routine re-arms the line, and a board
// still requesting is served by the interrupt that follows at once.
TEST_F(LineTest, RearmFromTheRoutineServesTheOtherBoardNext) {
  Install(IsaBoards(2));
  auto manager = drv::InstalledInterruptManager(0);
  IrqSlot* slot = NewSlot(5);
  std::vector<HANDLE> opens = {Open(IsaName(0)), Open(IsaName(1))};
  for (HANDLE h : opens) {
    PstatShared* r = NewRecord();
    r->slot = reinterpret_cast<uintptr_t>(slot);
    ASSERT_EQ(Attach(h, r), 0u);
  }
  auto b0 = drv::InstalledBoard(sim::Bus::kIsa, 0), b1 = drv::InstalledBoard(sim::Bus::kIsa, 1);
  b0->WriteWord(28, 0x20);
  b1->WriteWord(28, 0x20);
  // With b1 never raising the line, only b0's tick fires it. b1 is then served only because b0's
  // routine re-arms the line while b1 still requests.
  b1->SetInterruptSink(nullptr);  // b1 latches without raising the line itself
  b1->Tick();
  b0->Tick();
  // Both served before the tick returned, with no other thread's help.
  EXPECT_FALSE(Pending(0));
  EXPECT_FALSE(Pending(1));
  // The routines re-armed the line, so it is armed after both have been served.
  EXPECT_TRUE(manager->Armed());
  ASSERT_TRUE(manager->WaitIdle(5s));
  EXPECT_EQ(manager->Unhandled(), 0u);
}

TEST_F(LineTest, ADetachedBoardIsNoLongerServed) {
  auto board = drv::InstalledBoard(sim::Bus::kIsa, 0);
  HANDLE h = Open(IsaName(0));
  PstatShared* record = NewRecord();
  ASSERT_EQ(Attach(h, record), 0u);
  ASSERT_EQ(SetMode(h, 0), 0u);
  Close(h);
  board->WriteWord(28, 0x20);
  // Cleared after the enable write, so the trace holds only what the tick caused.
  board->ClearTrace();
  board->Tick();
  // No manager polls it any more: the request stays unserved (the timer and
  // the interrupt enable are left as they were), and nothing is written.
  EXPECT_TRUE(board->InterruptPending());
  for (const auto& a : board->Trace()) EXPECT_FALSE(a.write) << a.offset;
}

}  // namespace
}  // namespace tvx::test
