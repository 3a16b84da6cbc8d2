// Tick labels and readouts: engineering prefixes and units.
#include "host/plot/tick_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "host/plot/readouts.h"

namespace tvx::plot {
namespace {

// Checks the text of tick labels and readouts. TickText must give a value with its engineering
// prefix and units, ReadoutText must join an X and a Y value, each with its own prefix, and
// LabelOf and UnitsOf must stop at their maximum length when the stored text has no terminator.
AxisScale Linear(float low, float high) {
  AxisScale a;
  a.data_low = a.low = low;
  a.data_high = a.high = high;
  return a;
}

// Only the data ends are set; on a log axis each label takes the prefix of its own value, as the
// log cases show.
AxisScale Log(float low, float high) {
  AxisScale a;
  a.log = true;
  a.data_low = low;
  a.data_high = high;
  return a;
}

struct TextCase {
  const char* name;
  float value;
  AxisScale axis;
  const char* units;
  std::string text;
};

TEST(TickTextTest, LabelsCarryPrefixAndUnits) {
  const TextCase cases[] = {
      {"milli from the range", 0.0025f, Linear(0, 0.004f), "A", "2.500mA"},
      {"zero shares the range's prefix", 0, Linear(0, 0.004f), "A", "0.000mA"},
      {"no prefix is a blank", 0, Linear(0, 1), "V", "0.000 V"},
      {"negative end decides too", -4, Linear(-4, 8), "V", "-4.000 V"},
      {"micro is the code page's sign", 2.5e-6f, Linear(0, 5e-6f), "A", "2.500\xB5" "A"},
      {"kilo", 12000, Linear(0, 20000), "Hz", "12.00kHz"},
      // A thousand stays whole: the power of a multiple of three is one lower.
      {"thousands stay whole", 1234, Linear(0, 2000), "Hz", "1234 Hz"},
      {"no units", 0.5f, Linear(0, 1), "", "0.500 "},
      {"log: each its own prefix", 1e-3f, Log(1e-3f, 1), "A", "1.000mA"},
      {"log: hundred", 100, Log(1, 1000), "Hz", "100.0 Hz"},
      {"log: beyond the prefixes", 1e-20f, Log(1e-20f, 1e-19f), "A", "1E-020A"},
  };
  // On a linear axis the prefix comes from the range, so 0 on the range 0 to 0.004 still reads
  // 0.000mA.
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TickText(c.value, c.axis, c.units), c.text);
  }
}

TEST(TickTextTest, ReadoutIsBothValuesWithTheirOwnPrefixes) {
  CurveAxis x{}, y{};
  std::snprintf(x.units, sizeof x.units, "V");
  std::snprintf(y.units, sizeof y.units, "A");
  EXPECT_EQ(ReadoutText(0.5f, 2.5e-6f, x, y), "500.0mV, 2.500\xB5" "A ");
}

TEST(TickTextTest, AxisTextsAreCutAtTheirLimits) {
  CurveAxis a{};
  // The arrays are filled to their full size with no terminator, so the readers must stop at
  // TVX_AXIS_LABEL_MAX and TVX_AXIS_UNITS_MAX.
  std::memset(a.label, 'L', sizeof a.label);  // no terminator
  std::memset(a.units, 'U', sizeof a.units);
  EXPECT_EQ(LabelOf(a), std::string(TVX_AXIS_LABEL_MAX, 'L'));
  EXPECT_EQ(UnitsOf(a), std::string(TVX_AXIS_UNITS_MAX, 'U'));
}

}  // namespace
}  // namespace tvx::plot
