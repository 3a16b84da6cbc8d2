/*
 * Printf-style formatting into a bounded buffer. Format walks the format string, copies literal
 * text into a Sink, parses each conversion into a Conversion (taking * widths and precisions from
 * the argument source), and Convert sends it to the integer, real, text or character writer; every
 * writer goes through Field for padding. Arguments come either from a va_list (VaArgs) or from
 * tagged FormatArg values (SpanArgs); both offer the same Int/Unsigned/Real/Text calls, so Format
 * is one template over them. Reals pass through DecimalDigits: DigitsOf, then LayOut picks the
 * form and rounds, then EmitReal writes the digits and the exponent.
 */
#include "host/script/numtext/number_format.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/script/numtext/float_digits.h"
#include "host/script/numtext/regional.h"
#include "tarvix/numtext.h"

namespace tvx {
namespace {

// Keeps the last byte of the buffer for the NUL; past that, output is dropped.
class Sink {
 public:
  // With size 0, last_ equals out, so every write is dropped and Finish stores nothing; otherwise
  // at most size - 1 characters fit before last_.
  Sink(char* out, size_t size) : start_(out), p_(out), last_(size ? out + size - 1 : out) {}

  bool Full() const { return p_ >= last_; }
  void Put(char c) {
    if (p_ < last_) *p_++ = c;
  }
  void Fill(char c, long n) {
    // A pad computed as zero or negative, or a count past the room left, shrinks here, so callers
    // may pass any n.
    n = std::min<long>(n, last_ - p_);
    if (n <= 0) return;
    std::memset(p_, c, size_t(n));
    p_ += n;
  }
  void Write(const char* s, size_t n) {
    // A write too long for the room left keeps its leading characters and drops the rest.
    n = std::min<size_t>(n, size_t(last_ - p_));
    std::memcpy(p_, s, n);
    p_ += n;
  }
  // Returns the characters actually stored, not the length the format would have had: "12345" into
  // size 4 stores "123" and returns 3.
  int Finish(size_t size) {
    if (size) *p_ = '\0';
    return int(p_ - start_);
  }

 private:
  char* start_;
  char* p_;
  char* last_;
};

struct Conversion {
  bool left = false;
  bool plus = false;
  bool blank = false;
  bool alt = false;
  bool point = false;  // $: a point whatever the regional setting
  bool zero = false;
  int width = 0;
  int precision = -1;  // none
  char kind = '\0';
};

// A field of `length` characters, padded to the width on the side the - flag
// says; `body` writes the characters themselves.
template <class Body>
void Field(Sink& sink, const Conversion& c, long length, Body&& body) {
  // Width 8 and a body of 3 characters give 5 spaces, before the body or, with -, after it.
  long pad = c.width > length ? c.width - length : 0;
  if (!c.left) sink.Fill(' ', pad);
  body();
  if (c.left) sink.Fill(' ', pad);
}

char SignChar(const Conversion& c, bool negative) {
  if (negative) return '-';
  if (c.plus) return '+';
  if (c.blank) return ' ';
  return '\0';
}

// ---- integers ----

void FormatInteger(Sink& sink, const Conversion& c, uint32_t magnitude, bool negative) {
  char digits[12];
  int n = 0;
  const unsigned base = c.kind == 'o' ? 8 : c.kind == 'x' || c.kind == 'X' ? 16 : 10;
  const char* set = c.kind == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
  do {
    digits[n++] = set[magnitude % base];
    magnitude /= base;
  } while (magnitude);

  char prefix[2];
  int nprefix = 0;
  // Only d carries a sign; u, o, x and X print the bare magnitude, so + and blank do nothing
  // there.
  if (char sign = SignChar(c, negative); c.kind == 'd' && sign) prefix[nprefix++] = sign;
  if (c.alt && base == 16) {
    prefix[nprefix++] = '0';
    prefix[nprefix++] = c.kind;
  }
  long min_digits = c.precision < 0 ? 1 : c.precision;
  // Zeros fill the field even when it is left-justified: the - flag then
  // has nothing left to pad.
  if (c.zero) min_digits = std::max<long>(min_digits, c.width - nprefix);
  // digits[n - 1] is the leading digit. For 8 the digits are "01" (reversed), the leading 1 is not
  // 0, min_digits becomes 3 and "010" is printed; 0 already leads with a zero.
  if (c.alt && base == 8 && digits[n - 1] != '0') min_digits = std::max<long>(min_digits, n + 1);
  long zeros = std::max<long>(min_digits - n, 0);

  // Digits were stored least significant first, so the loop pops them from the end.
  Field(sink, c, nprefix + zeros + n, [&] {
    sink.Write(prefix, size_t(nprefix));
    sink.Fill('0', zeros);
    while (n) sink.Put(digits[--n]);
  });
}

// ---- floating numbers ----

struct RealLayout {
  DecimalDigits d;
  bool exponent_form = false;
  int decimals = 0;
  bool point = false;
  char exponent_char = 'e';
  char sign = '\0';

