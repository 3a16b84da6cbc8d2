/*
 * Reads single values from a loaded INI document, stripping quotes first. IniInt parses an
 * optional sign and decimal digits by hand, stops at the first character that is not a digit, and
 * caps the magnitude at INT_MAX. IniIsNumber skips the sign in the same way, so a value it accepts
 * is one that IniInt reads from at least one digit.
 */
#include "host/config/ini_values.h"

#include <climits>

namespace tvx {

namespace {
std::string_view Stripped(const std::optional<std::string>& v) { return v ? plat::StripQuotes(*v) : ""; }

std::string_view SkipSign(std::string_view s, bool* negative) {
  *negative = !s.empty() && s.front() == '-';
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
  return s;
}
}  // namespace

std::string IniText(const plat::IniDocument& ini, std::string_view section, std::string_view key,
                    std::string_view fallback) {
  std::optional<std::string> v = ini.Value(section, key);
  // The fallback is used only when the key is missing.
  return std::string(v ? plat::StripQuotes(*v) : fallback);
}

int IniInt(const plat::IniDocument& ini, std::string_view section, std::string_view key, int fallback) {
  std::optional<std::string> v = ini.Value(section, key);
  std::string_view s = Stripped(v);
  // A missing key gives the fallback, but text without digits such as "ab" goes on to give 0.
  if (s.empty()) return fallback;
  bool negative;
  s = SkipSign(s, &negative);
  long long n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
    // The check runs after every digit, so n stays far inside long long. "-99999999999" gives
    // -INT_MAX.
    if (n > INT_MAX) {
      n = INT_MAX;
      break;
    }
  }
  return int(negative ? -n : n);
}

bool IniIsNumber(const plat::IniDocument& ini, std::string_view section, std::string_view key) {
  std::optional<std::string> v = ini.Value(section, key);
  bool negative;
  std::string_view s = SkipSign(Stripped(v), &negative);
  return !s.empty() && s.front() >= '0' && s.front() <= '9';
}

}  // namespace tvx
