#include <algorithm>

#include "host/script/numtext/number_format.h"
#include "host/script/numtext/numeric.h"
#include "tarvix/numtext.h"

namespace {

// Engineering prefixes for the powers of 1000 from -6 to 6; 0xB5 is the
// micro sign of the scripts' 8-bit code page.
constexpr char kPrefixes[] = {'a', 'f', 'p', 'n', '\xB5', 'm', ' ', 'k', 'M', 'G', 'T', 'P', 'E'};
static_assert(sizeof kPrefixes == 13);

// The power of 1000 for a decade d: floor(d × 0.3333333333333333) as the
// displays have always computed it, in extended precision. The constant lies
// just below a third, so a positive multiple of 3 lands one power lower and
// 1234 stays "1234" rather than becoming "1.234k"; in plain double precision
// the product would round up to the whole number.
int PrefixPower(int d) {
  int p = d >= 0 ? d / 3 : -((2 - d) / 3);
  return d > 0 && d % 3 == 0 ? p - 1 : p;
}

}  // namespace

extern "C" int ConvertNum(float value, float low, float high, int use_value, const char* unit, char* out,
                          size_t size) {
  using tvx::FormatArg;
  if (!out) return 0;
  if (!unit) unit = "";
  int d = use_value ? tvx::DecadeOf(value) : std::max(tvx::DecadeOf(low), tvx::DecadeOf(high));
  int p = PrefixPower(d);
  if (p < -6 || p > 6) {
    const FormatArg args[] = {FormatArg::Real(value), FormatArg::Text(unit)};
    return tvx::FormatArgs(out, size, "%1.1G%s", args);
  }
  const FormatArg args[] = {FormatArg::Int(3 * p + 3 - d), FormatArg::Real(value / tvx::PowerOfTen(3 * p)),
                            FormatArg::Int(static_cast<unsigned char>(kPrefixes[p + 6])), FormatArg::Text(unit)};
  return tvx::FormatArgs(out, size, "%1.*f%c%s", args);
}