  // Places of the first and last digit printed (fixed form: at least the
  // units).
  int Top() const { return exponent_form ? d.decade : std::max(d.decade, 0); }
  int Bottom() const { return (exponent_form ? d.decade : 0) - decimals; }
  long Length() const {
    // Exponent form adds 5 for the letter, its sign and three digits. Example %.2f of 3.14159: Top
    // 0, Bottom -2, three digits plus the point give 4, "3.14".
    return (sign ? 1 : 0) + long(Top()) - Bottom() + 1 + (point ? 1 : 0) + (exponent_form ? 5 : 0);
  }
};

// Fraction digits left once trailing zeros go (the g conversions without #).
int NeededDecimals(const RealLayout& r) {
  // Finds the lowest place holding a nonzero digit, never below the point's place. Fixed 2.50
  // (digits "25", decade 0) has its lowest at -1, so 1 decimal remains: "2.5".
  int lowest = r.exponent_form ? r.d.decade : 0;
  for (int i = r.d.count - 1; i >= 0; --i)
    if (r.d.digit[i] != '0') lowest = std::min(lowest, r.d.decade - i);
  return (r.exponent_form ? r.d.decade : 0) - lowest;
}

void LayOut(RealLayout& r, const Conversion& c) {
  int precision = c.precision < 0 ? 6 : c.precision;
  switch (c.kind) {
    case 'f':
      r.decimals = precision;
      break;
    case 'e':
    case 'E':
      r.exponent_form = true;
      r.decimals = precision;
      break;
    default: {  // g, G: the decade before rounding picks the form
      // A g precision of 0 counts as 1.
      int p = std::max(precision, 1);
      int x = r.d.decade;
      // Example %g: 123456.7 has decade 5 < 6, so it is fixed with 0 decimals; 1234567.0 has
      // decade 6, so it takes exponent form with 5 decimals, 1.23457e+006.
      r.exponent_form = x < -4 || x >= p;
      r.decimals = r.exponent_form ? p - 1 : x >= 0 ? p - 1 - x : p;
    }
  }
  // A carry raises the decade read by Top and Bottom afterwards: 9.96 with %.1f becomes "10.0". In
  // exponent form Bottom follows the decade, so 9.99 with %.1e still prints two digits, 1.0e+001.
  RoundAtPlace(r.d, (r.exponent_form ? r.d.decade : 0) - r.decimals);
  // Trailing zeros are trimmed after rounding, so the zeros a carry produces go too.
  if ((c.kind == 'g' || c.kind == 'G') && !c.alt) r.decimals = std::min(r.decimals, NeededDecimals(r));
  // With #, the point stays even when no decimals follow.
  r.point = r.decimals > 0 || c.alt;
  r.exponent_char = c.kind == 'E' || c.kind == 'G' ? 'E' : 'e';
}

void EmitReal(Sink& sink, const RealLayout& r, char decimal) {
  if (r.sign) sink.Put(r.sign);
  // The point follows the units digit in fixed form and the leading digit in exponent form.
  const int point_after = r.exponent_form ? r.d.decade : 0;
  // Stopping once the sink is full ends the loop early even when the precision is huge.
  for (int place = r.Top(); place >= r.Bottom() && !sink.Full(); --place) {
    sink.Put(r.d.At(place));
    if (place == point_after && r.point) sink.Put(decimal);
  }
  if (!r.exponent_form) return;
  int e = r.d.decade;
  sink.Put(r.exponent_char);
  sink.Put(e < 0 ? '-' : '+');
  e = e < 0 ? -e : e;
  // The exponent always has three digits: decade -5 is written e-005.
  sink.Put(char('0' + e / 100));
  sink.Put(char('0' + e / 10 % 10));
  sink.Put(char('0' + e % 10));
}

void FormatNonFinite(Sink& sink, const Conversion& c, double v) {
  bool upper = c.kind == 'E' || c.kind == 'G';
  const char* text = std::isnan(v) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
  // NaN never gets a sign; an infinity takes -, + or blank like a number. The 0 flag is not
  // consulted here.
  char sign = std::isnan(v) ? '\0' : SignChar(c, v < 0);
  Field(sink, c, 3 + (sign ? 1 : 0), [&] {
    if (sign) sink.Put(sign);
    sink.Write(text, 3);
  });
}

void FormatReal(Sink& sink, const Conversion& c, double v) {
  if (!std::isfinite(v)) return FormatNonFinite(sink, c, v);
  RealLayout r;
  r.d = DigitsOf(std::fabs(v));
  r.sign = SignChar(c, v < 0);
  LayOut(r, c);
  // With $, DecimalChar gives a point whatever the regional setting.
  char decimal = DecimalChar(c.point);
  Field(sink, c, r.Length(), [&] { EmitReal(sink, r, decimal); });
}

// ---- text ----

void FormatText(Sink& sink, const Conversion& c, const char* s) {
  if (!s) s = "(null)";
  // With a precision, strnlen reads at most that many bytes, so the text need not end within them.
  size_t n = c.precision < 0 ? std::strlen(s) : strnlen(s, size_t(c.precision));
  // The length is capped so that it fits the long that Field takes.
  Field(sink, c, long(std::min<size_t>(n, 0x7FFFFFFF)), [&] { sink.Write(s, n); });
}

// ---- argument sources ----

class VaArgs {
 public:
  explicit VaArgs(va_list args) { va_copy(args_, args); }
  ~VaArgs() { va_end(args_); }
  VaArgs(const VaArgs&) = delete;
  VaArgs& operator=(const VaArgs&) = delete;

