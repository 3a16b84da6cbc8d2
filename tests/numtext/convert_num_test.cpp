/*
 * Tests ConvertNum, which writes a value with an engineering prefix and unit into a caller's
 * buffer and returns the length written. It uses the regional decimal, and a short buffer receives
 * a cut, NUL-ended string.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/script/numtext/regional.h"
#include "tarvix/numtext.h"

namespace {

TEST(ConvertNum, EngineeringPrefixes) {
  struct Row {
    float value, low, high;
    int use_value;
    const char* unit;
    const char* expected;
  };
  // Four significant digits are kept, so 12345 gives 12.35kV. With no prefix a space takes the
  // prefix's place, as in 999.0 V, and zero gives just 0V.
  static const Row rows[] = {
      {999, 0, 0, 1, "V", "999.0 V"},
      {1234, 0, 0, 1, "V", "1234 V"},
      {12345, 0, 0, 1, "V", "12.35kV"},
      {123456, 0, 0, 1, "V", "123.5kV"},
      {1234567, 0, 0, 1, "V", "1235kV"},
      {0.005f, 0, 0, 1, "V", "5.000mV"},
      {-0.005f, 0, 0, 1, "V", "-5.000mV"},
      {1e-6f, 0, 0, 1, "A", "1.000\xB5" "A"},
      {2.5e-12f, 0, 0, 1, "F", "2.500pF"},
      {1.5e19f, 0, 0, 1, "Hz", "15.00EHz"},
      {1.5e-18f, 0, 0, 1, "V", "1.500aV"},
      {2.5e-20f, 0, 0, 1, "V", "2E-020V"},  // p = -7: no prefix left; the float is below 2.5e-20
      {0, 0, 0, 1, "V", "0V"},
      {5, -10, 1000, 0, "V", "5 V"},        // the range's decade, not the value's
      {0.5f, 0, 0.002f, 0, "V", "500.000mV"},
      {12345, 0, 0, 1, "", "12.35k"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.expected);
    char out[32];
    EXPECT_EQ(ConvertNum(r.value, r.low, r.high, r.use_value, r.unit, out, sizeof out), int(std::strlen(r.expected)));
    EXPECT_STREQ(out, r.expected);
  }
}

TEST(ConvertNum, RegionalDecimalAndSmallOutput) {
  tvx::Regional saved = tvx::GetRegional();
  tvx::Regional comma = saved;
  comma.decimal = ',';
  // The comma applies to ConvertNum too. The settings are restored right after the call so later
  // tests see the default.
  tvx::SetRegional(comma);
  char out[32];
  ConvertNum(12345, 0, 0, 1, "V", out, sizeof out);
  tvx::SetRegional(saved);
  EXPECT_STREQ(out, "12,35kV");

  char small[8];
  std::memset(small, '#', sizeof small);
  // Size 4 leaves room for three characters and the NUL. The return is the 3 actually written, and
  // byte 4 keeps its fill.
  EXPECT_EQ(ConvertNum(12345, 0, 0, 1, "V", small, 4), 3);
  EXPECT_STREQ(small, "12.");
  EXPECT_EQ(small[4], '#');
}

}  // namespace
