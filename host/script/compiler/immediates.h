// The constants of compiled code: Evalue cells in the runner heap that IMMED
// operands name, alive until the runner ends.
//
// Cells that code only reads and that no script can reach by identity
// (numbers, BOOL, NIL and selector names) are shared within a compilation:
// a large script would otherwise spend a good part of its one-megabyte heap
// on copies. Every string constant gets a string of its own, because scripts
// compare strings by identity and may change their text in place.
//
// Thread: one per compilation, on the compiling runner thread.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include "host/script/compiler/tokenizer.h"

namespace tvx::compiler {

class Immediates {
 public:
  // Offset of a cell holding the constant token's value.
  uint32_t Constant(const Token& t);
  // Offset of a cell holding the selector name as a STRING.
  uint32_t Selector(const char* name);

 private:
  uint32_t Shared(uint16_t type, uint32_t payload);
  static uint32_t NewString(const char* text);

  std::unordered_map<uint64_t, uint32_t> plain_;
  std::unordered_map<std::string, uint32_t> selectors_;
};

}  // namespace tvx::compiler
