#include "host/script/numtext/format_check.h"

#include <cstring>

namespace tvx {
namespace {

// Reads decimal digits into *value; false when the number passes limit.
bool ReadBounded(const char*& p, int limit, int* value) {
  int v = 0;
  while (*p >= '0' && *p <= '9') {
    v = v * 10 + (*p++ - '0');
    if (v > limit) return false;
  }
  *value = v;
  return true;
}

bool FitsKind(char conversion, FormatValueKind kind) {
  const char* fitting = kind == FormatValueKind::Real ? "feEgG" : "duoxX";
  return conversion && std::strchr(fitting, conversion);
}

// One conversion after its '%'; leaves p after the conversion character.
bool ReadConversion(const char*& p, FormatValueKind kind) {
  while (*p && std::strchr("-+ #$", *p)) ++p;
  int width = 0, precision = 0;
  if (!ReadBounded(p, kMaxFormatWidth, &width)) return false;
  if (*p == '.') {
    ++p;
    if (!ReadBounded(p, kMaxFormatPrecision, &precision)) return false;
  }
  if (*p == 'l') ++p;
  return FitsKind(*p++, kind);
}

}  // namespace

bool IsSingleValueFormat(const char* format, FormatValueKind kind) {
  int conversions = 0;
  for (const char* p = format; *p;) {
    if (*p++ != '%') continue;
    if (*p == '%') {
      ++p;
      continue;
    }
    if (!ReadConversion(p, kind) || ++conversions > 1) return false;
  }
  return conversions == 1;
}

}  // namespace tvx
