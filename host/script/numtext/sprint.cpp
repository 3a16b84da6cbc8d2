#include "host/script/numtext/sprint.h"

#include <charconv>
#include <cstdint>
#include <memory>
#include <new>
#include <cstring>

#include "host/script/numtext/number_format.h"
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
    // Integers print as "%ld" and "0x%lX" would; converted directly, as
    // numbers are most of what scripts print.
    case EV_INDEX: {
      char* end = std::to_chars(number, number + sizeof number - 1, v.p.i).ptr;
      *end = '\0';
      room = size_t(end - number) + 1;
      text = number;
      return true;
    }
    case EV_BITS: {
      number[0] = '0';
      number[1] = 'x';
      char* end = std::to_chars(number + 2, number + sizeof number - 1, v.p.u, 16).ptr;
      for (char* c = number + 2; c < end; ++c)
        if (*c >= 'a') *c = char(*c - 'a' + 'A');
      *end = '\0';
      room = size_t(end - number) + 1;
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

// Copies n bytes; short pieces (numbers, separators) without a call.
inline void CopyPiece(char* to, const char* from, size_t n) {
  if (n > 16) {
    std::memcpy(to, from, n);
  } else if (n >= 8) {  // two 8-byte moves that may overlap
    uint64_t head, tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + n - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + n - 8, &tail, 8);
  } else {
    for (size_t i = 0; i < n; ++i) to[i] = from[i];
  }
}

}  // namespace

namespace tvx {

size_t SprintText(char* out, size_t size, int count, const Evalue* value0) {
  if (!out || size == 0) return 0;
  out[0] = '\0';
  size_t used = 0;
  for (int k = 0; k < count && value0; ++k) {
    char number[24];
    const char* text;
    size_t room;
    if (!SprintForm(value0[-k], number, text, room)) continue;
    if (room > size - used) break;
    size_t n = (value0[-k].type == EV_BOOL) ? std::strlen(text) : room - 1;
    std::memcpy(out + used, text, n + 1);
    used += n;
  }
  return used;
}

char* SprintString(size_t size, int count, const Evalue* value0) {
  // Most calls join a few values: measure them, then copy each once. Longer
  // lists go through a buffer.
  constexpr int kPieces = 16;
  if (count > kPieces) {
    std::unique_ptr<char[]> text(new (std::nothrow) char[size]);
    if (!text) return nullptr;
    size_t n = SprintText(text.get(), size, count, value0);
    auto* s = static_cast<char*>(ChCountedAlloc(uint32_t(n + 1)));
    if (s) std::memcpy(s, text.get(), n + 1);
    return s;
  }
  char numbers[kPieces][24];
  const char* texts[kPieces];
  size_t lengths[kPieces];
  int pieces = 0;
  size_t used = 0;
  for (int k = 0; k < count && value0; ++k) {
    size_t room;
    if (!SprintForm(value0[-k], numbers[pieces], texts[pieces], room)) continue;
    if (room > size - used) break;
    lengths[pieces] = value0[-k].type == EV_BOOL ? std::strlen(texts[pieces]) : room - 1;
    used += lengths[pieces++];
  }
  auto* s = static_cast<char*>(ChCountedAlloc(uint32_t(used + 1)));
  if (!s) return nullptr;
  char* at = s;
  for (int k = 0; k < pieces; ++k) {
    CopyPiece(at, texts[k], lengths[k]);
    at += lengths[k];
  }
  *at = '\0';
  return s;
}

}  // namespace tvx

extern "C" char* Sprint(char* out, size_t size, int count, const Evalue* value0) {
  tvx::SprintText(out, size, count, value0);
  return out;
}
