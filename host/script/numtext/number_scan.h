// Text to number: latol, latof and the lsscanf family, the system's own so
// that the decimal character follows the regional setting.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace tvx {

struct ScannedReal {
  double value = 0;
  const char* end = nullptr;  // first character not taken
  bool digits = false;        // false: no number there at all
};

// number: [-][+] digits [decimal digits] [(e|E) [+|-] digits], reading at
// most `limit` characters. Correctly rounded; a nonzero exponent clamps the
// magnitude to 3.4028235e38 (a larger exponent only saturates there).
ScannedReal ScanReal(const char* text, size_t limit, char decimal);

// latol: blanks and tabs, [-] digits, wrapping in 32 bits.
int32_t ScanLong(const char* text);

// latof: blanks and tabs, then a number; 0 when there is none.
double ScanDouble(const char* text, char decimal);

int ScanV(const char* input, const char* format, va_list args);

}  // namespace tvx
