// Decimal digits of a floating value, for the number formatter.
//
// A value is first taken to 16 significant digits (correctly rounded, which
// is all a double holds), then rounded half up to the place a conversion asks
// for: 12345 to four digits is 1235, and 1.005 to three is 1.01. Digits past
// the sixteenth are zeros.
#pragma once

namespace tvx {

constexpr int kMaxSignificant = 16;

struct DecimalDigits {
  char digit[kMaxSignificant];  // '0'..'9'; digit[0] is the leading one
  int count = 0;                // digits held; 0 means the value is zero
  int decade = 0;               // power of ten of digit[0]; 0 for zero

  // The digit whose place value is 10^place ('0' outside the held digits).
  char At(int place) const {
    int i = decade - place;
    return i >= 0 && i < count ? digit[i] : '0';
  }
};

// Digits of a finite, non-negative magnitude.
DecimalDigits DigitsOf(double magnitude);

// Rounds half up so that no digit below 10^place remains; a carry out of the
// leading digit raises the decade.
void RoundAtPlace(DecimalDigits& d, int place);

}  // namespace tvx
