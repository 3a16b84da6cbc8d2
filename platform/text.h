// Small helpers for the 8-bit texts that windows, controls and profiles
// carry: case folding is ASCII-only, as for names in Windows' own files.
#pragma once
#include <cstring>
#include <string>
#include <string_view>

#include "tarvix/wintypes.h"

namespace tvx::plat {

std::string ToLower(std::string_view s);
bool EqualNoCase(std::string_view a, std::string_view b);
int CompareNoCase(std::string_view a, std::string_view b);
// Copies into a caller's buffer of `size` chars (terminator included) and
// returns the number of chars copied; nothing for size 0.
size_t CopyOut(std::string_view text, char* buffer, size_t size);

}  // namespace tvx::plat
