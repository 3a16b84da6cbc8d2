/*
 * Numeric helpers behind the C entry points at the end; each of those calls a tvx function or does
 * its one step inline. Rounding and logarithms clamp instead of overflowing, NaN is caught by
 * negated comparisons, and the min/max scan reads one float column through rows of a fixed stride.
 */
#include "host/script/numtext/numeric.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "tarvix/numtext.h"

namespace tvx {

int CompareReals(float a, float b) {
  // In extended precision the difference of two floats is exact.
  long double d = static_cast<long double>(a) - static_cast<long double>(b);
  // Differences within DBL_EPSILON compare equal: 1e-20 and 2e-20 are equal here, while
  // neighbouring floats near 1 still differ.
  if (d < -static_cast<long double>(DBL_EPSILON)) return -1;
  if (d > static_cast<long double>(DBL_EPSILON)) return 1;
  return 0;
}

float BoundReal(float x, float low, float high) {
  // NaN fails x >= low and returns low.
  if (!(x >= low)) return low;
  if (x > high) return high;
  return x;
}

int16_t RoundShort(double x) {
  if (x >= 32767.0) return 32767;
  // NaN gives -32768. In the default rounding mode nearbyint sends halves to even: 2.5 gives 2.
  if (!(x > -32768.0)) return -32768;
  return static_cast<int16_t>(std::nearbyint(x));
}

uint32_t RoundDword(double x) {
  // NaN, zero and negatives give 0.
  if (!(x > 0.0)) return 0;
  if (x >= 4294967295.0) return 4294967295u;
  return static_cast<uint32_t>(std::nearbyint(x));
}

double ClampedLog10(double x) {
  // Anything below the smallest normal float, including 0, negatives and NaN, gives -37; anything
  // above the largest float gives 38.
  if (!(x >= 1.1754944e-38)) return -37;
  if (x > 3.4028235e38) return 38;
  return std::log10(x);
}

// The 0.0001 puts values just under a power of ten in its decade: log10(999.99) is 2.999996, plus
// 0.0001 floors to 3.
int DecadeOf(double x) { return static_cast<int>(std::floor(ClampedLog10(std::fabs(x)) + 0.0001)); }

double PowerOfTen(int n) {
  // Literals, so that each power is the double nearest to it.
  static constexpr double kPowers[] = {
      1e-37, 1e-36, 1e-35, 1e-34, 1e-33, 1e-32, 1e-31, 1e-30, 1e-29, 1e-28, 1e-27, 1e-26, 1e-25,
      1e-24, 1e-23, 1e-22, 1e-21, 1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12,
      1e-11, 1e-10, 1e-9,  1e-8,  1e-7,  1e-6,  1e-5,  1e-4,  1e-3,  1e-2,  1e-1,  1e0,   1e1,
      1e2,   1e3,   1e4,   1e5,   1e6,   1e7,   1e8,   1e9,   1e10,  1e11,  1e12,  1e13,  1e14,
      1e15,  1e16,  1e17,  1e18,  1e19,  1e20,  1e21,  1e22,  1e23,  1e24,  1e25,  1e26,  1e27,
      1e28,  1e29,  1e30,  1e31,  1e32,  1e33,  1e34,  1e35,  1e36,  1e37,  1e38};
  static_assert(sizeof kPowers / sizeof kPowers[0] == 38 + 37 + 1);
  // Out-of-range n is clamped to the table's ends.
  n = n < -37 ? -37 : n > 38 ? 38 : n;
  return kPowers[n + 37];
}

bool ColumnMinMax(const void* rows, uint16_t row_size, uint16_t column_offset, uint16_t first, uint16_t end,
                  bool absolute, MinMax& out) {
  // An empty range leaves out unchanged.
  if (first >= end) return false;
  const char* p = static_cast<const char*>(rows) + size_t(first) * row_size + column_offset;
  auto read = [&] {
    float v;
    std::memcpy(&v, p, sizeof v);  // rows need not align their columns
    p += row_size;
    return absolute ? std::fabs(v) : v;
  };
  // The first row seeds both min and max, so no sentinel is needed.
  out.min = out.max = read();
  for (unsigned i = first + 1u; i < end; ++i) {
    float v = read();
    if (v < out.min) out.min = v;
    if (v > out.max) out.max = v;
  }
  return true;
}

}  // namespace tvx

extern "C" int CompareReal(float a, float b) { return tvx::CompareReals(a, b); }
extern "C" float Rabs(float x) { return std::fabs(x); }
extern "C" float RabsBound(float x, float minimum) {
  float a = std::fabs(x);
  // NaN fails the comparison and gives minimum.
  return a > minimum ? a : minimum;
}
extern "C" float Bound(float x, float low, float high) { return tvx::BoundReal(x, low, high); }
extern "C" int16_t Round(double x) { return tvx::RoundShort(x); }
extern "C" uint32_t DWRound(double x) { return tvx::RoundDword(x); }
extern "C" double Log10(double x) { return tvx::ClampedLog10(x); }
extern "C" double AbsLog10(double x) { return tvx::ClampedLog10(std::fabs(x)); }
extern "C" int NumExp(double x) { return tvx::DecadeOf(x); }
extern "C" double Decade(int n) { return tvx::PowerOfTen(n); }

extern "C" void FindMinMax(const void* rows, uint16_t row_size, uint16_t column_offset, uint16_t first,
                           uint16_t end, float* minimum, float* maximum) {
  tvx::MinMax m;
  // With null rows or an empty range, *minimum and *maximum keep their values.
  if (!rows || !tvx::ColumnMinMax(rows, row_size, column_offset, first, end, false, m)) return;
  if (minimum) *minimum = m.min;
  if (maximum) *maximum = m.max;
}

extern "C" void FindAbsMinMax(const void* rows, uint16_t row_size, uint16_t column_offset, uint16_t first,
                              uint16_t end, float* minimum, float* maximum) {
  tvx::MinMax m;
  if (!rows || !tvx::ColumnMinMax(rows, row_size, column_offset, first, end, true, m)) return;
  if (minimum) *minimum = m.min;
  if (maximum) *maximum = m.max;
}
