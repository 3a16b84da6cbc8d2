// The automatic handler: range finding ends by itself with the queue's
// end and no record; a single point comes as one record and ends the run;
// both run the timer at 0.1 s with no signal.
#include "tests/handlers/handler_fixture.h"

namespace tvx::test {
namespace {

using namespace pstat;

class AutoHandler : public HandlerFixture {
 protected:
  void SetUp() override {
    HandlerFixture::SetUp();
    Use("DtaqAutoRegister");
    Op<double>("PstatSetBias", 0.5);
    driver_.Fn<void (*)(Board)>("PstatLatchDacs")(board_);
    Op<double>("PstatSetTimer", 1.0);
  }
  int Run(void* o, int autorun) { return SlotFn<DtaqRunFn>(kAutoRun)(o, autorun); }
};

TEST_F(AutoHandler, TableIsNewDeleteRunPointStop) {
  EXPECT_EQ(table_[kAutoSlots - 1], nullptr);
  for (int k = 0; k < kAutoSlots - 1; ++k) EXPECT_NE(table_[k], nullptr) << k;
  for (int kind : {0, 6, 7, 11, 17}) EXPECT_EQ(New(NewCurveQueue(36, 4), kind), nullptr) << kind;
}

TEST_F(AutoHandler, RangingModesEndByThemselves) {
  struct Case {
    int mode;
    const char* set_range;
    int start;
    const char* range;
  } cases[] = {
      {8, "PstatSetIERange", 11, "PstatIERange"},
      {9, "PstatSetVchRange", 0, "PstatVchRange"},
      {10, "PstatSetIchRange", 3, "PstatIchRange"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Op<int>(c.set_range, c.start);
    void* o = New(NewCurveQueue(36, 4), c.mode);
    ASSERT_NE(o, nullptr);
    const WNDPROC idle = BoardWindowProc();
    Expect();
    ASSERT_EQ(Run(o, 1), 1);
    EXPECT_NEAR(Op<double>("PstatTimer"), 0.1, 1e-5) << "the kind's own period";
    ASSERT_TRUE(AwaitEnd());
    EXPECT_TRUE(seen_.points.empty()) << "range finding forwards no record";
    EXPECT_NE(Op<int>(c.range), c.start) << "the start range did not hold the signal";
    ExpectBoardReleased(idle);
    Delete(o);
  }
}

// A single point: one record (more only when ticks came in a burst), the
// current of the cell, then the end.
TEST_F(AutoHandler, SinglePointComesAndEnds) {
  void* o = New(NewCurveQueue(36, 4), 16);
  ASSERT_NE(o, nullptr);
  const WNDPROC idle = BoardWindowProc();
  Expect();
  ASSERT_EQ(Run(o, 1), 1) << std::hex << GetLastError();
  ASSERT_TRUE(AwaitEnd());
  ASSERT_FALSE(seen_.points.empty());
  const Raw& r = seen_.points.front();
  EXPECT_EQ(r.Index(), 0u);
  EXPECT_NEAR(r.F(16), CellCurrent(0.5), CurrentTolerance(r));
  EXPECT_NEAR(r.F(20), 0.5, 2e-3);
  ExpectBoardReleased(idle);
}

// Without autorun nothing comes until Point; Stop ends a run that got
// nothing.
TEST_F(AutoHandler, PointAndStop) {
  void* o = New(NewCurveQueue(36, 4), 16);
  ASSERT_NE(o, nullptr);
  const WNDPROC idle = BoardWindowProc();
  Expect();
  ASSERT_EQ(Run(o, 0), 1);
  Pump(std::chrono::milliseconds(50));
  EXPECT_TRUE(seen_.points.empty());
  ASSERT_TRUE(StepPoint(o, kAutoPoint));
  ASSERT_TRUE(AwaitEnd());
  EXPECT_EQ(seen_.points.size(), 1u);
  ExpectBoardReleased(idle);

  Expect();
  ASSERT_EQ(Run(o, 0), 1);
  Do(o, kAutoStop);
  ASSERT_TRUE(AwaitEnd());
  EXPECT_TRUE(seen_.points.empty());
  ExpectBoardReleased(idle);
}

// A mode the driver refuses (IE ranging in galvanostat mode) fails the Run
// with the driver's reason and leaves nothing set.
TEST_F(AutoHandler, RefusedModeRollsBack) {
  ASSERT_EQ(Op<int>("PstatSetCtrlMode", 0), 0);
  void* o = New(NewCurveQueue(36, 4), 8);
  ASSERT_NE(o, nullptr);
  const WNDPROC idle = BoardWindowProc();
  Expect();
  SetLastError(0);
  EXPECT_EQ(Run(o, 1), 0);
  EXPECT_EQ(GetLastError(), DWORD(TVX_DEVERR_CTRL_MODE));
  ExpectBoardReleased(idle);
  Pump(std::chrono::milliseconds(50));
  EXPECT_TRUE(seen_.statuses.empty());
}

}  // namespace
}  // namespace tvx::test
