// The IVT handler's stop conditions and refusals on the simulated board:
// the stop code reaches the curve and moves the signal on, and a Run that
// cannot start leaves the board as it found it.
#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "tests/handlers/handler_fixture.h"

namespace tvx::test {
namespace {

using namespace pstat;

constexpr int kIvt = 6;
constexpr int kIMax = 1;

class IvtStops : public HandlerFixture {
 protected:
  void SetUp() override {
    HandlerFixture::SetUp();
    Use("DtaqIVTRegister");
  }
  int SetThreshold(void* o, int k, double v) { return SlotFn<DtaqLimitFn>(kIvtThresholds + k)(o, v, 1); }
  int SetStopAt(void* o, int k, double v) { return SlotFn<DtaqLimitFn>(kIvtStopAts + k)(o, v, 1); }
  int SetDelay(void* o, int k, int n) { return SlotFn<DtaqDelayFn>(kIvtDelays + k)(o, n); }
  // A cell potential whose current comes out positive, of the given size.
  float PositiveCurrentVolts(double volts) { return float(-Record(board_)->shared.settings.sign_factor * volts); }
};

// A ramp whose current passes 0.25 mA: with stop-at IMax 0.25 mA and delay
// 2 the third point above stops the run, and it is the last the curve gets
// (the drain forwards nothing after the end, however big its batch: fast
// ticks come in bursts).
TEST_F(IvtStops, StopAtIMaxWithDelayEndsAtTheThirdPointAbove) {
  constexpr double kLimit = 0.25e-3;
  TvxSignal* s =
      Signal("ExpVrampNew", {Real(0.0f), Real(PositiveCurrentVolts(0.5)), Real(0.1f), Real(0.01f)});
  ASSERT_NE(s, nullptr);
  Attach(s);
  void* o = New(NewCurveQueue(), kIvt);
  ASSERT_NE(o, nullptr);
  ASSERT_EQ(SetStopAt(o, kIMax, kLimit), 1);
  ASSERT_EQ(SetDelay(o, kIMax, 2), 1);
  // Every run counts afresh; several runs give the drain several batches.
  for (int run = 0; run < 4; ++run) {
    SCOPED_TRACE(run);
    Expect();
    ASSERT_EQ(Run(o, 1), 1);
    ASSERT_TRUE(AwaitEnd());
    const std::vector<Raw>& points = seen_.points;
    ASSERT_FALSE(points.empty());
    size_t first_above = 0;
    while (first_above < points.size() && !(points[first_above].F(16) > float(kLimit))) ++first_above;
    ASSERT_EQ(points.size(), first_above + 3) << "the run ends at the third point above";
    for (size_t k = 0; k < points.size(); ++k)
      EXPECT_EQ(points[k].At<int32_t>(32), k + 1 == points.size() ? 2 : 0) << k;
    EXPECT_EQ(seen_.after_end, 0u);
  }
}

// The stop falls inside a batch: the acquisition thread, kept busy by a
// backlog of messages, finds many records when it drains. Those after the
// stopping one belong to an ended run and stay out of the curve.
TEST_F(IvtStops, StopInsideABatchForwardsNothingAfterIt) {
  constexpr double kLimit = 0.1e-3;
  TvxSignal* s = Signal("ExpVrampNew", {Real(0.0f), Real(PositiveCurrentVolts(0.5)), Real(1.0f), Real(0.001f)});
  ASSERT_NE(s, nullptr);
  Attach(s);
  void* o = New(NewCurveQueue(), kIvt);
  ASSERT_NE(o, nullptr);
  ASSERT_EQ(SetStopAt(o, kIMax, kLimit), 1);
  Expect();
  ASSERT_EQ(Run(o, 0), 1);
  HWND window = Record(board_)->acq_window;
  SendMessage(window, WM_NULL, 0, 0);  // the run's own marker is served
  std::atomic<bool> busy{true};
  std::thread backlog([&] {
    while (busy.load())
      if (!PostMessage(window, WM_NULL, 0, 0)) std::this_thread::yield();
  });
  Do(o, kDtaqResume);
  bool ended = AwaitEnd();
  busy.store(false);
  backlog.join();
  ASSERT_TRUE(ended);
  const std::vector<Raw>& points = seen_.points;
  ASSERT_FALSE(points.empty());
  EXPECT_EQ(points.back().At<int32_t>(32), 2);
  EXPECT_GT(points.back().F(16), float(kLimit));
  EXPECT_LE(points[points.size() - 2].F(16), float(kLimit)) << "delay 0: the first point above";
  EXPECT_LT(points.size(), s->npoints);
}

// Thresholds alone never stop a run; with a stop-at behind them, the
// checks start at the first point outside.
TEST_F(IvtStops, ThresholdsHoldTheStopAtChecksOff) {
  TvxSignal* s = Signal("ExpVrampNew", {Real(0.0f), Real(PositiveCurrentVolts(0.5)), Real(0.1f), Real(0.01f)});
  ASSERT_NE(s, nullptr);
  Attach(s);
  struct Case {
    const char* name;
    double threshold, stop_at;  // IMax; stop_at 0: none
    bool stops;
  } cases[] = {
      {"thresholds alone", 0.1e-3, 0, false},
      {"stop-at below the threshold waits for it", 0.3e-3, 0.1e-3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    void* o = New(NewCurveQueue(), kIvt);
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(SetThreshold(o, kIMax, c.threshold), 1);
    ASSERT_EQ(SetThreshold(o, 0, -1.0), 1);
    if (c.stop_at > 0) {
      ASSERT_EQ(SetStopAt(o, kIMax, c.stop_at), 1);
    }
    Expect();
    ASSERT_EQ(Run(o, 1), 1);
    ASSERT_TRUE(AwaitEnd());
    const std::vector<Raw>& points = seen_.points;
    if (!c.stops) {
      EXPECT_EQ(points.size(), s->npoints);
      for (const Raw& r : points) EXPECT_EQ(r.At<int32_t>(32), 0);
    } else {
      ASSERT_FALSE(points.empty());
      EXPECT_EQ(points.back().At<int32_t>(32), 2);
      EXPECT_GT(points.back().F(16), float(c.threshold)) << "the first point outside the threshold";
      EXPECT_LE(points[points.size() - 2].F(16), float(c.threshold));
    }
    Delete(o);
  }
}

// A stop in the first segment moves the run to the second, which runs to
// its end; the stop code reaches the curve once. Manual points keep the
// drain in step with the sampling.
TEST_F(IvtStops, StopInTheFirstSegmentMovesToTheSecond) {
  TvxSignal* s = Signal("ExpVstepNew", {Real(PositiveCurrentVolts(0.4)), Real(1.0f), Real(PositiveCurrentVolts(0.1)),
                                        Real(1.0f), Real(0.1f)});
  ASSERT_NE(s, nullptr);
  Attach(s);
  void* o = New(NewCurveQueue(), kIvt);
  ASSERT_NE(o, nullptr);
  ASSERT_EQ(SetStopAt(o, kIMax, 0.3e-3), 1);
  ASSERT_EQ(SetDelay(o, kIMax, 2), 1);
  Expect();
  ASSERT_EQ(Run(o, 0), 1);
  for (uint32_t k = 0; k < s->npoints && !seen_.ended; ++k) ASSERT_TRUE(StepPoint(o));
  ASSERT_TRUE(AwaitEnd());
  const std::vector<Raw>& points = seen_.points;
  ASSERT_GT(points.size(), 5u);
  std::vector<int32_t> codes;
  for (const Raw& r : points) codes.push_back(r.At<int32_t>(32));
  EXPECT_EQ(codes[2], 2) << "the third point above";
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 2), 1);
  // Two points were already on their way to the DACs when the signal moved.
  for (size_t k = 0; k < 5; ++k) EXPECT_GT(points[k].F(16), 0.3e-3f) << k;
  for (size_t k = 5; k < points.size(); ++k) EXPECT_LT(points[k].F(16), 0.3e-3f) << k;
  EXPECT_LT(points.size(), s->npoints) << "the rest of the first segment was skipped";
  EXPECT_EQ(points.size(), 5 + s->u.steps.count[1]);
}

// A Run that cannot start sets nothing: no mode, no queue bound, the
// window's own procedure, no end notification; the last error says why.
// Once the cause is gone the same object runs.
TEST_F(IvtStops, RefusedRunRollsBack) {
  TvxSignal* s = Signal("ExpVconstNew", {Real(0.3f), Real(1.0f), Real(0.1f)});
  ASSERT_NE(s, nullptr);
  struct Case {
    const char* name;
    std::function<void()> cause, cure;
    DWORD error;
  } cases[] = {
      {"board not owned", [&] { driver_.Call<void>("PstatClose", board_, 0); },
       [&] { ASSERT_EQ(Op<int>("PstatOpen"), 1); }, ERROR_ACCESS_DENIED},
      {"control mode 3", [&] { ASSERT_EQ(Op<int>("PstatSetCtrlMode", 3), 3); },
       [&] { ASSERT_EQ(Op<int>("PstatSetCtrlMode", 1), 1); }, TVX_DEVERR_CTRL_MODE},
      {"no signal", [&] { Attach(nullptr); }, [] {}, TVX_DEVERR_NO_SIGNAL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Attach(s);
    void* o = New(NewCurveQueue(), kIvt);
    ASSERT_NE(o, nullptr);
    const WNDPROC idle = BoardWindowProc();
    c.cause();
    Expect();
    SetLastError(0);
    EXPECT_EQ(Run(o, 1), 0);
    EXPECT_EQ(GetLastError(), c.error);
    ExpectBoardReleased(idle);
    Pump(std::chrono::milliseconds(50));
    EXPECT_TRUE(seen_.statuses.empty()) << "a run that never began does not end";
    c.cure();
    Attach(s);
    ASSERT_EQ(Run(o, 1), 1);
    ASSERT_TRUE(AwaitEnd());
    EXPECT_EQ(seen_.points.size(), s->npoints);
    Delete(o);
  }
}

}  // namespace
}  // namespace tvx::test
