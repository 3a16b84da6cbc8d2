// The board's register file: timer, sequencer and result layout, the DDS
// latch, byte access, status and overload, driven by register writes as
// the drivers make them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sim/board.h"

namespace tvx::sim {
namespace {

BoardConfig Isa32() {
  BoardConfig c;
  c.bus = Bus::kIsa;
  c.model = 32;
  return c;
}

// Loads one counter as the library does: control word, then LSB, MSB.
void LoadCounter(Board& b, int counter, uint16_t count) {
  b.WriteWord(24, static_cast<uint16_t>(0x0300 | (counter << 6) | 0x34));
  b.WriteWord(24, static_cast<uint16_t>((counter << 8) | (count & 0xFF)));
  b.WriteWord(24, static_cast<uint16_t>((counter << 8) | (count >> 8)));
}

TEST(BoardTimer, PeriodIsCounterZeroTimesCounterOneAtTwoMegahertz) {
  struct Case {
    uint16_t n, m;
    double period;
  } cases[] = {
      {21, 9524, 0.100002},    // 0.1 s as the library sets it
      {2, 20, 20e-6},          // the shortest period
      {20001, 65500, 655.0},   // near the longest
      {0, 0, 65536.0 * 65536.0 * 0.5e-6},  // 0 counts 65536
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "N=" << c.n << " M=" << c.m);
    Board b(Isa32());
    b.SetPacing(Pacing::kManual);
    LoadCounter(b, 0, c.n);
    LoadCounter(b, 1, c.m);
    EXPECT_NEAR(b.TickPeriod(), c.period, c.period * 1e-4);
    double before = b.Time();
    b.Tick();
    EXPECT_NEAR(b.Time() - before, c.period, c.period * 1e-4);
  }
}

TEST(BoardTimer, ControlWordRestartsTheByteOrder) {
  Board b(Isa32());
  b.SetPacing(Pacing::kManual);
  b.WriteWord(24, 0x0015);  // a stray LSB, never completed
  LoadCounter(b, 0, 0x1234);
  EXPECT_EQ(b.TimerCount(0), 0x1234);
  b.WriteWord(24, 0x0007);  // LSB only: the count stays until the MSB comes
  EXPECT_EQ(b.TimerCount(0), 0x1234);
  b.WriteWord(24, 0x0001);
  EXPECT_EQ(b.TimerCount(0), 0x0107);
}

// Each channel reads a distinct constant through the error terms, so the
// word in each slot tells which conversion put it there.
TEST(BoardSequencer, ConversionsShiftIntoSlotZeroOldestDeepest) {
  constexpr int16_t I = 3000, A = 1000, V = 2000;
  struct Case {
    const char* name;
    uint8_t b[4];
    std::vector<int16_t> slots;  // offsets 0, 2, 4, 6, 8
  } cases[] = {
      {"idle 18 30 2 7", {18, 30, 2, 7}, {V, A, I, 0, 0}},
      {"IVT 18 30 2 19", {18, 30, 2, 19}, {V, A, I, 0, 0}},
      {"current interrupt 18 30 2 0", {18, 30, 2, 0}, {V, V, V, A, I}},
      {"open circuit 30 2 2 19", {30, 2, 2, 19}, {V, V, A, 0, 0}},
      {"two channels 18 2 19 18", {18, 2, 19, 18}, {V, I, 0, 0, 0}},
      {"codes after an end are ignored 18 2 7 6", {18, 2, 7, 6}, {V, I, 0, 0, 0}},
      {"cyclic voltammetry 18 18 2 19", {18, 18, 2, 19}, {V, I, I, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BoardConfig config = Isa32();
    config.truths = {{"ICHPOSTOFST", I * 1e-4}, {"ACHOFST", A * 1e-4}, {"VCHPOSTOFST", V * 1e-4}};
    Board b(config);
    b.SetPacing(Pacing::kManual);
    b.WriteWord(8, static_cast<uint16_t>(c.b[0] | (c.b[1] << 8)));
    b.WriteWord(10, static_cast<uint16_t>(c.b[2] | (c.b[3] << 8)));
    b.Tick();
    for (int slot = 0; slot < 5; ++slot)
      EXPECT_EQ(static_cast<int16_t>(b.ReadWord(static_cast<uint16_t>(2 * slot))), c.slots[slot]) << "offset " << 2 * slot;
  }
}

TEST(BoardDds, FrequencyAndAmplitudeLoadOnRisingStrobes) {
  Board b(Isa32());
  b.SetPacing(Pacing::kManual);
  b.WriteWord(12, 0x085B);
  b.WriteWord(26, 0x0012);  // high half
  b.WriteWord(26, 0x3456);  // low half
  EXPECT_EQ(b.DdsFrequencyWord(), 0u);
  b.WriteWord(12, 0x085B | 0x400);
  EXPECT_EQ(b.DdsFrequencyWord(), 0x00123456u);
  b.WriteWord(26, 0x0ABC);
  b.WriteWord(12, 0x085B | 0x400);  // no edge: nothing loads
  EXPECT_EQ(b.DdsAmplitude(), 0);
  b.WriteWord(12, 0x085B | 0x600);
  EXPECT_EQ(b.DdsAmplitude(), 0x0ABC);
  EXPECT_EQ(b.DdsFrequencyWord(), 0x00123456u);
}

TEST(BoardReset, PulseClearsConverterAndDdsButKeepsRegisters) {
  BoardConfig config = Isa32();
  config.truths = {{"VCHPOSTOFST", 0.1}};
  Board b(config);
  b.SetPacing(Pacing::kManual);
  b.WriteWord(8, 0x1E12);
  b.WriteWord(10, 0x1302);
  b.Tick();
  ASSERT_NE(b.ReadWord(0), 0);
  b.WriteWord(26, 1);
  b.WriteWord(12, 0x0B4F);  // bit 9 rises: amplitude 1
  b.WriteWord(12, 0x0BCF);
  b.WriteWord(12, 0x0B8F);  // reset low
  EXPECT_NE(b.ReadWord(0), 0) << "nothing resets while the line is low";
  b.WriteWord(12, 0x0BCF);
  EXPECT_EQ(b.ReadWord(0), 0);
  EXPECT_EQ(b.DdsAmplitude(), 0);
  EXPECT_EQ(b.LastWritten(8), 0x1E12);
}

TEST(BoardBytes, TwoByteWritesActAsOneWordWrite) {
  Board b(Isa32());
  b.SetPacing(Pacing::kManual);
  b.WriteByte(8, 0x12);
  b.WriteByte(9, 0x1E);
  EXPECT_EQ(b.LastWritten(8), 0x1E12);
  // A byte read is half of the word read, with its side effect.
  b.WriteWord(28, 0x20);
  b.Tick();
  EXPECT_EQ(b.ReadByte(23), 32) << "model in the status high byte";
  EXPECT_TRUE(b.Requesting());
  b.ReadByte(31);
  EXPECT_FALSE(b.Requesting());
}

TEST(BoardStatus, RequestNeedsEnableAndBusyFollowsTheFault) {
  Board b(Isa32());
  b.SetPacing(Pacing::kManual);
  b.Tick();
  EXPECT_TRUE(b.InterruptPending());
  EXPECT_EQ(b.ReadWord(22) & 3, 0) << "pending, but the interrupt is disabled";
  b.WriteWord(28, 0x20);
  EXPECT_EQ(b.ReadWord(22) & 3, 2);
  b.ReadWord(30);
  EXPECT_EQ(b.ReadWord(22) & 3, 0);
  BoardFaults f;
  f.busy_stuck = true;
  b.SetFaults(f);
  EXPECT_EQ(b.ReadWord(22) & 1, 1);
}

TEST(BoardStatus, TickBeforeAcknowledgeIsAnOverrunAndMarksTransient) {
  Board b(Isa32());
  b.SetPacing(Pacing::kManual);
  LoadCounter(b, 0, 21);
  LoadCounter(b, 1, 9524);
  b.Tick();
  EXPECT_EQ(b.ReadWord(20), 0x1F) << "cell off, nothing overloaded";
  b.Tick();
  EXPECT_EQ(b.Overruns(), 1u);
  EXPECT_EQ(b.ReadWord(20), 0x3F);
  b.ReadWord(30);
  b.Tick();
  EXPECT_EQ(b.ReadWord(20), 0x1F);
}

TEST(BoardInterruptLine, ASelectChangeAfterTheFirstIsNoted) {
  Board b(Isa32());
  b.SetPacing(Pacing::kManual);
  b.WriteWord(28, 0x40);
  EXPECT_EQ(b.SelectedLine(), 10);
  EXPECT_TRUE(b.Notes().empty());
  b.WriteWord(28, 0x20);  // a shadow without the select bits
  EXPECT_EQ(b.SelectedLine(), 5);
  ASSERT_EQ(b.Notes().size(), 1u);
  EXPECT_NE(b.Notes()[0].find("IRQ 10 to IRQ 5"), std::string::npos);
}

TEST(BoardTrace, StatusPollsAreLeftOutOnRequest) {
  Board b(Isa32());
  b.SetPacing(Pacing::kManual);
  b.ReadWord(22);
  b.WriteWord(12, 0x085B);
  b.ReadWord(22);
  b.ReadWord(30);
  std::vector<RegisterAccess> expected = {{true, 12, 0x085B}, {false, 30, 0}};
  EXPECT_EQ(b.Trace(), expected);
  EXPECT_EQ(b.Trace(false).size(), 4u);
  b.ClearTrace();
  EXPECT_TRUE(b.Trace(false).empty());
}

}  // namespace
}  // namespace tvx::sim
