/*
 * Folds and compares byte strings with ASCII-only case folding. Bytes are compared after lowering,
 * as unsigned values. When one string is a prefix of the other, the shorter one sorts first.
 */
#include "platform/text.h"

#include <algorithm>

namespace tvx::plat {

namespace {
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

std::string ToLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Lower(c);
  return out;
}

int CompareNoCase(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Comparing as unsigned sorts bytes 0x80 and above after ASCII.
    auto x = static_cast<unsigned char>(Lower(a[i])), y = static_cast<unsigned char>(Lower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // On a common prefix the lengths decide: "ab" against "abc" gives -1.
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  // Different lengths return false without the loop.
  return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

size_t CopyOut(std::string_view text, char* buffer, size_t size) {
  if (!buffer || size == 0) return 0;
  // One char is kept for the terminator: size 4 and "hello" copy "hel" and return 3.
  size_t n = std::min(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return n;
}

}  // namespace tvx::plat
