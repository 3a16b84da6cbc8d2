// The IVT handler through its table, as the curve drives it: the life of
// a run, its records at the curve, and what New and Register refuse.
#include "tests/handlers/handler_fixture.h"

namespace tvx::test {
namespace {

using namespace pstat;

constexpr int kIvt = 6;
constexpr uint8_t kOverloadBits = 0x1F;  // active low

class IvtLifecycle : public HandlerFixture {
 protected:
  void SetUp() override {
    HandlerFixture::SetUp();
    Use("DtaqIVTRegister");
  }

  // Every record of a run: consecutive indices from 0, T from the index
  // and the timer's period, Ohm's law on the record's own ranges.
  void ExpectConsistent(const std::vector<Raw>& points) {
    const double period = Op<double>("PstatTimer");
    size_t overloaded = 0;
    for (size_t k = 0; k < points.size(); ++k) {
      SCOPED_TRACE(k);
      const Raw& r = points[k];
      ASSERT_EQ(r.Index(), k);
      EXPECT_NEAR(r.T(), period * (k + 1), 1e-6 * period * (k + 1));
      // A step may overload the range in force until autoranging moves it.
      if ((r.bytes[7] & kOverloadBits) == kOverloadBits)
        EXPECT_NEAR(r.F(16), CellCurrent(r.Sig()), CurrentTolerance(r));
      else
        ++overloaded;
      EXPECT_EQ(r.At<int32_t>(32), 0) << "no stop code";
    }
    EXPECT_LE(overloaded, 2u) << "only at a step";
  }
};

// Run, pause, resume, skip from the first segment to the second and past
// it, a manual point while paused; then the same object runs again.
TEST_F(IvtLifecycle, RunPauseResumeSkipPointStopAndRunAgain) {
  constexpr double kPeriod = 1.0;
  TvxSignal* s = Signal("ExpVstepNew", {Real(0.2f), Real(1000.0f), Real(0.4f), Real(1000.0f), Real(float(kPeriod))});
  ASSERT_NE(s, nullptr);
  Attach(s);
  Queue* curve = NewCurveQueue();
  void* o = New(curve, kIvt);
  ASSERT_NE(o, nullptr);
  const WNDPROC idle = BoardWindowProc();

  Expect();
  ASSERT_EQ(Run(o, 1), 1);
  EXPECT_NE(BoardWindowProc(), idle) << "the run holds the board's window";
  Do(o, kDtaqPause);
  ASSERT_TRUE(Settle());
  const size_t paused_at = seen_.points.size();
  Pump(std::chrono::milliseconds(50));
  EXPECT_EQ(seen_.points.size(), paused_at) << "nothing while paused";

  for (int k = 0; k < 2; ++k) ASSERT_TRUE(StepPoint(o));
  EXPECT_EQ(seen_.points.size(), paused_at + 2) << "one record per manual point";

  Do(o, kDtaqResume);
  ASSERT_TRUE(PumpUntil([&] { return seen_.points.size() > paused_at + 20; }));
  Do(o, kDtaqSkip);
  ASSERT_TRUE(PumpUntil([&] { return !seen_.points.empty() && seen_.points.back().Sig() > 0.3f; }));
  EXPECT_FALSE(seen_.ended) << "the second segment runs";
  Do(o, kDtaqSkip);
  ASSERT_TRUE(AwaitEnd()) << "no segment after the second: the run ends";

  const std::vector<Raw>& points = seen_.points;
  EXPECT_LT(points.size(), s->npoints) << "ended by Skip, not by the signal";
  ExpectConsistent(points);
  size_t switches = 0;
  for (size_t k = 1; k < points.size(); ++k) switches += points[k].Sig() != points[k - 1].Sig();
  EXPECT_EQ(switches, 1u);
  EXPECT_NEAR(points.front().Sig(), 0.2, 1e-4);
  EXPECT_NEAR(points.back().Sig(), 0.4, 1e-4);
  EXPECT_EQ(seen_.after_end, 0u);
  ExpectBoardReleased(idle);

  // Again: the signal starts over, the indices too.
  Expect();
  ASSERT_EQ(Run(o, 1), 1);
  ASSERT_TRUE(PumpUntil([&] { return seen_.points.size() >= 5; }));
  Do(o, kDtaqStop);
  ASSERT_TRUE(AwaitEnd());
  ExpectConsistent(seen_.points);
  EXPECT_NEAR(seen_.points.front().Sig(), 0.2, 1e-4);
  Pump(std::chrono::milliseconds(50));
  EXPECT_EQ(seen_.after_end, 0u);
  ExpectBoardReleased(idle);
}

// A two-point signal: records 0 and 1, then the end, with no Stop asked.
TEST_F(IvtLifecycle, SignalEndEndsTheRun) {
  TvxSignal* s = Signal("ExpVconstNew", {Real(0.3f), Real(0.2f), Real(0.1f)});
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->npoints, 2u);
  Attach(s);
  void* o = New(NewCurveQueue(), kIvt);
  ASSERT_NE(o, nullptr);
  const WNDPROC idle = BoardWindowProc();
  Expect();
  ASSERT_EQ(Run(o, 1), 1);
  ASSERT_TRUE(AwaitEnd());
  ASSERT_EQ(seen_.points.size(), 2u);
  ExpectConsistent(seen_.points);
  EXPECT_EQ(seen_.statuses.back(), WPARAM(QUEUE_STATUS_END));
  ExpectBoardReleased(idle);
}

// Delete stops the run first: the curve hears the end, and the board is
// free for the next acquisition.
TEST_F(IvtLifecycle, DeleteOfARunningAcquisitionStopsItFirst) {
  TvxSignal* s = Signal("ExpVconstNew", {Real(0.3f), Real(10000.0f), Real(1.0f)});
  ASSERT_NE(s, nullptr);
  Attach(s);
  void* o = New(NewCurveQueue(), kIvt);
  ASSERT_NE(o, nullptr);
  const WNDPROC idle = BoardWindowProc();
  Expect();
  ASSERT_EQ(Run(o, 1), 1);
  ASSERT_TRUE(PumpUntil([&] { return seen_.points.size() >= 3; }));
  Delete(o);
  ASSERT_TRUE(AwaitEnd());
  ExpectBoardReleased(idle);
  EXPECT_NE(New(NewCurveQueue(), kIvt), nullptr) << "the board takes a new acquisition";
}

// The board going away closes its window: the run ends first, and the
// object is still deleted cleanly afterwards.
TEST_F(IvtLifecycle, ClosingTheBoardWindowEndsTheRun) {
  TvxSignal* s = Signal("ExpVconstNew", {Real(0.3f), Real(10000.0f), Real(1.0f)});
  ASSERT_NE(s, nullptr);
  Attach(s);
  void* o = New(NewCurveQueue(), kIvt);
  ASSERT_NE(o, nullptr);
  Expect();
  ASSERT_EQ(Run(o, 1), 1);
  ASSERT_TRUE(PumpUntil([&] { return seen_.points.size() >= 3; }));
  HWND window = Record(board_)->acq_window;
  PostMessage(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(AwaitEnd());
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(window); }));
  EXPECT_EQ(Op<int>("PstatAcqMode"), 0);
  EXPECT_FALSE(TimerRunning());
  Delete(o);
}

