/*
 * Allocates the value cells that IMMED instructions point to and returns each one as an offset.
 * Non-string constants are shared through a map keyed on type and payload bits, so equal literals
 * reuse one cell within an Immediates object. Each string literal gets a new string and a new
 * cell. Selectors are shared by name in a separate map. Any allocation failure ends compilation
 * through ScriptError.
 */
#include "host/script/compiler/immediates.h"

#include "host/script/compiler/script_error.h"
#include "tarvix/value.h"

namespace tvx::compiler {
namespace {

uint32_t NewCell(const Evalue& value) {
  // EvalueMake takes payloads as a variable argument list holds them.
  Evalue* cell = nullptr;
  switch (value.type) {
    case EV_REAL: {
      // REAL passes a double converted from the payload, a string passes the pointer resolved from
      // its offset, and every other type passes the raw payload bits.
      double d = value.p.r;
      cell = EvalueMake(EV_REAL, &d);
      break;
    }
    case EV_STRING: {
      void* s = TvxPtr(value.p.u);
      cell = EvalueMake(EV_STRING, &s);
      break;
    }
    default: cell = EvalueMake(value.type, &value.p.u); break;
  }
  if (!cell) ScriptError("Unable to allocate space for %s", "immediate value");
  return TvxOffset(cell);
}

}  // namespace

uint32_t Immediates::NewString(const char* text) {
  char* s = StringMake(text);
  if (!s) ScriptError("Unable to allocate string");
  Evalue v{};
  v.type = EV_STRING;
  v.p.u = TvxOffset(s);
  return NewCell(v);
}

uint32_t Immediates::Shared(uint16_t type, uint32_t payload) {
  // The type goes in the high 32 bits and the payload in the low 32, so INDEX 5 and BITS 5 get
  // different keys and different cells.
  uint64_t key = uint64_t(type) << 32 | payload;
  auto it = plain_.find(key);
  if (it != plain_.end()) return it->second;
  Evalue v{};
  v.type = type;
  v.p.u = payload;
  uint32_t cell = NewCell(v);
  plain_.emplace(key, cell);
  return cell;
}

uint32_t Immediates::Constant(const Token& t) {
  switch (t.code) {
    // String literals are never shared: two occurrences of the same text make two cells.
    case Tok::STRING: return NewString(t.str.c_str());
    case Tok::BOOL: return Shared(EV_BOOL, t.value.bits);
    case Tok::INDEX: return Shared(EV_INDEX, t.value.bits);
    case Tok::BITS: return Shared(EV_BITS, t.value.bits);
    case Tok::REAL: return Shared(EV_REAL, t.value.bits);
    // NIL, and any token code not listed above, share a single NIL cell with payload 0.
    default: return Shared(EV_NIL, 0);
  }
}

// Selectors are kept in their own map, apart from Constant's, so a selector never shares a cell
// with a string literal of the same text.
uint32_t Immediates::Selector(const char* name) {
  auto it = selectors_.find(name);
  if (it != selectors_.end()) return it->second;
  uint32_t cell = NewString(name);
  selectors_.emplace(name, cell);
  return cell;
}

}  // namespace tvx::compiler
