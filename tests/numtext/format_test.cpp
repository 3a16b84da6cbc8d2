/*
 * Checks lsprintf, a bounded printf-style formatter, against both the text it writes and the
 * length it returns. Also checks FormatArgs, which reads its values from a typed list instead of C
 * varargs. Arg and Call route one value of the right C type into the variadic call, Check runs a
 * table of cases, and RegionalGuard swaps the regional decimal for one test. The returned length
 * is that of the text actually written. -1 marks an unknown conversion, or in FormatArgs a missing
 * or mismatched argument, and a size of zero writes nothing.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "host/script/numtext/number_format.h"
#include "host/script/numtext/regional.h"
#include "tarvix/numtext.h"

namespace {

// One argument of any type the formatter takes, passed through the C
// variadic entry point.
struct Arg {
  // Kind picks the C type Call passes. None passes no argument, for formats that read none or stop
  // before reading one.
  enum Kind { None, Int, Uint, Real, Text } kind = None;
  long long i = 0;
  double r = 0;
  const char* s = nullptr;
};
// Values are stored as long long, but Call narrows Int to int and Uint to unsigned, so I(INT_MIN)
// reaches %d as a 32-bit int.
Arg I(long long v) { return {Arg::Int, v}; }
Arg U(unsigned v) { return {Arg::Uint, v}; }
Arg R(double v) { return {Arg::Real, 0, v}; }
Arg S(const char* v) { return {Arg::Text, 0, 0, v}; }

int Call(char* out, size_t size, const char* format, Arg a) {
  switch (a.kind) {
    case Arg::Int: return lsprintf(out, size, format, int(a.i));
    case Arg::Uint: return lsprintf(out, size, format, unsigned(a.i));
    case Arg::Real: return lsprintf(out, size, format, a.r);
    case Arg::Text: return lsprintf(out, size, format, a.s);
    case Arg::None: break;
  }
  return lsprintf(out, size, format);
}

struct Case {
  const char* format;
  Arg arg;
  const char* expected;
};

// The 256-byte buffer is larger than any expected text, so these tables never cut output. The
// returned length must equal the expected text's length.
void Check(const Case* cases, size_t n) {
  for (size_t k = 0; k < n; ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(std::string(c.format) + " -> " + c.expected);
    char out[256];
    int length = Call(out, sizeof out, c.format, c.arg);
    EXPECT_STREQ(out, c.expected);
    EXPECT_EQ(length, int(std::strlen(c.expected)));
  }
}

class RegionalGuard {
 public:
  explicit RegionalGuard(char decimal) : saved_(tvx::GetRegional()) {
    tvx::Regional r = saved_;
    r.decimal = decimal;
    tvx::SetRegional(r);
  }
  // The destructor also runs when a failed ASSERT returns from the test early, so later tests
  // still see the saved decimal.
  ~RegionalGuard() { tvx::SetRegional(saved_); }

 private:
  tvx::Regional saved_;
};

TEST(Lsprintf, IntegerAndTextConversions) {
  // Some rows differ from the C library. A '-' flag does not cancel '0', so %-05d of 42 gives
  // 00042, and a precision does not stop zero padding either. The '+' flag is ignored by %u, and a
  // null string prints (null).
  static const Case cases[] = {
      {"%d", I(-42), "-42"},
      {"%ld", I(123), "123"},
      {"%d", I(INT_MIN), "-2147483648"},
      {"%5d|", I(42), "   42|"},
      {"%-5d|", I(42), "42   |"},
      {"%05d", I(42), "00042"},
      {"%05d", I(-42), "-0042"},
      {"%+05d", I(42), "+0042"},
      {"%-05d|", I(42), "00042|"},
      {"%-06d|", I(-42), "-00042|"},
      {"%-#06x|", U(255), "0x00ff|"},
      {"%-05.3d|", I(7), "00007|"},
      {"%+d", I(5), "+5"},
      {"% d", I(5), " 5"},
      {"%+d", I(-5), "-5"},
      {"%.3d", I(7), "007"},
      {"%6.3d|", I(-7), "  -007|"},
      {"%u", U(4294967295u), "4294967295"},
      {"%+u", U(7), "7"},
      {"%o", U(8), "10"},
      {"%#o", U(8), "010"},
      {"%#o", U(0), "0"},
      {"%x", U(255), "ff"},
      {"%X", U(255), "FF"},
      {"%#x", U(255), "0xff"},
      {"%#X", U(48879), "0XBEEF"},
      {"%#08x", U(255), "0x0000ff"},
      {"0x%lX", U(0xDEADBEEF), "0xDEADBEEF"},
      {"%c", I('A'), "A"},
      {"%3c|", I('A'), "  A|"},
      {"%-3c|", I('A'), "A  |"},
      {"%s", S("abc"), "abc"},
      {"%.2s", S("abc"), "ab"},
      {"%5s|", S("abc"), "  abc|"},
      {"%-5s|", S("abc"), "abc  |"},
      {"%s", S(nullptr), "(null)"},
      {"100%%", Arg{}, "100%"},
      {"plain text", Arg{}, "plain text"},
  };
  Check(cases, std::size(cases));
}

TEST(Lsprintf, FloatingConversions) {
  // Exponents are written with three digits. Negative zero prints without its sign, while a small
  // negative value rounded to zero keeps it. A bare '.' precision means the default 6 places, and
  // zero padding is not applied to floats. Infinity and NaN follow the case of the conversion
  // letter, and places past the sixteenth significant digit print as zeros.
  static const Case cases[] = {
      {"%E", R(0), "0.000000E+000"},
      {"%.3E", R(12345), "1.235E+004"},
      {"%e", R(1.5), "1.500000e+000"},
      {"%e", R(-1.5e-7), "-1.500000e-007"},
      {"%.0e", R(12345), "1e+004"},
      {"%#.0e", R(12345), "1.e+004"},
      {"%e", R(1e-300), "1.000000e-300"},
      {"%e", R(DBL_MAX), "1.797693e+308"},
      {"%e", R(5e-324), "4.940656e-324"},
      {"%f", R(0), "0.000000"},
      {"%f", R(1.5), "1.500000"},
      {"%f", R(-0.0), "0.000000"},
      {"%.2f", R(-0.001), "-0.00"},
      {"%.0f", R(3), "3"},
      {"%#.0f", R(3), "3."},
      {"%f", R(1e20), "100000000000000000000.000000"},
      {"%.0f", R(1.2345678901234567e20), "123456789012345700000"},
      {"%.20f", R(0.1), "0.10000000000000000000"},
      // Sixteen significant digits at most; the places asked beyond them are zeros.
      {"%.17f", R(1.0 / 3), "0.33333333333333330"},
      {"%.18f", R(2.0 / 3), "0.666666666666666600"},
      {"%.16e", R(1.0 / 3), "3.3333333333333330e-001"},
      {"%.20e", R(1.0 / 3), "3.33333333333333300000e-001"},
      {"%#.18G", R(2.0 / 3), "0.666666666666666600"},
      {"%.17G", R(0.1), "0.1"},
      {"%.20f", R(std::nextafter(1.0, 0.0)), "0.99999999999999990000"},  // ...9998889: the 16th rounds up
      {"%.f", R(1.5), "1.500000"},
      {"%10.3f|", R(3.14159), "     3.142|"},
      {"%-10.3f|", R(3.14159), "3.142     |"},
      {"%+.2f", R(1), "+1.00"},
      {"% .2f", R(1), " 1.00"},
      {"%010.2f|", R(1.5), "      1.50|"},
      {"%G", R(0.000123456), "0.000123"},
      {"%G", R(1234.56789), "1234.57"},
      {"%G", R(1234567), "1.23457E+006"},
      {"%G", R(1e10), "1E+010"},
      {"%g", R(1e10), "1e+010"},
      {"%G", R(0), "0"},
      {"%G", R(-1.5), "-1.5"},
      {"%G", R(100000), "100000"},
      {"%G", R(1e6), "1E+006"},
      {"%G", R(0.0001), "0.0001"},
      {"%G", R(0.00001), "1E-005"},
      {"%#G", R(1.5), "1.50000"},
      {"%#G", R(1e10), "1.00000E+010"},
      {"%.0G", R(1234), "1E+003"},
      {"%.3G", R(0.5), "0.5"},
      {"%f", R(INFINITY), "inf"},
      {"%E", R(-INFINITY), "-INF"},
      {"%+G", R(INFINITY), "+INF"},
      {"%G", R(NAN), "NAN"},
      {"%5.1f|", R(INFINITY), "  inf|"},
  };
  Check(cases, std::size(cases));
}

// Digits round half up at the requested place, after the value has been
// taken to 16 significant digits; a carry can reach the leading digit.
TEST(Lsprintf, RoundingCarries) {
  // Worked case: 1.005 is stored slightly below 1.005, but taken to 16 significant digits it reads
  // 1.005000000000000, so %.2f rounds up to 1.01. Ties go up, not to even, so 2.5 gives 3. A carry
  // can add a digit, as 9.96 at one place becomes 10.0.
  static const Case cases[] = {
      {"%.0f", R(0.5), "1"},
      {"%.0f", R(2.5), "3"},
      {"%.1f", R(0.25), "0.3"},
      {"%.1f", R(0.15), "0.2"},
      {"%.2f", R(1.005), "1.01"},
      {"%.2f", R(0.004), "0.00"},
      {"%.2f", R(0.005), "0.01"},
      {"%.2f", R(0.0001), "0.00"},
      {"%.1f", R(9.96), "10.0"},
      {"%.1f", R(-9.96), "-10.0"},
      {"%.2e", R(9.996), "1.00e+001"},
      {"%.2E", R(9.996e-10), "1.00E-009"},
      {"%G", R(double(0.00001f)), "1E-005"},
      {"%G", R(9.9999996), "10"},
      {"%G", R(0.000099999996), "1E-004"},
      {"%G", R(999999.5), "1000000"},
      {"%G", R(double(0.1f)), "0.1"},
      {"%G", R(double(3.3f)), "3.3"},
      {"%.15e", R(0.1), "1.000000000000000e-001"},
      {"%.16e", R(0.1), "1.0000000000000000e-001"},
      {"%.17e", R(2.0 / 3), "6.66666666666666600e-001"},
  };
  Check(cases, std::size(cases));
}

TEST(Lsprintf, StarWidthAndPrecision) {
  char out[64];
  EXPECT_EQ(lsprintf(out, sizeof out, "%*d|", 5, 42), 6);
  EXPECT_STREQ(out, "   42|");
  // A negative star width left-justifies, so 42 in -5 gives 42 followed by three spaces.
  lsprintf(out, sizeof out, "%*d|", -5, 42);
  EXPECT_STREQ(out, "42   |");
  lsprintf(out, sizeof out, "%.*f", 2, 3.14159);
  EXPECT_STREQ(out, "3.14");
  // A negative star precision counts as none, giving the default six places.
  lsprintf(out, sizeof out, "%.*f", -1, 3.14159);
  EXPECT_STREQ(out, "3.141590");
  lsprintf(out, sizeof out, "%-*.*s|", 6, 2, "abcdef");
  EXPECT_STREQ(out, "ab    |");
}

TEST(Lsprintf, SeveralArguments) {
  char out[128];
  // The $ flag works on integer and float conversions alike and mixes with other flags. The
  // returned length covers the whole joined text.
  int n = lsprintf(out, sizeof out, "%s\t%$ld\t%$#.6E\t%c%%", "VF", 12, 1.5, 'x');
  EXPECT_STREQ(out, "VF\t12\t1.500000E+000\tx%");
  EXPECT_EQ(n, int(std::strlen(out)));
}

TEST(Lsprintf, RegionalDecimalCharacter) {
  // Only floating conversions without $ use the comma, including the bare decimal kept by %#.0f.
  // %d is untouched.
  RegionalGuard comma(',');
  static const Case cases[] = {
      {"%G", R(1.5), "1,5"},
      {"%$G", R(1.5), "1.5"},
      {"%.2f", R(3.14159), "3,14"},
      {"%-$8.2f|", R(3.14159), "3.14    |"},
      {"%E", R(0), "0,000000E+000"},
      {"%$E", R(0), "0.000000E+000"},
      {"%#.0f", R(2), "2,"},
      {"%d", I(1000), "1000"},
  };
  Check(cases, std::size(cases));
}

TEST(Lsprintf, UnknownConversionEndsTheOutput) {
  // Output stops at the first conversion the formatter does not handle, and -1 is returned. The
  // text before that conversion stays NUL-ended. This covers h, n, i, q, a lone % and a % followed
  // only by a width.
  static const Case cases[] = {
      {"ab%qcd", Arg{}, "ab"},
      {"ab%hd", I(1), "ab"},
      {"ab%n", Arg{}, "ab"},
      {"ab%i", I(1), "ab"},
      {"ab%", Arg{}, "ab"},
      {"ab%5", Arg{}, "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    char out[32];
    EXPECT_EQ(Call(out, sizeof out, c.format, c.arg), -1);
    EXPECT_STREQ(out, c.expected);
  }
}

// Whatever the format, nothing lands past the size given and the text ends
// with a NUL.
TEST(Lsprintf, NeverWritesPastItsOutput) {
  struct Row {
    const char* name;
    size_t size;
    const char* format;
    Arg arg;
    const char* expected;
  };
  // Each size is below the 64-byte buffer, which is prefilled with '#' so that any byte written at
  // or past the size shows up. Widths and precisions of a billion are cut to the room there is.
  // The returned length is what was written, so 123456 in five bytes returns 4 for 1234.
  static const Row rows[] = {
      {"size 1 keeps only the NUL", 1, "%d", I(123), ""},
      {"digits cut", 5, "%d", I(123456), "1234"},
      {"literal text cut", 4, "abcdef", Arg{}, "abc"},
      {"huge width", 16, "%1000000000d", I(1), "               "},
      {"huge left width", 16, "%-1000000000d", I(1), "1              "},
      {"huge precision", 12, "%.1000000000f", R(1), "1.000000000"},
      {"huge integer precision", 8, "%.1000000000d", I(5), "0000000"},
      {"wide float", 10, "%f", R(1e300), "100000000"},
      {"long string", 6, "%s", S("abcdefghij"), "abcde"},
      {"exponent cut", 8, "%E", R(1.5), "1.50000"},
      {"cut before an unknown conversion", 3, "abcd%q", Arg{}, "ab"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    char out[64];
    std::memset(out, '#', sizeof out);
    int n = Call(out, r.size, r.format, r.arg);
    EXPECT_STREQ(out, r.expected);
    // Only the row with %q has an unknown conversion, so only that row expects -1 instead of the
    // written length.
    if (std::strchr(r.format, 'q'))
      EXPECT_EQ(n, -1);
    else
      EXPECT_EQ(n, int(std::strlen(r.expected)));
    for (size_t i = r.size; i < sizeof out; ++i) ASSERT_EQ(out[i], '#') << "byte " << i;
  }
}

TEST(Lsprintf, SizeZeroTouchesNothing) {
  char out[4] = {'#', '#', '#', '#'};
  // A size of zero returns 0, out[0] keeps its fill, and a null pointer with size 0 is accepted.
  EXPECT_EQ(lsprintf(out, 0, "%d", 12345), 0);
  EXPECT_EQ(out[0], '#');
  EXPECT_EQ(lsprintf(nullptr, 0, "%d", 12345), 0);
}

// Formats from scripts and files come with their own typed arguments: a
// conversion can neither read past them nor take a number for text.
TEST(FormatArgs, ArgumentsComeOnlyFromTheList) {
  using tvx::FormatArg;
  struct Row {
    const char* format;
    std::vector<FormatArg> args;
    int result;
    const char* expected;
  };
  // Values are converted to what their conversion needs. A real of 3.7 under %d gives 3, 1e20 is
  // held to 2147483647, and NaN becomes 0. An Int of -1 under %x prints as ffffffff, and integers
  // under float conversions print as that number. A real under %s, text under %c, or a conversion
  // with nothing left in the list returns -1 and keeps the text written before it.
  const Row rows[] = {
      {"%d", {FormatArg::Int(-7)}, 2, "-7"},
      {"%d", {FormatArg::Real(3.7)}, 1, "3"},
      {"%d", {FormatArg::Real(1e20)}, 10, "2147483647"},
      {"%d", {FormatArg::Real(NAN)}, 1, "0"},
      {"%x", {FormatArg::Int(-1)}, 8, "ffffffff"},
      {"%.2f", {FormatArg::Int(2)}, 4, "2.00"},
      {"%G", {FormatArg::Unsigned(4000000000u)}, 6, "4E+009"},
      {"%s", {FormatArg::Text("ok")}, 2, "ok"},
      {"a%d b%d", {FormatArg::Int(1)}, -1, "a1 b"},
      {"a%s", {FormatArg::Real(1.0)}, -1, "a"},
      {"a%c", {FormatArg::Text("x")}, -1, "a"},
      {"a%*d", {FormatArg::Int(5)}, -1, "a"},
      {"%.*f", {FormatArg::Int(1), FormatArg::Real(2.25)}, 3, "2.3"},
      {"no conversions", {}, 14, "no conversions"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.format);
    char out[32];
    // The star in %.*f takes its number from the list too, so 2.25 at one place rounds half up to
    // 2.3.
    EXPECT_EQ(tvx::FormatArgs(out, sizeof out, r.format, r.args), r.result);
    EXPECT_STREQ(out, r.expected);
  }
}

}  // namespace
