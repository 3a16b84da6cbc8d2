// The coefficient tables: the facts every design must meet (zero pad, gain,
// centre taps, symmetry) and that each is a low-pass filter with the pass
// and stop bands it was designed for.
#include "pstat/esa/esa_coefficients.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numeric>

namespace tvx::test {
namespace {

using namespace pstat::esa;

// |H(f)| of the taps at f cycles per sample.
double Response(const float* w, size_t n, double f) {
  std::complex<double> h = 0;
  for (size_t k = 0; k < n; ++k) h += double(w[k]) * std::polar(1.0, -2 * M_PI * f * double(k));
  return std::abs(h);
}

double Sum(const float* w, size_t n) { return std::accumulate(w, w + n, 0.0); }

// Pass band within 0.2 % of the gain up to `pass`, at least 40 dB down from
// `stop` to the Nyquist frequency.
void ExpectLowPass(const float* w, size_t n, double pass, double stop) {
  const double gain = Sum(w, n);
  for (double f = 0; f <= pass; f += 0.001) EXPECT_NEAR(Response(w, n, f), gain, 0.002 * gain) << "f " << f;
  for (double f = stop; f <= 0.5; f += 0.001) EXPECT_LT(Response(w, n, f), 0.01) << "f " << f;
}

TEST(Coefficients, StageTables) {
  struct Case {
    const char* name;
    const float* w;
    double sum, centre;
    double pass, stop;  // cycles per input sample
  } cases[] = {
      {"table 0", kStageTable0, 0.99991, 0.4132, 0.19, 0.25},
      {"table 1", kStageTable1, 0.99989, 0.3325, 0.14, 0.20},
      {"table 2", kStageTable2, 1.00059, 0.1485, 0.045, 0.10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.w[0], 0.0f);
    EXPECT_NEAR(Sum(c.w, kStageTaps), c.sum, 5e-6);
    // A 72-tap symmetric design behind the zero: its two centre taps are the
    // largest.
    for (uint32_t k = 1; k < kStageTaps; ++k) EXPECT_EQ(c.w[k], c.w[kStageTaps - k]) << "tap " << k;
    EXPECT_NEAR(c.w[36], c.centre, 5e-5);
    for (uint32_t k = 1; k < kStageTaps; ++k) {
      if (k == 36 || k == 37) continue;
      EXPECT_LT(c.w[k], c.w[36]) << "tap " << k;
    }
    ExpectLowPass(c.w, kStageTaps, c.pass, c.stop);
  }
}

TEST(Coefficients, FinalTables) {
  struct Case {
    int32_t order;
    double pass, stop;  // cycles per sample of the final stage's input
  } cases[] = {{17, 0.04, 0.28}, {43, 0.12, 0.22}, {68, 0.14, 0.21}};
  ASSERT_EQ(std::size(cases), std::size(kFinalFilters));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.order);
    EXPECT_EQ(kFinalFilters[i].order, c.order);
    const float* w = FinalTable(c.order);
    ASSERT_EQ(w, kFinalFilters[i].taps);
    const size_t n = size_t(c.order);
    EXPECT_EQ(w[n], 0.0f);  // N + 1 values, the last 0
    EXPECT_NEAR(Sum(w, n + 1), 1.0, 1e-3);
    for (size_t k = 0; k < n; ++k) EXPECT_EQ(w[k], w[n - 1 - k]) << "tap " << k;
    ExpectLowPass(w, n + 1, c.pass, c.stop);
  }
}

TEST(Coefficients, TableChoice) {
  struct Case {
    uint32_t decimation;
    const float* table;
  } cases[] = {{0, kStageTable0}, {1, kStageTable0}, {4, kStageTable0}, {5, kStageTable1},
               {6, kStageTable0}, {9, kStageTable0}, {10, kStageTable2}, {11, kStageTable0}};
  for (const Case& c : cases) EXPECT_EQ(StageTable(c.decimation), c.table) << "decimation " << c.decimation;
  for (int32_t order : {0, 16, 18, 42, 44, 67, 69, -17}) EXPECT_EQ(FinalTable(order), nullptr) << order;
}

}  // namespace
}  // namespace tvx::test
