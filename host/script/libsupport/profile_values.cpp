/*
 * Reads typed values from a profile file. Each function fetches the key's text through
 * GetPrivateProfileString into a small fixed buffer, then parses it as a decimal number, a hex
 * word, or comma-separated fields. The default passed is an empty string, so a length of 0 marks a
 * key that is missing or empty.
 */
#include "tarvix/profile_values.h"

#include <cstdarg>
#include <cstring>

#include "platform/profile.h"

using tvx::plat::GetPrivateProfileString;

namespace {

constexpr DWORD kDwordText = 16;    // 15 characters and the NUL
constexpr DWORD kHexWordText = 8;   // 7 characters and the NUL
constexpr DWORD kStringsText = 128; // 127 characters and the NUL

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Copies the field at p into buffer (size bytes) and returns where the next
// field starts.
const char* TakeField(const char* p, char* buffer, unsigned size) {
  while (*p == ' ' || *p == '\t') ++p;
  const char* start = p;
  const char* end;
  if (*p == '"') {
    start = ++p;
    while (*p && *p != '"') ++p;
    end = p;
    while (*p && *p != ',') ++p;
  } else {
    while (*p && *p != ',') ++p;
    end = p;
  }
  if (size > 0) {
    // A field longer than size - 1 is cut. A quoted field keeps its text up to the closing quote
    // and drops anything after it before the comma.
    size_t n = size_t(end - start) < size - 1 ? size_t(end - start) : size - 1;
    std::memcpy(buffer, start, n);
    buffer[n] = 0;
  }
  return *p == ',' ? p + 1 : p;
}

}  // namespace

extern "C" {

uint32_t GetPrivateProfileDword(const char* section, const char* key, uint32_t fallback, const char* file) {
  char text[kDwordText];
  if (GetPrivateProfileString(section, key, "", text, sizeof text, file) == 0) return fallback;
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  uint64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + uint64_t(*p - '0');
    // Saturates instead of wrapping: "4294967296" gives UINT32_MAX. Parsing stops at the first
    // non-digit, so "x" gives 0, not the fallback.
    if (value > UINT32_MAX) return UINT32_MAX;
  }
  return uint32_t(value);
}

uint16_t GetPrivateProfileHexWord(const char* section, const char* key, uint16_t fallback, const char* file) {
  char text[kHexWordText];
  DWORD length = GetPrivateProfileString(section, key, "", text, sizeof text, file);
  // The first two characters are skipped without being checked, so "0x1F" gives 31. Text that is
  // too short, or has no hex digit at index 2, returns the fallback. A longer value such as
  // "0x12345" keeps only its low 16 bits, 0x2345.
  if (length <= 2 || HexDigit(text[2]) < 0) return fallback;
  uint32_t value = 0;
  for (const char* p = text + 2; HexDigit(*p) >= 0; ++p) value = value * 16 + uint32_t(HexDigit(*p));
  return uint16_t(value);
}

uint32_t GetPrivateProfileStrings(const char* section, const char* key, const char* fallback, const char* file,
                                  int count, ...) {
  char text[kStringsText];
  DWORD length = GetPrivateProfileString(section, key, fallback ? fallback : "", text, sizeof text, file);
  va_list args;
  va_start(args, count);
  const char* p = text;
  for (int k = 0; k < count; ++k) {
    // Each field takes a size and then a buffer from the variable arguments. Once the text runs
    // out, TakeField writes empty strings.
    unsigned size = va_arg(args, unsigned);
    char* buffer = va_arg(args, char*);
    p = TakeField(p, buffer, size);
  }
  va_end(args);
  return length;
}

}  // extern "C"