  // The va_list source never fails; each call takes the next argument as the type asked for, so
  // the caller's arguments must match the format.
  bool Int(int32_t& v) { return v = va_arg(args_, int), true; }
  bool Unsigned(uint32_t& v) { return v = va_arg(args_, unsigned), true; }
  bool Real(double& v) { return v = va_arg(args_, double), true; }
  bool Text(const char*& v) { return v = va_arg(args_, const char*), true; }

 private:
  va_list args_;
};

// Out-of-range reals go to the 32-bit limits. NaN fails the first test and is not below zero, so
// it becomes 0.
int32_t SaturatedInt(double r) {
  if (!(r >= -2147483648.0)) return r < 0 ? INT32_MIN : 0;  // NaN is 0
  if (r >= 2147483647.0) return INT32_MAX;
  return int32_t(r);
}

class SpanArgs {
 public:
  explicit SpanArgs(std::span<const FormatArg> args) : args_(args) {}

  bool Int(int32_t& v) {
    const FormatArg* a = Next();
    if (!a || a->kind == FormatArg::Kind::Text) return false;
    // Reals saturate and then truncate toward zero: -2.9 gives -2.
    v = a->kind == FormatArg::Kind::Real ? SaturatedInt(a->r) : a->i;
    return true;
  }
  bool Unsigned(uint32_t& v) {
    int32_t i;
    if (!Int(i)) return false;
    // The signed value is taken as its 32-bit pattern, so -1 becomes 4294967295.
    v = uint32_t(i);
    return true;
  }
  bool Real(double& v) {
    const FormatArg* a = Next();
    if (!a || a->kind == FormatArg::Kind::Text) return false;
    v = a->kind == FormatArg::Kind::Real ? a->r : a->kind == FormatArg::Kind::Int ? double(a->i) : double(a->u);
    return true;
  }
  bool Text(const char*& v) {
    const FormatArg* a = Next();
    if (!a || a->kind != FormatArg::Kind::Text) return false;
    v = a->s;
    return true;
  }

