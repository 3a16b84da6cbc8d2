// Set-mode on an attached board: the per-mode sequencer bytes, the
// fall-back to mode 0, and the register traffic of a change and a repeat.
#include "tests/drivers/board_fixture.h"

namespace tvx::test {
namespace {

// Each test starts with ISA board 0 opened and attached to a fresh record. board_ gives direct
// register access and the access trace.
class SetModeTest : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    isa_ = Open(IsaName(0));
    record_ = NewRecord();
    ASSERT_EQ(Attach(isa_, record_), 0u);
    board_ = drv::InstalledBoard(sim::Bus::kIsa, 0);
  }
  HANDLE isa_ = nullptr;
  PstatShared* record_ = nullptr;
  std::shared_ptr<sim::Board> board_;
};

// For each case it checks the mode accepted, the error word and the four sequencer bytes. A
// rejected mode falls back to mode 0's bytes {18, 30, 2, 7} with a non-zero error, and set-mode
// still returns success.
TEST_F(SetModeTest, ModesProgramTheirBytesOrFallBackToModeZero) {
  struct Case {
    int32_t mode;
    int ctrl_mode, pf, calc;
    int32_t set;
    uint32_t error;
    uint8_t bytes[4];
  } cases[] = {
      {0, 1, 0, 0, 0, 0, {18, 30, 2, 7}},
      {1, 1, 0, 0, 1, 0, {18, 30, 2, 19}},
      {1, 1, 0, 1, 1, 0, {18, 30, 2, 0}},
      {1, 0, 0, 0, 0, 0xE000000D, {18, 30, 2, 7}},
      {2, 0, 0, 0, 2, 0, {18, 30, 2, 19}},
      {2, 0, 1, 0, 0, 0xE000000D, {18, 30, 2, 7}},
      {4, 1, 0, 1, 4, 0, {30, 2, 2, 19}},
      {5, 2, 0, 0, 5, 0, {18, 30, 2, 19}},
      {8, 0, 0, 0, 0, 0xE000000D, {18, 30, 2, 7}},
      {8, 2, 0, 1, 8, 0, {18, 18, 2, 0}},
      {9, 0, 0, 0, 9, 0, {18, 2, 2, 19}},
      {11, 1, 1, 1, 11, 0, {18, 2, 19, 18}},
      {12, 1, 1, 0, 0, 0xE000000D, {18, 30, 2, 7}},
      {12, 1, 0, 0, 12, 0, {18, 2, 7, 6}},
      {13, 1, 0, 0, 0, 0xE000000B, {18, 30, 2, 7}},
      {14, 1, 0, 0, 0, 0xE000000B, {18, 30, 2, 7}},
      {16, 1, 0, 1, 16, 0, {18, 30, 2, 19}},
      {17, 0, 0, 0, 17, 0, {18, 2, 2, 19}},
      {17, 0, 0, 1, 17, 0, {18, 18, 2, 0}},
      {17, 1, 0, 0, 17, 0, {18, 18, 2, 19}},
      {19, 2, 0, 0, 0, 0xE000000D, {18, 30, 2, 7}},
      {21, 1, 0, 1, 21, 0, {18, 30, 2, 19}},
      {22, 1, 0, 0, 22, 0, {18, 2, 19, 18}},
      {23, 1, 0, 0, 0, 0xE000000B, {18, 30, 2, 7}},
      {-1, 1, 0, 0, 0, 0xE000000B, {18, 30, 2, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " control " << c.ctrl_mode << " PF " << c.pf << " calc "
                                    << c.calc);
    // 99 differs from every case's mode, so each call takes the change path, which writes the
    // board, rather than the repeat path.
    record_->acq_mode = 99;  // something else, so that the board is written
    record_->ctrl_mode = c.ctrl_mode;
    record_->pos_feed_enable = c.pf;
    record_->irupt_calc_mode = c.calc;
    // Set to 7 so that a reset to 0 shows. Only accepted modes 8 to 10 reset it.
    record_->range_count[0] = record_->range_count[1] = 7;
    record_->signal_running = 0;
    EXPECT_EQ(SetMode(isa_, c.mode), 0u) << "set-mode succeeds whatever the outcome";
    EXPECT_EQ(record_->acq_mode, c.set);
    EXPECT_EQ(record_->set_mode_error, c.error);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(record_->seq[i], c.bytes[i]) << "byte " << i;
    // Bytes go out little-endian in pairs. For mode 0, 18 | 30 << 8 = 0x1E12 at offset 8 and 2 | 7
    // << 8 = 0x0702 at offset 10, as the next test's trace shows.
    EXPECT_EQ(board_->LastWritten(8), c.bytes[0] | (c.bytes[1] << 8));
    EXPECT_EQ(board_->LastWritten(10), c.bytes[2] | (c.bytes[3] << 8));
    bool ranging = c.set >= 8 && c.set <= 10;
    EXPECT_EQ(record_->range_count[0], ranging ? 0 : 7);
    EXPECT_EQ(record_->signal_running, c.set == 17 ? 1 : 0);
  }
}

// A change writes the channel word without 0x80, stopping the timer. It clears offset 28, reads 30
// before and after the sequencer words, then restores 0x20 at 28.
TEST_F(SetModeTest, ChangeWritesTheBoardAndRearmsTheLine) {
  auto manager = drv::InstalledInterruptManager(0);
  // One interrupt while the record has no slot leaves the line disarmed.
  board_->WriteWord(28, 0x20);
  board_->Tick();
  ASSERT_TRUE(manager->WaitIdle(std::chrono::seconds(5)));
  ASSERT_FALSE(manager->Armed());
  ASSERT_FALSE(board_->InterruptPending());
  // A slot is installed before set-mode so that the re-arm at its end reaches the manager.
  record_->slot = reinterpret_cast<uintptr_t>(NewSlot(5));
  record_->shadow_channel = 0x3131 | 0x80;
  board_->ClearTrace();

  ASSERT_EQ(SetMode(isa_, 0), 0u);
  std::vector<sim::RegisterAccess> expected = {
      {true, 14, 0x3131}, {true, 28, 0x0000}, {false, 30, 0}, {true, 8, 0x1E12},
      {true, 10, 0x0702}, {false, 30, 0},     {true, 28, 0x0020},
  };
  EXPECT_EQ(board_->Trace(), expected);
  EXPECT_TRUE(manager->Armed()) << "re-armed through the slot's port";
  EXPECT_FALSE(board_->TimerRunning());
}

// Repeating the current mode writes only the channel word with 0x80 cleared, stopping the timer,
// and leaves the sequencer and the mode as they were.
TEST_F(SetModeTest, TheSameModeAgainOnlyPausesTheTimer) {
  ASSERT_EQ(SetMode(isa_, 3), 0u);
  record_->shadow_channel |= 0x80;
  board_->WriteWord(14, record_->shadow_channel);
  ASSERT_TRUE(board_->TimerRunning());
  board_->ClearTrace();
  ASSERT_EQ(SetMode(isa_, 3), 0u);
  std::vector<sim::RegisterAccess> expected = {{true, 14, 0x3131}};
  EXPECT_EQ(board_->Trace(), expected);
  EXPECT_FALSE(board_->TimerRunning());
  EXPECT_EQ(record_->acq_mode, 3);
}

// With the busy flag stuck, set-mode still completes and writes the sequencer. It records a "stays
// busy" note instead of failing.
TEST_F(SetModeTest, ABusyBoardIsWrittenAfterABoundedWait) {
  sim::BoardFaults f;
  f.busy_stuck = true;
  board_->SetFaults(f);
  ASSERT_EQ(SetMode(isa_, 0), 0u);
  EXPECT_EQ(record_->acq_mode, 0);
  EXPECT_EQ(board_->LastWritten(10), 0x0702);
  bool noted = false;
  for (const auto& n : board_->Notes()) noted |= n.find("stays busy") != std::string::npos;
  EXPECT_TRUE(noted);
}

}  // namespace
}  // namespace tvx::test
