// The lsprintf family: the system's own printf, with the regional decimal
// character (or a point with the $ flag), three-digit exponents and half-up
// rounding of the decimal digits.
//
// Integers are 32 bits wide with or without the l modifier (the scripts' and
// the files' long). No routine here writes past the size it is given, and a
// format never reaches the C library.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tvx {

// One argument of a format that came from outside (a script, a file): the
// conversion reads it as the type it needs, numbers converting between each
// other, so that no format text can read beyond or misread the arguments.
struct FormatArg {
  enum class Kind : uint8_t { Int, Unsigned, Real, Text };
  Kind kind = Kind::Int;
  union {
    int32_t i = 0;
    uint32_t u;
    double r;
    const char* s;
  };

  static FormatArg Int(int32_t v) { FormatArg a; a.kind = Kind::Int; a.i = v; return a; }
  static FormatArg Unsigned(uint32_t v) { FormatArg a; a.kind = Kind::Unsigned; a.u = v; return a; }
  static FormatArg Real(double v) { FormatArg a; a.kind = Kind::Real; a.r = v; return a; }
  static FormatArg Text(const char* v) { FormatArg a; a.kind = Kind::Text; a.s = v; return a; }
};

// Both store at most size - 1 characters and a NUL (nothing at all when size
// is 0) and return the number of characters stored. An unknown conversion,
// or with FormatArgs a missing argument or a number where text is needed,
// ends the output there and returns -1.
int FormatV(char* out, size_t size, const char* format, va_list args);
int FormatArgs(char* out, size_t size, const char* format, std::span<const FormatArg> args);

}  // namespace tvx