// A stop asked from outside while records wait in the device-side queue:
// none of them reaches the curve after the end, nor in the next run.
TEST_F(IvtLifecycle, NoRecordAfterTheEndNorInTheNextRun) {
  TvxSignal* s = Signal("ExpVconstNew", {Real(0.3f), Real(1000.0f), Real(0.05f)});
  ASSERT_NE(s, nullptr);
  Attach(s);
  void* o = New(NewCurveQueue(), kIvt);
  ASSERT_NE(o, nullptr);
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    Expect();
    ASSERT_EQ(Run(o, 1), 1);
    ASSERT_TRUE(PumpUntil([&] { return seen_.points.size() >= 50; }));
    Do(o, kDtaqStop);
    ASSERT_TRUE(AwaitEnd());
    Pump(std::chrono::milliseconds(100));
    EXPECT_EQ(seen_.after_end, 0u);
    ExpectConsistent(seen_.points);
  }
}

TEST_F(IvtLifecycle, NewRefusesWhatItCannotServe) {
  Queue* curve = NewCurveQueue();
  Queue* small = NewCurveQueue(32);
  struct Case {
    const char* name;
    Queue* curve;
    int kind;
  } cases[] = {
      {"another kind's code", curve, 7},
      {"the Auto codes", curve, 8},
      {"no curve queue", nullptr, kIvt},
      {"curve records smaller than the kind's", small, kIvt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLastError(0);
    EXPECT_EQ(New(c.curve, c.kind), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  }

  // One acquisition per board: not while another runs.
  TvxSignal* s = Signal("ExpVconstNew", {Real(0.3f), Real(10000.0f), Real(1.0f)});
  Attach(s);
  void* first = New(curve, kIvt);
  ASSERT_NE(first, nullptr);
  void* idle_second = New(NewCurveQueue(), kIvt);
  ASSERT_NE(idle_second, nullptr) << "made while the board is idle";
  ASSERT_EQ(Run(first, 0), 1);
  EXPECT_EQ(New(NewCurveQueue(), kIvt), nullptr);
  EXPECT_EQ(Run(idle_second, 0), 0) << "nor a run of another object";
  EXPECT_EQ(GetLastError(), DWORD(TVX_DEVERR_ACQ_MODE));
  EXPECT_EQ(Op<int>("PstatAcqMode"), kIvt) << "the running one is left alone";
  Do(idle_second, kDtaqStop);
  Do(idle_second, kDtaqSkip);
  EXPECT_EQ(Op<int>("PstatAcqMode"), kIvt);
}

TEST_F(IvtLifecycle, RegisterResolvesTheKindsByExportName) {
  struct Case {
    const char* name;
    bool found;
  } cases[] = {
      {"DtaqIVTRegister", true}, {"DtaqAutoRegister", true}, {"DtaqNoneRegister", false},
      {"PstatOpen", false},      {"Dtaq", false},            {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(driver_.Call<void*>("PstatDtaqRegister", board_, c.name) != nullptr, c.found);
  }
  EXPECT_EQ(driver_.Call<void*>("PstatDtaqRegister", board_, static_cast<const char*>(nullptr)), nullptr);
  auto direct = driver_.Fn<void* (*)(void**)>("DtaqIVTRegister");
  void* slot = nullptr;
  EXPECT_EQ(direct(&slot), table_);
  EXPECT_EQ(slot, table_);
  // Setters with no object.
  for (int k = kIvtThresholds; k < kIvtDelays; ++k) EXPECT_EQ(SlotFn<DtaqLimitFn>(k)(nullptr, 1.0, 1), 0) << k;
  for (int k = kIvtDelays; k < kIvtSlots; ++k) EXPECT_EQ(SlotFn<DtaqDelayFn>(k)(nullptr, 1), 0) << k;
  EXPECT_EQ(Run(nullptr, 1), 0);
}

}  // namespace
}  // namespace tvx::test
