/*
 * Tests numeric helpers: real comparison with a tolerance, clamping, saturating rounding, and
 * decimal logarithms and powers held to a fixed range. Also covers min and max scans over a float
 * column inside packed rows, and ASCII lowercasing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "tarvix/numtext.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(CompareReal, ToleranceIsFarBelowSinglePrecision) {
  struct Row {
    float a, b;
    int expected;
  };
  // 1e-20 against zero counts as equal but 1e-15 does not, and adjacent floats near 1 still
  // compare unequal.
  static const Row rows[] = {
      {1.0f, 1.0000001f, -1}, {1.0000001f, 1.0f, 1}, {1.0f, 1.0f, 0},
      {1e-20f, 0.0f, 0},      {0.0f, 1e-15f, -1},    {-0.0f, 0.0f, 0},
      {-3.0f, 2.0f, -1},      {3e38f, -3e38f, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.a << " vs " << r.b);
    EXPECT_EQ(CompareReal(r.a, r.b), r.expected);
  }
}

TEST(Clamping, BoundAndAbsolute) {
  EXPECT_EQ(Bound(5, 0, 10), 5);
  EXPECT_EQ(Bound(-1, 0, 10), 0);
  EXPECT_EQ(Bound(11, 0, 10), 10);
  // A NaN is bound to the low end. RabsBound raises the absolute value to its second argument when
  // smaller, so 0.5 with 1 gives 1.
  EXPECT_EQ(Bound(std::nanf(""), 0, 10), 0);
  EXPECT_EQ(Rabs(-2.5f), 2.5f);
  EXPECT_EQ(RabsBound(-3, 1), 3);
  EXPECT_EQ(RabsBound(0.5f, 1), 1);
}

TEST(Rounding, ToNearestEvenWithinTheRange) {
  struct Row {
    double x;
    int16_t round;
    uint32_t dword;
  };
  // Round saturates into int16 and DWRound into uint32, both rounding ties to even. DWRound sends
  // negatives and NaN to 0, while Round sends NaN to -32768.
  static const Row rows[] = {
      {40000, 32767, 40000},
      {-40000, -32768, 0},
      {-3, -3, 0},
      {2.5, 2, 2},
      {3.5, 4, 4},
      {-2.5, -2, 0},
      {0.5, 0, 0},
      {1.5, 2, 2},
      {32766.6, 32767, 32767},
      {-32767.6, -32768, 0},
      {5e9, 32767, 4294967295u},
      {4294967294.4, 32767, 4294967294u},
      {kNaN, -32768, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.x);
    EXPECT_EQ(Round(r.x), r.round);
    EXPECT_EQ(DWRound(r.x), r.dword);
  }
}

TEST(Decades, LogarithmsAndPowers) {
  struct Row {
    double x;
    double log10;
    int numexp;
  };
  // Log10 is held to -37..38, and zero, negatives and NaN give -37. NumExp uses the absolute
  // value, and 999.99995 counts as decade 3 even though its log10 is just below 3.
  static const Row rows[] = {
      {0, -37, -37},     {-5, -37, 0},        {1e-39, -37, -37},          {kNaN, -37, -37},
      {100, 2, 2},       {1e39, 38, 38},      {INFINITY, 38, 38},         {1, 0, 0},
      {0.01, -2, -2},    {999.99995, std::log10(999.99995), 3},          {0.99, std::log10(0.99), -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.x);
    EXPECT_DOUBLE_EQ(Log10(r.x), r.log10);
    EXPECT_EQ(NumExp(r.x), r.numexp);
  }
  EXPECT_EQ(NumExp(-1234), 3);
  EXPECT_EQ(AbsLog10(-100), 2);

  EXPECT_EQ(Decade(0), 1.0);
  EXPECT_EQ(Decade(3), 1000.0);
  EXPECT_EQ(Decade(-3), 0.001);
  EXPECT_EQ(Decade(22), 1e22);
  EXPECT_EQ(Decade(100), 1e38);
  EXPECT_EQ(Decade(-100), 1e-37);
}

// Rows of 10 bytes with the column at offset 2: the floats are not aligned.
class ColumnScan : public testing::Test {
 protected:
  void SetUp() override {
    const float values[] = {5, -7, 3, 9, -1};
    // memcpy places each float at offset 2 of its 10-byte row, where a direct float store would be
    // misaligned.
    for (int i = 0; i < 5; ++i) std::memcpy(rows_ + i * 10 + 2, &values[i], sizeof(float));
  }
  unsigned char rows_[50] = {};
};

TEST_F(ColumnScan, MinimumAndMaximum) {
  struct Row {
    uint16_t first, end;
    float min, max, abs_min, abs_max;
  };
  // Ranges run from first up to but not including end, so 1..3 covers -7 and 3, giving an absolute
  // min of 3 and max of 7.
  static const Row rows[] = {
      {0, 5, -7, 9, 1, 9},
      {1, 3, -7, 3, 3, 7},
      {4, 5, -1, -1, 1, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.first << ".." << r.end);
    float lo = 0, hi = 0;
    FindMinMax(rows_, 10, 2, r.first, r.end, &lo, &hi);
    EXPECT_EQ(lo, r.min);
    EXPECT_EQ(hi, r.max);
    FindAbsMinMax(rows_, 10, 2, r.first, r.end, &lo, &hi);
    EXPECT_EQ(lo, r.abs_min);
    EXPECT_EQ(hi, r.abs_max);
  }
}

TEST_F(ColumnScan, EmptyRangeStoresNothing) {
  float lo = 42, hi = 43;
  FindMinMax(rows_, 10, 2, 3, 3, &lo, &hi);
  FindAbsMinMax(rows_, 10, 2, 4, 2, &lo, &hi);
  EXPECT_EQ(lo, 42);
  EXPECT_EQ(hi, 43);
}

TEST(Lstrlower, OnlyAsciiCapitals) {
  char text[] = "AbC\xC4z 9";
  // Lowercasing happens in place and returns the same pointer; only A to Z change.
  EXPECT_EQ(lstrlower(text), text);
  EXPECT_STREQ(text, "abc\xC4z 9");
}

}  // namespace
