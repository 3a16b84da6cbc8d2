/*
 * Renders script values into one text, joining each value's Sprint form with no separator:
 * SprintForm gives a value's text and the room it claims, and Sprint appends forms until the next
 * one would not fit.
 */
#include <cstring>

#include "host/script/number_format.h"
#include "tarvix/numtext.h"
#include "tarvix/value.h"

namespace {

// The Sprint form of one value and the room it claims in the output (its
// text and a NUL; a BOOL claims 6 whichever its text). False: no such form.
bool SprintForm(const Evalue& v, char (&number)[24], const char*& text, size_t& room) {
  using tvx::FormatArg;
  switch (v.type) {
    case EV_NIL:
      text = "NIL";
      room = 4;
      return true;
    case EV_BOOL:
      text = v.p.u ? "TRUE" : "FALSE";
      room = 6;
      return true;
    case EV_REAL: {
      FormatArg a = FormatArg::Real(v.p.r);
      room = size_t(tvx::FormatArgs(number, sizeof number, "%G", {&a, 1})) + 1;
      text = number;
      return true;
    }
    case EV_INDEX: {
      FormatArg a = FormatArg::Int(v.p.i);
      room = size_t(tvx::FormatArgs(number, sizeof number, "%ld", {&a, 1})) + 1;
      text = number;
      return true;
    }
    case EV_BITS: {
      FormatArg a = FormatArg::Unsigned(v.p.u);
      room = size_t(tvx::FormatArgs(number, sizeof number, "0x%lX", {&a, 1})) + 1;
      text = number;
      return true;
    }
    case EV_STRING: {
      const char* s = EvalueString(&v);
      text = s ? s : "";
      room = std::strlen(text) + 1;
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" char* Sprint(char* out, size_t size, int count, const Evalue* value0) {
  // With no buffer or a size of 0, nothing is written and out is returned as given.
  if (!out || size == 0) return out;
  out[0] = '\0';
  size_t used = 0;
  // Values are read downward from value0: the k-th value is value0[-k].
  for (int k = 0; k < count && value0; ++k) {
    char number[24];
    const char* text;
    size_t room;
    // A type with no form is skipped and the next value still printed.
    if (!SprintForm(value0[-k], number, text, room)) continue;
    // The check uses the claimed room, so a BOOL always needs 6 bytes: with 5 left, even TRUE is
    // not written and the loop stops.
    if (room > size - used) break;
    size_t n = std::strlen(text);
    // Copies the text with its NUL but advances only past the text, so the next piece overwrites
    // that NUL and the output stays terminated.
    std::memcpy(out + used, text, n + 1);
    used += n;
  }
  return out;
}
