/*
 * Checks a script's Sprint format against the list of conversions a native expects, and holds the
 * argument helpers used by the parameter natives. `IsSprintFormat` walks the text. Each `%` other
 * than `%%` takes the next expected `Conv`, and `ReadConversion` reads flags, a bounded width, a
 * bounded precision and the conversion letter, which must be one that `Fitting` allows for that
 * `Conv`.
 */
#include "host/params/param_args.h"

#include <cstring>

#include "host/script/interpreter/native_args.h"
#include "host/script/numtext/format_check.h"
#include "tarvix/native.h"

namespace tvx::params {

namespace {

// Stops as soon as the running value exceeds `limit`, so it cannot overflow; with a limit of 20,
// "12" passes but "123" fails at 123. No digits at all passes.
bool ReadBounded(const char*& p, int limit) {
  int v = 0;
  while (*p >= '0' && *p <= '9') {
    v = v * 10 + (*p++ - '0');
    if (v > limit) return false;
  }
  return true;
}

const char* Fitting(Conv c) {
  switch (c) {
    case Conv::Real: return "feEgG";
    case Conv::Integer: return "duoxX";
    case Conv::Char: return "c";
    case Conv::Text: return "s";
  }
  return "";
}

// One conversion after its '%'; leaves p after the conversion character.
bool ReadConversion(const char*& p, Conv want) {
  while (*p && std::strchr("-+ #$0", *p)) ++p;
  if (!ReadBounded(p, kMaxFormatWidth)) return false;
  if (*p == '.') {
    ++p;
    if (!ReadBounded(p, kMaxFormatPrecision)) return false;
  }
  // The `l` modifier is accepted only before an integer conversion.
  if (*p == 'l' && (want == Conv::Integer)) ++p;
  char c = *p;
  // A format that ends right after its `%` or its modifiers, such as "x%", is rejected.
  if (!c) return false;
  ++p;
  return std::strchr(Fitting(want), c) != nullptr;
}

}  // namespace

bool IsSprintFormat(const char* format, std::initializer_list<Conv> conversions) {
  if (std::strlen(format) > kMaxSprintFormat) return false;
  const Conv* next = conversions.begin();
  for (const char* p = format; *p;) {
    if (*p++ != '%') continue;
    if (*p == '%') {
      ++p;
      continue;
    }
    // A `%` beyond the listed conversions fails the format.
    if (next == conversions.end() || !ReadConversion(p, *next++)) return false;
  }
  // Too few conversions also fail; "%d%%" with {Integer} passes, because `%d` uses the one entry
  // and `%%` is text.
  return next == conversions.end();
}

void RequireArgs(int argc, int count, const char* message) {
  // `argc` counts the receiver, hence `count + 1`.
  if (argc != count + 1) RunError("%s", message);
}

const Evalue* TagArg(Evalue* argv) {
  const Evalue* tag = Arg(argv, 1);
  if (tag->type != EV_NIL && tag->type != EV_STRING) ParameterError("Tag", PARAM_INVALID_TYPE);
  return tag;
}

const char* FormatArgOr(int argc, Evalue* argv, const char* fallback, std::initializer_list<Conv> conversions) {
  if (argc < 2) return fallback;
  const char* format = StringArg(argv, 1, "Format");
  if (!IsSprintFormat(format, conversions)) ParameterError("Format", PARAM_INVALID_VALUE);
  return format;
}

void SetSprintResult(Evalue* result, const char* format, std::initializer_list<FormatArg> values) {
  char text[kMaxSprintText + 1];
  // When formatting fails, the result is an empty text.
  if (FormatArgs(text, sizeof text, format, {values.begin(), values.size()}) < 0) text[0] = '\0';
  SetText(result, text);
}

}  // namespace tvx::params
