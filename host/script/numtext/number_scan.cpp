/*
 * Parses text into numbers using a caller-chosen decimal character. ScanReal reads the sign,
 * digits, fraction and exponent within a length limit and feeds significant digits to DigitRun,
 * which rebuilds them as scientific text and lets from_chars round correctly. latol and latof wrap
 * ScanLong and ScanDouble. lsscanf drives a Scanner that walks the format, matches literal text
 * and whitespace against the input, parses each % into a Directive and hands it to the integer,
 * float, run or character reader, which stores through the va_list in order.
 */
#include "host/script/numtext/number_scan.h"

#include <algorithm>
#include <bitset>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>

#include "host/script/numtext/regional.h"
#include "tarvix/numtext.h"

namespace tvx {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
const char* SkipBlanks(const char* s) {
  while (*s == ' ' || *s == '\t') ++s;
  return s;
}

// Enough for any double to round correctly: past 768 significant digits
// only whether a nonzero digit follows can matter.
constexpr int kMaxDigits = 780;
// The exponent saturates here so that digit loops cannot overflow a long; the value lies far past
// any double's range.
constexpr long kExponentLimit = 99999;

// The significant digits of a number's text and the power of ten of the last.
class DigitRun {
 public:
  void Add(char c) {
    // Zeros after the point still raise the fraction count, so "0.001" keeps digit "1" with
    // exponent -3.
    if (n_ == 0 && c == '0') return;  // leading zeros
    // One slot is kept for the sticky '1'; later digits only shift the exponent and set sticky_.
    if (n_ < kMaxDigits - 1) {
      digits_[n_++] = c;
    } else {
      ++dropped_;
      sticky_ |= c != '0';
    }
  }
  // Magnitude of digits × 10^exponent, correctly rounded.
  double Value(long exponent) {
    // Trailing zeros move into the exponent: "1200" becomes "12" with exponent 2.
    while (n_ > 0 && digits_[n_ - 1] == '0') {
      --n_;
      ++exponent;
    }
    if (n_ == 0) return 0;
    // Each dropped digit raised the place of the kept ones by one.
    exponent += dropped_;
    // A nonzero tail becomes a '1' one place below the kept digits, so a value just above a
    // halfway point still rounds up.
    if (sticky_) {
      digits_[n_++] = '1';
      --exponent;
    }
    long decade = exponent + n_ - 1;
    // Decades this far out are beyond any double (about 1.8e308 down to 4.9e-324), so they are
    // settled before conversion.
    if (decade > 400) return HUGE_VAL;
    if (decade < -400) return 0;
    char* p = digits_ + n_;
    *p++ = 'e';
    // The buffer's 24 spare bytes hold the 'e' and the exponent.
    p = std::to_chars(p, digits_ + sizeof digits_, exponent).ptr;
    double v = 0;
    auto r = std::from_chars(digits_, p, v, std::chars_format::scientific);
    // from_chars reports overflow and underflow alike; the decade's sign says which.
    if (r.ec == std::errc::result_out_of_range) return decade > 0 ? HUGE_VAL : 0;
    return v;
  }

 private:
  char digits_[kMaxDigits + 24];
  int n_ = 0;
  long dropped_ = 0;
  bool sticky_ = false;
};

}  // namespace

ScannedReal ScanReal(const char* text, size_t limit, char decimal) {
  const char* s = text;
  // in() stops at the NUL or at limit characters from text.
  auto in = [&](const char* p) { return *p && size_t(p - text) < limit; };
  auto more = [&] { return in(s); };

  ScannedReal r;
  bool negative = false;
  // A '-' and then a '+' are both taken: "-+5" reads as -5.
  if (more() && *s == '-') negative = true, ++s;
  if (more() && *s == '+') ++s;
  DigitRun run;
  long fraction = 0;
  for (; more() && IsDigit(*s); ++s) run.Add(*s), r.digits = true;
  if (more() && *s == decimal) {
    ++s;
    for (; more() && IsDigit(*s); ++s) run.Add(*s), ++fraction, r.digits = true;
  }
  long exponent = 0;
  // The exponent is taken only after digits and only when a digit follows; otherwise s stays at
  // the 'e', so "3e" ends there with value 3.
  if (r.digits && more() && (*s == 'e' || *s == 'E')) {
    const char* e = s + 1;
    bool minus = false;
    if (in(e) && (*e == '-' || *e == '+')) minus = *e++ == '-';
    if (in(e) && IsDigit(*e)) {
      for (; in(e) && IsDigit(*e); ++e) exponent = std::min(exponent * 10 + (*e - '0'), kExponentLimit);
      if (minus) exponent = -exponent;
      s = e;
    }
  }
  // Without digits nothing is taken, not even a sign already read.
  if (!r.digits) {
    r.end = text;
    return r;
  }
  double v = run.Value(exponent - fraction);
  // Only an explicit exponent caps the magnitude, so "1e39" gives FLT_MAX while a 40-digit plain
  // number keeps its double value.
  if (exponent != 0 && v > FLT_MAX) v = FLT_MAX;
  r.value = negative ? -v : v;
  r.end = s;
  return r;
}

