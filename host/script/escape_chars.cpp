/*
 * Copies source into destination with every backslash doubled, and always NUL-terminates unless
 * size is 0, in which case destination is left untouched.
 */
#include "tarvix/escape_chars.h"

extern "C" char* ExpandEscapeChars(const char* source, char* destination, size_t size) {
  if (size == 0) return destination;
  size_t n = 0;
  for (const char* p = source; *p; ++p) {
    size_t need = *p == '\\' ? 2 : 1;
    // A backslash and its double go in together or not at all, so a doubled pair is never cut by
    // truncation.
    if (n + need >= size) break;
    destination[n++] = *p;
    if (*p == '\\') destination[n++] = '\\';
  }
  destination[n] = 0;
  return destination;
}
