// Checks a format that comes from a script before it is used with one value:
// it must hold exactly one conversion, of the value's kind, that takes no
// further arguments (no *), with its width and precision bounded. Percent
// signs written as %% are text.
#pragma once

namespace tvx {

enum class FormatValueKind { Real, Integer };

constexpr int kMaxFormatWidth = 256;
constexpr int kMaxFormatPrecision = 100;

bool IsSingleValueFormat(const char* format, FormatValueKind kind);

}  // namespace tvx
