/*
 * Turns one command-line word into a typed script argument by trying each literal form in a fixed
 * order: TRUE or FALSE, unsigned hexadecimal, decimal digits, then a real literal that fits a
 * float. A word that fails every test is kept whole as STRING text.
 */
#include "host/runner/script_args.h"

#include <cctype>
#include <cmath>

#include "tarvix/numtext.h"

namespace tvx {
namespace {

bool AllOf(const std::string& s, size_t from, size_t to, int (*pred)(int)) {
  // An empty range counts as false, so a lone "-" passes no digit test and ends as a STRING.
  if (from >= to) return false;
  for (size_t k = from; k < to; ++k)
    if (!pred(static_cast<unsigned char>(s[k]))) return false;
  return true;
}

// digits "." [digits] [("e"|"E") [sign] digits]
bool IsRealLiteral(const std::string& s, size_t from) {
  size_t k = from;
  while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ++k;
  // At least one digit must come before the point: ".5" is not a real literal here, but "5." is.
  if (k == from || k == s.size() || s[k] != '.') return false;
  ++k;
  while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ++k;
  if (k == s.size()) return true;
  if (s[k] != 'e' && s[k] != 'E') return false;
  ++k;
  if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
  return AllOf(s, k, s.size(), isdigit);
}

}  // namespace

ScriptArg ParseScriptArgument(const std::string& word) {
  ScriptArg a{};
  if (word == "TRUE" || word == "FALSE") {
    a.value.type = EV_BOOL;
    a.value.p.u = word == "TRUE";
    return a;
  }
  bool minus = !word.empty() && word[0] == '-';
  size_t from = minus ? 1 : 0;
  // Hexadecimal takes no minus: "-0x1F" fails this test and every later one, and ends as a STRING.
  // For example, "0x1F" gives 1, then 1*16+15 = 31.
  if (word.size() > from + 2 && word[from] == '0' && (word[from + 1] == 'x' || word[from + 1] == 'X') &&
      !minus && AllOf(word, from + 2, word.size(), isxdigit)) {
    uint32_t bits = 0;
    for (size_t k = from + 2; k < word.size(); ++k) {
      unsigned char c = static_cast<unsigned char>(word[k]);
      bits = bits * 16 + uint32_t(std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    a.value.type = EV_BITS;
    a.value.p.u = bits;
    return a;
  }
  if (AllOf(word, from, word.size(), isdigit)) {
    a.value.type = EV_INDEX;
    a.value.p.i = latol(word.c_str());
    return a;
  }
  if (IsRealLiteral(word, from)) {
    double d = latof(word.c_str(), 1);
    // Only magnitudes up to the largest finite float become REAL: "1.0e39" passes the literal
    // check but is kept as a STRING.
    if (std::fabs(d) <= 3.4028235e38) {
      a.value.type = EV_REAL;
      a.value.p.r = float(d);
      return a;
    }
  }
  a.value.type = EV_STRING;
  a.text = word;
  return a;
}

}  // namespace tvx
