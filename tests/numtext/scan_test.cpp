/*
 * Checks latol, latoi and latof, which read a number from the start of a text, and lsscanf, the
 * formatted reader, against tables of text and expected results. RegionalGuard swaps the
 * process-wide regional record for one test, so the comma cases leave the default in place for
 * later tests. latof is also matched against strtod on random text from a fixed seed, so a failure
 * recurs on each run.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "host/script/numtext/regional.h"
#include "tarvix/numtext.h"

namespace {

// Restores the saved regional record on destruction, even when a failed ASSERT leaves the test
// early.
class RegionalGuard {
 public:
  explicit RegionalGuard(char decimal) : saved_(tvx::GetRegional()) {
    tvx::Regional r = saved_;
    r.decimal = decimal;
    tvx::SetRegional(r);
  }
  ~RegionalGuard() { tvx::SetRegional(saved_); }

 private:
  tvx::Regional saved_;
};

TEST(Latol, ReadsLeadingDigits) {
  struct Row {
    const char* text;
    int32_t expected;
  };
  // Only spaces and tabs are skipped, a plus is refused, and digits accumulate in 32 bits:
  // 2147483648 wraps to INT32_MIN and 4294967296, which is 2^32, wraps to 0.
  static const Row rows[] = {
      {" \t-12abc", -12},
      {"+5", 0},
      {"", 0},
      {"abc", 0},
      {"- 5", 0},
      {"\n5", 0},
      {"007", 7},
      {"2147483647", 2147483647},
      {"2147483648", INT32_MIN},  // no overflow check: wraps in 32 bits
      {"4294967296", 0},
      {"-2147483648", INT32_MIN},
      {"12.9", 12},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(latol(r.text), r.expected);
    EXPECT_EQ(latoi(r.text), r.expected);
  }
}

TEST(Latof, ReadsNumbers) {
  struct Row {
    const char* text;
    double expected;
  };
  // Here a plus is taken, even after a minus, and a bare exponent letter or sign counts as no
  // exponent. In the long fraction the digits give 1e-50 and the exponent 40 lifts that exactly to
  // 1e-10.
  static const Row rows[] = {
      {"1.5", 1.5},
      {"  \t-2.25e3xyz", -2250},
      {"-+5", -5},
      {"+5", 5},
      {".5", 0.5},
      {"5.", 5},
      {"1e", 1},
      {"1e+", 1},
      {"2E-2", 0.02},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"0.3", 0.3},
      {"1e-50", 1e-50},
      {"1e-600", 0},
      {"000000000000000000000000000001.5", 1.5},
      {"123456789012345678901234567890", 1.2345678901234568e29},
      {"0.1234567890123456789012345678901234567890123", 0.12345678901234568},
      {"0.00000000000000000000000000000000000000000000000001e40", 1e-10},
      // An exponent clamps the magnitude to the largest REAL; digits alone
      // do not, so that the tokenizer can report them out of bounds.
      {"1e39", FLT_MAX},
      {"-1e39", -FLT_MAX},
      {"5e38", FLT_MAX},
      {"1e600", FLT_MAX},
      {"1e99999999999999999999", FLT_MAX},
      {"1000000000000000000000000000000000000000", 1e39},
      {"3.4028235e38", FLT_MAX},
      {"1e0", 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    // A second argument of 1 reads a point as decimal character whatever the regional setting.
    EXPECT_EQ(latof(r.text, 1), r.expected);
  }
  // Digits alone never clamp, so four hundred nines, past even a double, give infinity.
  EXPECT_TRUE(std::isinf(latof(std::string(400, '9').c_str(), 1)));
}

TEST(Latof, DecimalCharacter) {
  EXPECT_EQ(latof("1,5", 1), 1);
  EXPECT_EQ(latof("1,5", 0), 1);  // the default regional character is a point
  RegionalGuard comma(',');
  EXPECT_EQ(latof("1,5", 0), 1.5);
  EXPECT_EQ(latof("1.5", 0), 1);
  EXPECT_EQ(latof("1.5", 1), 1.5);
}

// Correct rounding, checked against the C library's strtod on random text.
TEST(Latof, MatchesStrtodOnRandomText) {
  std::mt19937_64 random(7);
  std::uniform_int_distribution<int> digit(0, 9), length(1, 30), exponent(-40, 38);
  for (int i = 0; i < 5000; ++i) {
    std::string text;
    int n = length(random);
    for (int k = 0; k < n; ++k) text += char('0' + digit(random));
    // Taken modulo the length, the point lands anywhere up to just before the last digit; a
    // one-digit text always gets it in front.
    text.insert(size_t(digit(random)) % text.size(), ".");
    if (i % 3) text += "e" + std::to_string(exponent(random));
    double expected = std::strtod(text.c_str(), nullptr);
    // Clamped texts are left out: latof gives FLT_MAX for them and strtod does not.
    if (expected > FLT_MAX) continue;
    SCOPED_TRACE(text);
    ASSERT_EQ(latof(text.c_str(), 1), expected);
  }
}

TEST(Lsscanf, Conversions) {
  {
    float f = 0;
    char c = 0;
    EXPECT_EQ(lsscanf("3.5 x", "%f %c", &f, &c), 2);
    EXPECT_EQ(f, 3.5f);
    EXPECT_EQ(c, 'x');
  }
  {
    int32_t a = 0, b = 0;
    EXPECT_EQ(lsscanf("12,-34", "%d,%d", &a, &b), 2);
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, -34);
    // Width 3 ends the first field after "123", so %ld starts at "45".
    EXPECT_EQ(lsscanf("12345", "%3d%ld", &a, &b), 2);
    EXPECT_EQ(a, 123);
    EXPECT_EQ(b, 45);
    EXPECT_EQ(lsscanf("1 2", "%*d %d", &a), 1);
    EXPECT_EQ(a, 2);
  }
  {
    uint32_t u = 0, x = 0, o = 0, x2 = 0;
    EXPECT_EQ(lsscanf("-5 ff 777 0x1F", "%u %x %o %x", &u, &x, &o, &x2), 4);
    // %u wraps a minus: -5 becomes 2^32 - 5 = 4294967291; %x reads with or without 0x, and octal
    // 777 is 511.
    EXPECT_EQ(u, 4294967291u);
    EXPECT_EQ(x, 255u);
    EXPECT_EQ(o, 511u);
    EXPECT_EQ(x2, 31u);
  }
  {
    int16_t h = 0;
    EXPECT_EQ(lsscanf("70000", "%hd", &h), 1);
    EXPECT_EQ(h, int16_t(70000 - 65536));
  }
  {
    double d = 0;
    float f = 0;
    EXPECT_EQ(lsscanf("1e-50 1.2345", "%lf %4f", &d, &f), 2);
    EXPECT_EQ(d, 1e-50);
    EXPECT_EQ(f, 1.23f);
    // Unlike latof, a float target gets FLT_MAX from digits alone as well as from an exponent.
    EXPECT_EQ(lsscanf("1e39", "%f", &f), 1);
    EXPECT_EQ(f, FLT_MAX);
    EXPECT_EQ(lsscanf(std::string(50, '9').c_str(), "%f", &f), 1);  // no infinity in a REAL
    EXPECT_EQ(f, FLT_MAX);
  }
  {
    int32_t v = 0;
    EXPECT_EQ(lsscanf("%5", "%%%d", &v), 1);
    EXPECT_EQ(v, 5);
    EXPECT_EQ(lsscanf("  7", "  %d", &v), 1);
    EXPECT_EQ(v, 7);
  }
}

TEST(Lsscanf, TextConversions) {
  char word[6] = "#####", rest[16];
  EXPECT_EQ(lsscanf("hello world", "%5s %15s", word, rest), 2);
  EXPECT_STREQ(word, "hello");
  EXPECT_STREQ(rest, "world");
  EXPECT_EQ(lsscanf("abcdefgh", "%3s%5s", word, rest), 2);
  EXPECT_STREQ(word, "abc");
  EXPECT_STREQ(rest, "defgh");

  char name[8];
  int32_t n = 0;
  EXPECT_EQ(lsscanf("name,5", "%7[^,],%d", name, &n), 2);
  EXPECT_STREQ(name, "name");
  EXPECT_EQ(n, 5);
  EXPECT_EQ(lsscanf("abc123", "%7[a-z]%d", name, &n), 2);
  EXPECT_STREQ(name, "abc");
  EXPECT_EQ(n, 123);
  // A ] right after [ belongs to the set rather than closing it.
  EXPECT_EQ(lsscanf("]]x", "%7[]]", name), 1);
  EXPECT_STREQ(name, "]]");
  EXPECT_EQ(lsscanf("a-b+c", "%7[-+ab]", name), 1);
  EXPECT_STREQ(name, "a-b+");
  EXPECT_EQ(lsscanf(" x", "%7[x]", name), 0);  // [ skips no white space

  char three[4] = "###";
  EXPECT_EQ(lsscanf("abcd", "%3c", three), 1);
  EXPECT_STREQ(three, "abc");
  EXPECT_EQ(lsscanf("ab", "%3c", three), 0);
}

// A field without a width would have no bound on what it stores.
TEST(Lsscanf, TextWithoutWidthStoresNothing) {
  char buffer[4] = "###";
  int32_t n = 0;
  // A %s without a width fails the scan at that field, so 0 is returned and the %d after it is
  // never reached.
  EXPECT_EQ(lsscanf("overflowing 5", "%s %d", buffer, &n), 0);
  EXPECT_STREQ(buffer, "###");
  EXPECT_EQ(lsscanf("abc", "%[a-z]", buffer), 0);
  EXPECT_STREQ(buffer, "###");
  EXPECT_EQ(lsscanf("overflowing 5", "%*s %d", &n), 1);
  EXPECT_EQ(n, 5);
}

TEST(Lsscanf, ResultWhenScanningStops) {
  struct Row {
    const char* input;
    const char* format;
    int expected;
  };
  // -1 when the input runs out before the first conversion, even behind a literal; 0 when a
  // literal or conversion fails, as with %q, an unclosed set or a lone sign or point; otherwise
  // the count stored before scanning stopped.
  static const Row rows[] = {
      {"", "%d", -1},
      {"   ", "%d", -1},
      {"", "x%d", -1},
      {"abc", "%d", 0},
      {"y5", "x%d", 0},
      {"5", "%d %d", 1},
      {"5 x", "%d %d", 1},
      {"5", "%q", 0},
      {"abc", "%5[abc", 0},
      {"-", "%d", 0},
      {".", "%f", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.input) + " / " + r.format);
    int32_t a = 0, b = 0;
    EXPECT_EQ(lsscanf(r.input, r.format, &a, &b), r.expected);
  }
}

TEST(Lsscanf, DecimalCharacter) {
  RegionalGuard comma(',');
  float a = 0, b = 0;
  // Under the comma guard %f reads a comma and %$f a point; plain %f then stops at a point.
  EXPECT_EQ(lsscanf("1,5 2.5", "%f %$f", &a, &b), 2);
  EXPECT_EQ(a, 1.5f);
  EXPECT_EQ(b, 2.5f);
  EXPECT_EQ(lsscanf("2.5", "%f", &a), 1);
  EXPECT_EQ(a, 2.0f);
}

}  // namespace
