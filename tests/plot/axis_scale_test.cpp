// Autoscaling: ranges, steps, minor counts and decades.
#include "host/plot/axis_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tvx::plot {
namespace {

struct LinearCase {
  const char* name;
  float min, max, min_span;
  float low, high, step;
  int minor;
};

// Each case runs ScaleLinear on min, max and min_span, then checks the rounded range, the step,
// the minor count, and that the result still holds the data.
TEST(AxisScaleTest, LinearRangesEndOnMultiplesOfTheStep) {
  const LinearCase cases[] = {
      // 0.1428… rounds down to 0.1: ten divisions, so the step grows to 0.2.
      {"zero to one", 0, 1, 0, 0, 1, 0.2f, 4},
      // Widened by 1 % of 5 to 4.975 … 5.025.
      {"all equal", 5, 5, 0, 4.97f, 5.03f, 0.01f, 5},
      {"across zero", -3.2f, 7.9f, 0, -4, 8, 2, 4},
      {"all zero, no minimum", 0, 0, 0, -6e-22f, 6e-22f, 2e-22f, 4},
      {"all zero, minimum span 1", 0, 0, 1, -0.6f, 0.6f, 0.2f, 4},
      {"minimum span above the data", 1, 1.5f, 10, -4, 8, 2, 4},
      {"negative only", -9, -1, 0, -10, 0, 2, 4},
      {"exact seven steps", 0, 7, 0, 0, 7, 1, 5},
      {"eight steps grow to two", 0, 8, 0, 0, 8, 2, 4},
      {"step of five", 0, 30, 0, 0, 30, 5, 5},
      {"step of ten from five", 0, 50, 0, 0, 50, 10, 5},
      {"small currents", 1.1e-9f, 3.9e-9f, 0, 1e-9f, 4e-9f, 5e-10f, 5},
      {"large values", 1e6f, 9e6f, 0, 0, 1e7f, 2e6f, 4},
  };
  for (const LinearCase& c : cases) {
    SCOPED_TRACE(c.name);
    AxisScale a = ScaleLinear(c.min, c.max, c.min_span);
    EXPECT_FALSE(a.log);
    // The tolerance scales with the expected step, so a step of 2 allows 0.0002 and a step of
    // 5e-10 allows 5e-14. This lets the float results be checked at every magnitude in the table.
    float tolerance = std::fabs(c.step) * 1e-4f;
    EXPECT_NEAR(a.low, c.low, tolerance);
    EXPECT_NEAR(a.high, c.high, tolerance);
    EXPECT_NEAR(a.step, c.step, tolerance);
    EXPECT_EQ(a.minor, c.minor);
    // On a linear scale the data ends equal the axis ends, so the two pairs must match exactly.
    EXPECT_EQ(a.data_low, a.low);
    EXPECT_EQ(a.data_high, a.high);
    // The range holds the data with at most seven steps.
    EXPECT_LE(a.low, c.min);
    EXPECT_GE(a.high, c.max);
    // The step count is rounded before it is compared, so a quotient such as 5.9999 still counts
    // as 6. For example, -4 … 8 with step 2 gives 6 steps.
    EXPECT_LE(std::lround((a.high - a.low) / a.step), 7);
  }
}

// Here low and high are powers of ten, not values. For example, 0.002 … 0.5 expects -3 … 0, which
// spans 3 decades.
struct LogCase {
  const char* name;
  float min, max, floor;
  float low, high;
  int decades;
};

TEST(AxisScaleTest, LogarithmicRangesAreWholeDecades) {
  const LogCase cases[] = {
      {"three decades", 0.002f, 0.5f, 1e-6f, -3, 0, 3},
      {"one value", 5, 5, 1e-6f, 0, 1, 1},
      {"exact power of ten", 1, 100, 1e-6f, 0, 3, 3},
      {"raised to the floor", 1e-9f, 1e-3f, 1e-6f, -6, -2, 4},
      {"both below the floor", 1e-12f, 1e-11f, 1e-3f, -3, -2, 1},
      // The +0.0001 keeps a power of ten that lands just below itself.
      {"just below a power", 0.99999f, 0.99999f, 1e-6f, 0, 1, 1},
      {"no floor", 1e-20f, 1e20f, 0, -20, 21, 41},
  };
  for (const LogCase& c : cases) {
    SCOPED_TRACE(c.name);
    AxisScale a = ScaleLog(c.min, c.max, c.floor);
    EXPECT_TRUE(a.log);
    // Whole-decade exponents are expected, so the check uses exact equality rather than a
    // tolerance.
    EXPECT_EQ(a.low, c.low);
    EXPECT_EQ(a.high, c.high);
    EXPECT_EQ(a.decades, c.decades);
    // The data ends are 10 raised to the axis ends, so low -3 gives 0.001.
    EXPECT_FLOAT_EQ(a.data_low, std::pow(10.0f, c.low));
    EXPECT_FLOAT_EQ(a.data_high, std::pow(10.0f, c.high));
    EXPECT_EQ(a.floor, c.floor);
  }
}

// Data near the float limit must still give finite ends that enclose it. A single tiny repeated
// value must still give a positive step.
TEST(AxisScaleTest, ExtremeValuesStayFinite) {
  AxisScale a = ScaleLinear(-3.4e38f, 3.4e38f, 0);
  EXPECT_TRUE(std::isfinite(a.low));
  EXPECT_TRUE(std::isfinite(a.high));
  EXPECT_LE(a.low, -3.4e38f);
  EXPECT_GE(a.high, 3.4e38f);
  AxisScale tiny = ScaleLinear(1e-30f, 1e-30f, 0);
  EXPECT_LE(tiny.low, 1e-30f);
  EXPECT_GE(tiny.high, 1e-30f);
  EXPECT_GT(tiny.step, 0);
}

// Rows of two REAL columns and a flag byte each.
struct Rows {
  // Each record is 8 bytes, so x sits at offset 0 and y at offset 4.
  std::vector<float> values;  // x, y, x, y, …
  std::vector<uint8_t> flags;
  RowSource view() {
    return {reinterpret_cast<const char*>(values.data()), 8, uint32_t(flags.size()), flags.data()};
  }
  void Add(float x, float y, uint8_t f = 0) {
    values.push_back(x);
    values.push_back(y);
    flags.push_back(f);
  }
};

// Column x reads 1, NaN, inf, 3, and the non-finite values drop out to leave 1 … 3. Column y reads
// -2, 4, 0, -inf, which gives -2 … 4 on a linear axis. On a log axis only the positive 4 remains,
// so the range is 4 … 4.
TEST(AxisScaleTest, ColumnRangeSkipsWhatCannotBeScaled) {
  Rows rows;
  rows.Add(1, -2);
  rows.Add(NAN, 4, 0x04);  // hidden rows count
  rows.Add(INFINITY, 0);
  rows.Add(3, -INFINITY);
  auto linear_x = ColumnRange(rows.view(), 0, false);
  ASSERT_TRUE(linear_x);
  EXPECT_EQ(linear_x->min, 1);
  EXPECT_EQ(linear_x->max, 3);
  auto linear_y = ColumnRange(rows.view(), 4, false);
  ASSERT_TRUE(linear_y);
  EXPECT_EQ(linear_y->min, -2);
  EXPECT_EQ(linear_y->max, 4);
  auto log_y = ColumnRange(rows.view(), 4, true);
  ASSERT_TRUE(log_y);
  EXPECT_EQ(log_y->min, 4);
  EXPECT_EQ(log_y->max, 4);
  // A field past the record reads as nothing.
  EXPECT_FALSE(ColumnRange(rows.view(), 6, false));
}

// Column x holds only NaN, yet it must still give a non-empty range around zero. Column y holds
// only -1 and 0, so on a log axis it falls back to the one decade starting at min_value 1e-3,
// which is -3 … -2.
TEST(AxisScaleTest, AutoscaleWithoutScalableValues) {
  Rows rows;
  rows.Add(NAN, -1);
  rows.Add(NAN, 0);
  CurveAxis x{};
  x.offset = 0;
  AxisScale ax = Autoscale(rows.view(), x);
  EXPECT_LE(ax.low, 0);
  EXPECT_GE(ax.high, 0);
  EXPECT_LT(ax.low, ax.high);
  CurveAxis y{};
  y.offset = 4;
  y.scale = TVX_AXIS_LOG;
  y.min_value = 1e-3f;
  AxisScale ay = Autoscale(rows.view(), y);
  EXPECT_TRUE(ay.log);
  EXPECT_EQ(ay.low, -3);
  EXPECT_EQ(ay.high, -2);
}

}  // namespace
}  // namespace tvx::plot
