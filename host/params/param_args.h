// Argument checks and the Sprint texts shared by the parameter objects'
// natives. The checks raise run-time errors (longjmp): callers hold nothing
// with a destructor across them.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "host/script/numtext/number_format.h"
#include "tarvix/value.h"

namespace tvx::params {

// What one conversion of a Sprint format must take.
enum class Conv : uint8_t { Real, Integer, Char, Text };

// A format from a script or a set file: exactly the conversions listed, in
// that order, none taking a further argument (no *), each width and
// precision bounded as Format bounds them; %% is text. At most
// kMaxSprintFormat characters.
inline constexpr size_t kMaxSprintFormat = 63;
bool IsSprintFormat(const char* format, std::initializer_list<Conv> conversions);

// Raises `message` unless the constructor or function got `count`
// arguments after its receiver.
void RequireArgs(int argc, int count, const char* message);
// The Tag argument: NIL or a STRING, else the parameter error "Tag".
const Evalue* TagArg(Evalue* argv);
// The optional Format argument (argument 1): the default when absent; a
// STRING that IsSprintFormat accepts, else the parameter error "Format".
const char* FormatArgOr(int argc, Evalue* argv, const char* fallback, std::initializer_list<Conv> conversions);
// The values formatted (the text cut to kMaxSprintText) into the result.
inline constexpr size_t kMaxSprintText = 127;
void SetSprintResult(Evalue* result, const char* format, std::initializer_list<FormatArg> values);

}  // namespace tvx::params