 private:
  // Every conversion and every * takes the next argument in order; past the end this gives null,
  // and the conversion fails.
  const FormatArg* Next() { return next_ < args_.size() ? &args_[next_++] : nullptr; }
  std::span<const FormatArg> args_;
  size_t next_ = 0;
};

// ---- the format ----

int Digits(const char*& f) {
  int n = 0;
  // Saturates: once n reaches 100000000, further digits are consumed but ignored.
  for (; *f >= '0' && *f <= '9'; ++f) n = n < 100000000 ? n * 10 + (*f - '0') : n;
  return n;
}

// conversion: % {- + blank # $ 0} [width|*] [.[precision|*]] [l] kind
// Returns false when an argument for * is missing.
template <class Args>
bool ParseConversion(const char*& f, Conversion& c, Args& args) {
  for (;; ++f) {
    switch (*f) {
      case '-': c.left = true; continue;
      case '+': c.plus = true; continue;
      case ' ': c.blank = true; continue;
      case '#': c.alt = true; continue;
      case '$': c.point = true; continue;
      case '0': c.zero = true; continue;
    }
    break;
  }
  if (*f == '*') {
    ++f;
    int32_t w;
    if (!args.Int(w)) return false;
    c.left |= w < 0;
    // A negative * width left-justifies with its magnitude; INT32_MIN cannot be negated, so it
    // becomes INT32_MAX.
    c.width = w < 0 ? (w == INT32_MIN ? INT32_MAX : -w) : w;
  } else {
    c.width = Digits(f);
  }
  if (*f == '.') {
    ++f;
    if (*f == '*') {
      ++f;
      int32_t p;
      if (!args.Int(p)) return false;
      // A negative * precision counts as none given.
      c.precision = p < 0 ? -1 : p;
    } else if (*f >= '0' && *f <= '9') {
      // A '.' followed by no digits leaves the precision at -1, which counts as none (6 for
      // reals).
      c.precision = Digits(f);
    }
  }
  if (*f == 'l') ++f;
  c.kind = *f;
  // At the end of the format the kind is NUL and f does not move, so Convert rejects it and Format
  // returns -1.
  if (*f) ++f;
  return true;
}

// Returns false on an unknown conversion or an unusable argument.
template <class Args>
bool Convert(Sink& sink, const Conversion& c, Args& args) {
  switch (c.kind) {
    case 'd': {
      int32_t v;
      if (!args.Int(v)) return false;
      // 0u - uint32_t(v) gives the magnitude even for INT32_MIN (2147483648), which int negation
      // cannot hold.
      FormatInteger(sink, c, v < 0 ? 0u - uint32_t(v) : uint32_t(v), v < 0);
      return true;
    }
    case 'u': case 'o': case 'x': case 'X': {
      uint32_t v;
      if (!args.Unsigned(v)) return false;
      FormatInteger(sink, c, v, false);
      return true;
    }
    case 'c': {
      int32_t v;
      if (!args.Int(v)) return false;
      Field(sink, c, 1, [&] { sink.Put(char(v)); });
      return true;
    }
    case 's': {
      const char* s;
      if (!args.Text(s)) return false;
      FormatText(sink, c, s);
      return true;
    }
    case 'f': case 'e': case 'E': case 'g': case 'G': {
      double v;
      if (!args.Real(v)) return false;
      FormatReal(sink, c, v);
      return true;
    }
    // Flags and width are parsed but ignored here: "%5%" prints a single %.
    case '%':
      sink.Put('%');
      return true;
  }
  return false;
}

template <class Args>
int Format(char* out, size_t size, const char* format, Args& args) {
  Sink sink(out, size);
  const char* f = format;
  while (*f) {
    const char* percent = std::strchr(f, '%');
    if (!percent) {
      sink.Write(f, std::strlen(f));
      break;
    }
    sink.Write(f, size_t(percent - f));
    f = percent + 1;
    Conversion c;
    if (!ParseConversion(f, c, args) || !Convert(sink, c, args)) {
      // Output written before the failing conversion stays in the buffer, ended with a NUL.
      sink.Finish(size);
      return -1;
    }
  }
  return sink.Finish(size);
}

}  // namespace

int FormatV(char* out, size_t size, const char* format, va_list args) {
  VaArgs source(args);
  return Format(out, size, format, source);
}

int FormatArgs(char* out, size_t size, const char* format, std::span<const FormatArg> args) {
  SpanArgs source(args);
  return Format(out, size, format, source);
}

}  // namespace tvx

extern "C" int lvsprintf(char* out, size_t size, const char* format, va_list args) {
  if (!out || !format) return out && size ? (*out = '\0', 0) : 0;
  return tvx::FormatV(out, size, format, args);
}

extern "C" int lsprintf(char* out, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = lvsprintf(out, size, format, args);
  va_end(args);
  return n;
}