int32_t ScanLong(const char* text) {
  const char* s = SkipBlanks(text);
  bool negative = *s == '-';
  if (negative) ++s;
  uint32_t v = 0;
  // No '+' is accepted and the value wraps: "4294967296" gives 0.
  for (; IsDigit(*s); ++s) v = v * 10 + uint32_t(*s - '0');
  return int32_t(negative ? 0u - v : v);
}

double ScanDouble(const char* text, char decimal) {
  return ScanReal(SkipBlanks(text), SIZE_MAX, decimal).value;
}

namespace {

struct Directive {
  bool suppress = false;
  bool point = false;
  size_t width = 0;  // 0: none given
  char size = '\0';  // 'l', 'h' or none
  char kind = '\0';
  std::bitset<256> set;  // for [
};

// set: [^] ] chars... ] with a-z ranges; false when the ] is missing.
bool ParseSet(const char*& f, std::bitset<256>& set) {
  bool negate = *f == '^';
  if (negate) ++f;
  const char* first = f;
  for (; *f && (*f != ']' || f == first); ++f) {
    unsigned char lo = static_cast<unsigned char>(*f);
    if (f[1] == '-' && f[2] && f[2] != ']' ) {
      unsigned char hi = static_cast<unsigned char>(f[2]);
      for (unsigned c = lo; c <= hi; ++c) set.set(c);
      f += 2;
    } else {
      set.set(lo);
    }
  }
  // Reaching the NUL means the ] is missing. A ] right after [ or ^ is a member, and "a-z" is a
  // range unless the '-' stands before the ].
  if (!*f) return false;
  ++f;
  if (negate) set.flip();
  // NUL is never a member, so a set run always stops at the end of the input.
  set.reset(0);
  return true;
}

// directive: % [*] [$] [width] [$] [l|h] kind
bool ParseDirective(const char*& f, Directive& d) {
  // * and $ may come in any order before the width.
  for (; *f == '*' || *f == '$'; ++f) (*f == '*' ? d.suppress : d.point) = true;
  for (; IsDigit(*f); ++f) d.width = std::min<size_t>(d.width * 10 + size_t(*f - '0'), SIZE_MAX / 20);
  if (*f == '$') d.point = true, ++f;
  if (*f == 'l' || *f == 'h') d.size = *f++;
  d.kind = *f;
  if (!*f) return false;
  ++f;
  return d.kind != '[' || ParseSet(f, d.set);
}

class Scanner {
 public:
  Scanner(const char* input, va_list args) : in_(input) { va_copy(args_, args); }
  ~Scanner() { va_end(args_); }
  Scanner(const Scanner&) = delete;
  Scanner& operator=(const Scanner&) = delete;

  int Run(const char* f);

 private:
  // -1 when the input runs out before any conversion, else the number stored.
  int Ended() const { return converted_ ? stored_ : -1; }
  bool Convert(const Directive& d);
  bool ScanInteger(const Directive& d);
  bool ScanFloat(const Directive& d);
  bool ScanRun(const Directive& d);
  bool ScanChars(const Directive& d);
  template <class T>
  void Store(const Directive& d, T v) {
    if (!d.suppress) *va_arg(args_, T*) = v;
  }

