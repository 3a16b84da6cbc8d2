#include "host/script/numtext/float_digits.h"

#include <charconv>

namespace tvx {

DecimalDigits DigitsOf(double magnitude) {
  DecimalDigits d;
  if (magnitude == 0) return d;
  // "d.ddddddddddddddde+XX": the standard library rounds correctly, which
  // scaling by powers of ten in floating point would not.
  // to_chars writes no terminator: the exponent ends where it says.
  char text[32];
  const char* end =
      std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, kMaxSignificant - 1).ptr;
  d.digit[0] = text[0];
  for (int i = 1; i < kMaxSignificant; ++i) d.digit[i] = text[i + 1];
  const char* e = text + kMaxSignificant + 2;
  bool negative = *e == '-';
  int decade = 0;
  for (++e; e < end; ++e) decade = decade * 10 + (*e - '0');
  d.decade = negative ? -decade : decade;
  d.count = kMaxSignificant;
  while (d.digit[d.count - 1] == '0') --d.count;
  return d;
}

void RoundAtPlace(DecimalDigits& d, int place) {
  int keep = d.decade - place + 1;
  if (keep >= d.count) return;
  if (keep < 0 || (keep == 0 && d.digit[0] < '5')) {
    d.count = 0;
    d.decade = 0;
    return;
  }
  if (keep == 0) {  // only the carry of a digit one place below survives
    d.digit[0] = '1';
    d.count = 1;
    d.decade = place;
    return;
  }
  bool up = d.digit[keep] >= '5';
  d.count = keep;
  if (!up) return;
  int i = keep - 1;
  while (i >= 0 && d.digit[i] == '9') --i;
  if (i < 0) {
    d.digit[0] = '1';
    d.count = 1;
    ++d.decade;
    return;
  }
  ++d.digit[i];
  d.count = i + 1;
}

}  // namespace tvx
