// The attached signal at the start of an acquisition: what reaches the
// board's DACs and timer, the running flag, and each way preparation fails.
#include "tests/signals/signal_fixture.h"

namespace tvx::test {
namespace {

class AcquisitionSignal : public SignalFixture {
 protected:
  TvxSignal* Attach(const NativeResult& r) {
    EXPECT_FALSE(r.error) << Message();
    TvxSignal* s = Rec(r);
    Record(board_)->signal = s;
    return s;
  }
  int Init() { return driver_.Call<int>("PstatInitSignal", board_); }
  int NewPoint() { return driver_.Call<int>("PstatNewPoint", board_); }
  void TearDown() override {
    if (board_) Record(board_)->signal = nullptr;
    SignalFixture::TearDown();
  }
};

TEST_F(AcquisitionSignal, RampProgramsTheBoard) {
  Attach(New("ExpVrampNew", {Real(0), Real(1), Real(0.1f), Real(0.1f)}));
  ASSERT_EQ(Init(), 1);
  auto* p = Record(board_);
  EXPECT_EQ(p->signal_points, 101u);
  EXPECT_EQ(p->shared.bias_code, 2000);  // 0.5 V in 250 uV steps
  EXPECT_EQ(p->scan_range, 1);    // +-0.5 V needs the 50 uV range
  EXPECT_EQ(p->shared.scan_code, -10000);
  EXPECT_EQ(Hardware()->LastWritten(2), uint16_t(10000));  // the register holds the negated code
  EXPECT_NEAR(driver_.Call<double>("PstatTimer", board_), 0.1, 1e-4);
  EXPECT_EQ(p->shared.signal_running, 0);
  // Point 2 on: each step of 10 mV is 200 codes.
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(NewPoint(), 1);
    EXPECT_EQ(p->shared.scan_code, -10000 + 200 * k);
    EXPECT_EQ(Hardware()->LastWritten(2), uint16_t(10000 - 200 * k));
  }
  EXPECT_EQ(p->shared.signal_running, 1);
}

TEST_F(AcquisitionSignal, EndOfSignalLeavesTheScanAlone) {
  TvxSignal* s = Attach(New("ExpVconstNew", {Real(0.2f), Real(0.2f), Real(0.1f)}));
  ASSERT_EQ(Init(), 1);
  EXPECT_EQ(Record(board_)->shared.bias_code, 800);
  EXPECT_EQ(NewPoint(), 1);
  EXPECT_EQ(NewPoint(), 0);
  EXPECT_EQ(s->counter, 2u);
}

TEST_F(AcquisitionSignal, PreparationFailures) {
  EXPECT_EQ(Init(), 0);
  EXPECT_EQ(GetLastError(), 0xE000000Fu);
  EXPECT_EQ(NewPoint(), 0);
  EXPECT_EQ(driver_.Call<int>("PstatAdvanceSignal", board_), 0);

  // A current signal on a board in potentiostat mode.
  Attach(New("ExpIrampNew", {Real(0), Real(1e-3f), Real(1e-3f), Real(0.1f)}));
  EXPECT_EQ(Init(), 0);
  EXPECT_EQ(GetLastError(), 0xE0000010u);

  // A potential signal in galvanostat mode, and the current one then fits.
  ASSERT_EQ(driver_.Call<int>("PstatSetCtrlMode", board_, 0), 0);
  TvxSignal* current = static_cast<TvxSignal*>(Record(board_)->signal);
  EXPECT_EQ(Init(), 1);
  EXPECT_EQ(driver_.Call<int>("PstatIERange", board_), current->ie_range);
  Attach(New("ExpVrampNew", {Real(0), Real(1), Real(0.1f), Real(0.1f)}));
  EXPECT_EQ(Init(), 0);
  EXPECT_EQ(GetLastError(), 0xE0000010u);

  // Calibration signals go in any mode; a record without a first point
  // does not start.
  TvxSignal* cal = Attach(New("ExpVcalNew", {Real(0.1f), Real(0), Index(0), Real(1), Real(0.1f)}));
  EXPECT_EQ(Init(), 1);
  cal->npoints = 0;
  EXPECT_EQ(Init(), 0);
  EXPECT_EQ(GetLastError(), 0xE0000011u);
  cal->kind = 7;
  EXPECT_EQ(Init(), 0);
  EXPECT_EQ(GetLastError(), 0xE0000010u);
}

TEST_F(AcquisitionSignal, AdvanceAndConstness) {
  struct Case {
    const char* ctor;
    std::vector<Evalue> values;
    int is_const;
    std::vector<int> advances;  // results of successive advances
  } cases[] = {
      {"ExpVstepNew", {Real(0), Real(0.3f), Real(0.5f), Real(0.3f), Real(0.1f)}, 0, {1, 0}},
      // A final level without points is no segment to move on to.
      {"ExpVstepNew", {Real(0), Real(0.3f), Real(0.5f), Real(0), Real(0.1f)}, 0, {0}},
      {"ExpVdstepNew", {Real(0), Real(0.1f), Real(0.5f), Real(0.1f), Real(-0.5f), Real(0.1f), Real(0.1f)}, 0, {1, 1, 0}},
      {"ExpVrampNew", {Real(0), Real(1), Real(0.1f), Real(0.1f)}, 0, {0}},
      {"ExpVconstNew", {Real(0), Real(1), Real(0.1f)}, 1, {0}},
      {"ExpVcalNew", {Real(0), Real(0), Index(0), Real(1), Real(0.1f)}, 1, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ctor);
    Attach(New(c.ctor, c.values));
    EXPECT_EQ(driver_.Call<int>("PstatSignalIsConst", board_), c.is_const);
    for (int expected : c.advances) EXPECT_EQ(driver_.Call<int>("PstatAdvanceSignal", board_), expected);
  }
}

// A step skipped to its final level gives that level's points, and no
// more than it has.
TEST_F(AcquisitionSignal, SkippingAStep) {
  TvxSignal* s = Attach(New("ExpVstepNew", {Real(0), Real(0.3f), Real(0.5f), Real(0.2f), Real(0.1f)}));
  ASSERT_EQ(Init(), 1);
  EXPECT_EQ(driver_.Call<int>("PstatAdvanceSignal", board_), 1);
  std::vector<float> values;
  for (;;) {
    int valid = 0;
    uint8_t seg = 0;
    float v = TvxSignalNext(s, &valid, &seg, nullptr);
    if (!valid) break;
    EXPECT_EQ(seg, 1);
    values.push_back(v);
  }
  ASSERT_EQ(values.size(), 2u);
  EXPECT_NEAR(values[0], 0.25f, 1e-6);
}

// A skip in a segment the signal reached by time leaves that segment: the
// stop condition met there must move the run on, not restart its step.
TEST_F(AcquisitionSignal, SkipLeavesASegmentReachedByTime) {
  TvxSignal* s = Attach(New("ExpVdstepNew", {Real(0.1f), Real(0.2f), Real(0.2f), Real(0.3f), Real(0.5f),
                                             Real(0.2f), Real(0.1f)}));
  ASSERT_EQ(Init(), 1);
  auto next = [&] {
    int valid = 0;
    uint8_t seg = 0;
    float v = TvxSignalNext(s, &valid, &seg, nullptr);
    return std::pair{valid ? int(seg) : -1, v};
  };
  while (next().first == 0) {
  }
  EXPECT_EQ(driver_.Call<int>("PstatAdvanceSignal", board_), 1);
  auto [seg, value] = next();
  EXPECT_EQ(seg, 2);
  EXPECT_NEAR(value, 0.5f - 0.3f, 1e-6) << "the last level, less the bias in the middle of the span";
  EXPECT_EQ(driver_.Call<int>("PstatAdvanceSignal", board_), 0) << "no segment after the last";
}

// The type tables: the drivers' routine id in entry 15, the operations in
// the others, reached through each class's capability.
TEST_F(AcquisitionSignal, TypeTables) {
  struct Case {
    const char* capability;
    uint32_t type;
  } cases[] = {
      {"ExpSignalCalRegister", TVX_SIG_CAL},     {"ExpSignalConstRegister", TVX_SIG_CONST},
      {"ExpSignalDstepRegister", TVX_SIG_DSTEP}, {"ExpSignalMstepRegister", TVX_SIG_MSTEP},
      {"ExpSignalRampRegister", TVX_SIG_RAMP},   {"ExpSignalRUpdnRegister", TVX_SIG_RUPDN},
      {"ExpSignalStepRegister", TVX_SIG_STEP},   {"ExpSignalUpdnRegister", TVX_SIG_UPDN},
      {"ExpSignalPVRegister", TVX_SIG_PV},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capability);
    const uint64_t* table = nullptr;
    EXPECT_EQ(driver_.Fn<int (*)(Evalue*, void*)>(c.capability)(nullptr, &table), 0);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table[TVX_SIGNAL_ROUTINE_ENTRY], c.type);
    for (int k = 0; k < 15; ++k) EXPECT_NE(table[k], 0u) << k;
  }
  const uint64_t* ramp = nullptr;
  driver_.Fn<int (*)(Evalue*, void*)>("ExpSignalRampRegister")(nullptr, &ramp);
  TvxSignal* s = Rec(New("ExpVrampNew", {Real(0), Real(1), Real(0.1f), Real(0.1f)}));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(reinterpret_cast<uint32_t (*)(TvxSignal*)>(ramp[5])(s), 101u);
  EXPECT_DOUBLE_EQ(reinterpret_cast<double (*)(TvxSignal*)>(ramp[8])(s), 1.0);
  auto init = reinterpret_cast<int (*)(TvxSignal*, void*, const void*, int, ...)>(ramp[13]);
  const void* pstat_table = reinterpret_cast<const void*>(TvxLibraryExport(driver_.library, "PstatTable"));
  EXPECT_EQ(init(s, board_, pstat_table, 3, 0.0, 0.5, 0.1), 0);
  EXPECT_EQ(s->npoints, 101u);
  EXPECT_EQ(init(s, board_, pstat_table, 4, 0.0, 0.5, 0.1, 0.1), 1);
  EXPECT_EQ(s->npoints, 51u);
  auto next = reinterpret_cast<double (*)(TvxSignal*, int*, uint8_t*, uint16_t*)>(ramp[4]);
  int valid = 0;
  EXPECT_NEAR(next(s, &valid, nullptr, nullptr), -0.25, 1e-6);
  EXPECT_EQ(valid, 1);
  const auto* table = reinterpret_cast<const TvxAnyFn*>(pstat_table);
  EXPECT_EQ(table[135], TvxLibraryExport(driver_.library, "PstatNewPoint"));
  EXPECT_EQ(table[138], TvxLibraryExport(driver_.library, "PstatSignalIsConst"));
}

}  // namespace
}  // namespace tvx::test
