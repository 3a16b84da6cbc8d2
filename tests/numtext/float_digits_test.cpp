// The exponent of the digits comes from the text the standard library wrote
// and nothing past it, whatever the stack held before.
#include <gtest/gtest.h>

#include "host/script/numtext/float_digits.h"

namespace tvx {
namespace {

// Leaves digits in the stack below the caller, where DigitsOf's frame goes.
__attribute__((noinline)) void StaleDigits() {
  [[maybe_unused]] volatile char stale[4096];
  for (int i = 0; i < 4096; ++i) stale[i] = '9';
}

TEST(FloatDigits, TheDecadeEndsWithTheWrittenExponent) {
  struct Case {
    double value;
    int decade;
  } const cases[] = {{1.44375e7, 7}, {2.12032e-30, -30}, {1e-300, -300}, {1.7976931348623157e308, 308}, {5.0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    StaleDigits();
    EXPECT_EQ(DigitsOf(c.value).decade, c.decade);
  }
}

}  // namespace
}  // namespace tvx
