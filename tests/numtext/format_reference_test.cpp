// The formatter's digits against a slow reference built on the exact decimal
// expansion of each double (schoolbook big-number arithmetic on strings).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tarvix/numtext.h"

namespace {

// Exact decimal digits of a positive finite double, and the power of ten of
// the first one.
struct Exact {
  std::string digits;
  int decade;
};

// Little-endian base-1e9 limbs.
using Big = std::vector<uint32_t>;

void MultiplySmall(Big& b, uint32_t m) {
  uint64_t carry = 0;
  for (uint32_t& limb : b) {
    uint64_t v = uint64_t(limb) * m + carry;
    limb = uint32_t(v % 1000000000);
    carry = v / 1000000000;
  }
  while (carry) {
    b.push_back(uint32_t(carry % 1000000000));
    carry /= 1000000000;
  }
}

std::string ToDecimal(const Big& b) {
  std::string s = std::to_string(b.back());
  for (size_t i = b.size() - 1; i-- > 0;) {
    std::string limb = std::to_string(b[i]);
    s += std::string(9 - limb.size(), '0') + limb;
  }
  return s;
}

Exact ExactDigits(double v) {
  int e;
  double m = std::frexp(v, &e);  // v = m * 2^e, m in [0.5, 1)
  uint64_t mantissa = uint64_t(std::ldexp(m, 53));
  e -= 53;
  Big b{uint32_t(mantissa % 1000000000), uint32_t(mantissa / 1000000000 % 1000000000),
        uint32_t(mantissa / 1000000000000000000ull)};
  while (b.size() > 1 && b.back() == 0) b.pop_back();
  int point = 0;  // value = b * 10^point
  for (; e > 0; --e) MultiplySmall(b, 2);
  for (; e < 0; ++e, --point) MultiplySmall(b, 5);  // 2^-1 = 5 * 10^-1
  std::string s = ToDecimal(b);
  int decade = int(s.size()) - 1 + point;
  while (s.size() > 1 && s.back() == '0') s.pop_back();
  return {s, decade};
}

// Adds one unit at the last digit; returns true when a new leading 1 appeared.
bool Increment(std::string& s) {
  for (size_t i = s.size(); i-- > 0;) {
    if (s[i] != '9') {
      ++s[i];
      return false;
    }
    s[i] = '0';
  }
  s.insert(s.begin(), '1');
  s.pop_back();
  return true;
}

// Rounds x to n significant digits, ties to even or ties up.
void RoundDigits(Exact& x, int n, bool ties_up) {
  if (int(x.digits.size()) <= n) return;
  if (n <= 0) {  // only a carry into the place above the first digit survives
    bool up = n == 0 && x.digits[0] >= '5' && (ties_up || x.digits.find_first_not_of('0', 1) != std::string::npos ||
                                               x.digits[0] > '5');
    x.digits = up ? "1" : "0";
    x.decade = up ? x.decade + 1 : 0;
    return;
  }
  char next = x.digits[size_t(n)];
  bool rest = x.digits.find_first_not_of('0', size_t(n) + 1) != std::string::npos;
  x.digits.resize(size_t(n));
  bool up = next > '5' || (next == '5' && (ties_up || rest || (x.digits.back() - '0') % 2 == 1));
  if (up && Increment(x.digits)) ++x.decade;
}

char DigitAt(const Exact& x, int place) {
  int i = x.decade - place;
  return i >= 0 && i < int(x.digits.size()) ? x.digits[size_t(i)] : '0';
}

std::string ThreeDigits(int e) {
  std::string s = std::to_string(std::abs(e));
  return (e < 0 ? "-" : "+") + std::string(3 - s.size(), '0') + s;
}

std::string ReferenceE(double v, int precision) {
  Exact x = ExactDigits(v);
  RoundDigits(x, 16, false);
  RoundDigits(x, precision + 1, true);
  std::string s(1, x.digits[0]);
  if (precision) s += '.';
  for (int p = 1; p <= precision; ++p) s += DigitAt(x, x.decade - p);
  return s + "e" + ThreeDigits(x.decade);
}

std::string ReferenceF(double v, int precision) {
  Exact x = ExactDigits(v);
  RoundDigits(x, 16, false);
  RoundDigits(x, x.decade + 1 + precision, true);
  std::string s;
  for (int p = std::max(x.decade, 0); p >= 0; --p) s += DigitAt(x, p);
  if (precision) s += '.';
  for (int p = 1; p <= precision; ++p) s += DigitAt(x, -p);
  return s;
}

TEST(LsprintfReference, ExactCasesOfTheReference) {
  EXPECT_EQ(ReferenceE(12345, 3), "1.235e+004");
  EXPECT_EQ(ReferenceE(0.1, 20), "1.00000000000000000000e-001");
  EXPECT_EQ(ReferenceF(0.005, 2), "0.01");
  EXPECT_EQ(ReferenceF(0.004, 2), "0.00");
  EXPECT_EQ(ReferenceF(9.96, 1), "10.0");
}

TEST(LsprintfReference, RandomDoublesMatchTheExactExpansion) {
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> decade(-30, 30);
  std::uniform_int_distribution<int> precision(0, 22);  // past the 16 digits held, too
  std::uniform_int_distribution<int> short_digits(1, 16);
  for (int i = 0; i < 4000; ++i) {
    double v = mantissa(random) * std::pow(10.0, decade(random));
    if (i % 2) {  // a value written with few digits: decimal ties are common
      char text[40];
      std::snprintf(text, sizeof text, "%.*e", short_digits(random) - 1, v);
      v = std::strtod(text, nullptr);
    }
    int p = precision(random);
    char out[512];
    SCOPED_TRACE(testing::Message() << std::hexfloat << v << " precision " << p);
    lsprintf(out, sizeof out, "%$.*e", p, v);
    ASSERT_EQ(out, ReferenceE(v, p));
    lsprintf(out, sizeof out, "%$.*f", p, v);
    ASSERT_EQ(out, ReferenceF(v, p));
  }
}

}  // namespace