  const char* in_;
  va_list args_;
  int stored_ = 0;
  bool converted_ = false;
};

int Scanner::Run(const char* f) {
  while (*f) {
    // A whitespace run in the format skips any amount of input whitespace, including none.
    if (*f == ' ' || *f == '\t' || *f == '\n') {
      while (*f == ' ' || *f == '\t' || *f == '\n') ++f;
      while (IsSpace(*in_)) ++in_;
      continue;
    }
    // %% matches a literal % after skipping input whitespace; any other character must match
    // exactly.
    if (*f != '%' || f[1] == '%') {
      if (*f == '%') {
        ++f;
        while (IsSpace(*in_)) ++in_;
      }
      if (!*in_) return Ended();
      // On a mismatch, the count stored so far.
      if (*in_ != *f) return stored_;
      ++in_, ++f;
      continue;
    }
    ++f;
    Directive d;
    if (!ParseDirective(f, d)) return stored_;
    if (d.kind != 'c' && d.kind != '[')
      while (IsSpace(*in_)) ++in_;
    if (!*in_) return Ended();
    if (!Convert(d)) return stored_;
    converted_ = true;
    // A suppressed conversion counts for Ended but not toward the number stored.
    if (!d.suppress) ++stored_;
  }
  return stored_;
}

bool Scanner::Convert(const Directive& d) {
  switch (d.kind) {
    case 'd': case 'u': case 'o': case 'x':
      return ScanInteger(d);
    case 'e': case 'E': case 'f': case 'g': case 'G':
      return ScanFloat(d);
    case 's': case '[':
      return ScanRun(d);
    case 'c':
      return ScanChars(d);
  }
  return false;
}

int DigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// integer: [+|-] [0x] digits, at most width characters, wrapping in 32 bits.
bool Scanner::ScanInteger(const Directive& d) {
  const int base = d.kind == 'o' ? 8 : d.kind == 'x' ? 16 : 10;
  size_t left = d.width ? d.width : SIZE_MAX;
  const char* s = in_;
  bool negative = false;
  // The sign uses up one character of the width.
  if ((*s == '-' || *s == '+') && left) negative = *s++ == '-', --left;
  // The 0x prefix is taken only when a hex digit follows within the width, so "0xg" reads 0 and
  // stops at the x.
  if (base == 16 && left >= 3 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X') && DigitValue(s[2]) < 16)
    s += 2, left -= 2;
  uint32_t v = 0;
  const char* digits = s;
  // DigitValue gives 99 for a non-digit, which fails every base.
  for (; left && DigitValue(*s) < base; ++s, --left) v = v * uint32_t(base) + uint32_t(DigitValue(*s));
  if (s == digits) return false;
  in_ = s;
  if (negative) v = 0u - v;
  // h stores the low 16 bits; otherwise 32 bits are stored.
  if (d.size == 'h')
    d.kind == 'd' ? Store(d, int16_t(v)) : Store(d, uint16_t(v));
  else
    d.kind == 'd' ? Store(d, int32_t(v)) : Store(d, v);
  return true;
}

bool Scanner::ScanFloat(const Directive& d) {
  // Without a width, reading stops after 1000 characters.
  ScannedReal r = ScanReal(in_, d.width ? d.width : 1000, DecimalChar(d.point));
  if (!r.digits) return false;
  in_ = r.end;
  if (d.size == 'l') {
    Store(d, r.value);
  } else {
    // A REAL never holds an infinity that the text did not ask for.
    Store(d, float(std::clamp(r.value, double(-FLT_MAX), double(FLT_MAX))));
  }
  return true;
}

// %s and %[: the caller's buffer holds width characters and the NUL, so
// without a width nothing may be stored.
bool Scanner::ScanRun(const Directive& d) {
  if (!d.width && !d.suppress) return false;
  size_t left = d.width ? d.width : SIZE_MAX;
  const char* s = in_;
  if (d.kind == 's') {
    for (; *s && !IsSpace(*s) && left; ++s, --left) {}
  } else {
    for (; d.set.test(static_cast<unsigned char>(*s)) && left; ++s, --left) {}
  }
  if (s == in_) return false;
  if (!d.suppress) {
    char* out = va_arg(args_, char*);
    std::memcpy(out, in_, size_t(s - in_));
    out[s - in_] = '\0';
  }
  in_ = s;
  return true;
}

bool Scanner::ScanChars(const Directive& d) {
  size_t n = d.width ? d.width : 1;
  // %c needs all n characters before the NUL, and it appends no NUL of its own.
  if (strnlen(in_, n) < n) return false;
  if (!d.suppress) std::memcpy(va_arg(args_, char*), in_, n);
  in_ += n;
  return true;
}

}  // namespace

int ScanV(const char* input, const char* format, va_list args) {
  Scanner scanner(input, args);
  return scanner.Run(format);
}

}  // namespace tvx

extern "C" int32_t latol(const char* text) { return text ? tvx::ScanLong(text) : 0; }

extern "C" int32_t latoi(const char* text) { return latol(text); }

extern "C" double latof(const char* text, int use_point) {
  return text ? tvx::ScanDouble(text, tvx::DecimalChar(use_point != 0)) : 0;
}

extern "C" int lvsscanf(const char* input, const char* format, va_list args) {
  // Null input or format gives -1.
  if (!input || !format) return -1;
  return tvx::ScanV(input, format, args);
}

extern "C" int lsscanf(const char* input, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = lvsscanf(input, format, args);
  va_end(args);
  return n;
}
