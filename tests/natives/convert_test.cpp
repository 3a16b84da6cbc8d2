/*
 * Tests ExpIndex and ExpReal with a table of conversions from reals, BITS, booleans, strings, nil
 * and no argument. A second test shows that reading a real from a string uses the regional decimal
 * separator.
 */
#include <cmath>

#include "host/script/numtext/regional.h"
#include "tests/natives/native_cases.h"

namespace tvx::test {
namespace {

class ConvertNatives : public NativeCaseTest {};

TEST_F(ConvertNatives, IndexAndReal) {
  // 2.9999998f gives 3 while 2.99f gives 2, with negatives mirrored. Out-of-range reals clamp to
  // the INDEX limits, and NaN gives 0. A string yields its leading number after spaces, and
  // anything else gives 0.
  RunCases({
      {"ExpIndex", {R(2.9999998f)}, I(3)},
      {"ExpIndex", {R(-2.9999998f)}, I(-3)},
      {"ExpIndex", {R(2.99f)}, I(2)},
      {"ExpIndex", {R(-2.99f)}, I(-2)},
      {"ExpIndex", {R(2147483648.0f)}, I(2147483647)},
      {"ExpIndex", {R(-2147483648.0f)}, I(INT32_MIN)},
      {"ExpIndex", {R(-1e10f)}, I(INT32_MIN)},
      {"ExpIndex", {R(NAN)}, I(0)},
      {"ExpIndex", {Bi(0xFFFFFFFF)}, I(-1)},
      {"ExpIndex", {Bo(true)}, I(1)},
      {"ExpIndex", {Bo(false)}, I(0)},
      {"ExpIndex", {S("  -42abc")}, I(-42)},
      {"ExpIndex", {S("x42")}, I(0)},
      {"ExpIndex", {S("")}, I(0)},
      {"ExpIndex", {Nil()}, I(0)},
      {"ExpIndex", {}, I(0)},
      {"ExpIndex", {I(7), R(1)}, I(7)},  // further arguments are ignored
      {"ExpReal", {R(1.5f)}, R(1.5f)},
      {"ExpReal", {I(-3)}, R(-3)},
      {"ExpReal", {Bo(true)}, R(1)},
      {"ExpReal", {Bi(0xFFFFFFFF)}, R(4294967296.0f)},
      {"ExpReal", {S(" 2.5e3xyz")}, R(2500)},
      {"ExpReal", {S("abc")}, R(0)},
      {"ExpReal", {Nil()}, R(0)},
  });
}

TEST_F(ConvertNatives, RealOfAStringReadsTheRegionalDecimal) {
  Regional saved = GetRegional();
  Regional comma = saved;
  comma.decimal = ',';
  SetRegional(comma);
  // With ',' as the decimal separator, "1,5" reads as 1.5; the saved settings are restored after
  // the call.
  RunCases({{"ExpReal", {S("1,5")}, R(1.5f)}});
  SetRegional(saved);
}

}  // namespace
}  // namespace tvx::test
