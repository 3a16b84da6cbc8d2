/*
 * Feeds DisassembleText a hand-built CodeBlock holding bytes no compiler emits. Each output line
 * is a hex offset and a mnemonic; unknown bytes print as BAD and decoding goes on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/script/compiler/disassembler.h"

namespace tvx {
namespace {

// Code that no compiler wrote: invalid opcodes and a cut-off operand.
TEST(Disassembler, ShowsBadOpcodesAndTruncatedOperands) {
  // SETLN reads 0x34,0x12 as 0x1234 = 4660; 40 (0x28) and 0xFF aren't opcodes; BRF takes four
  // bytes; GLO's operand runs past length.
  const uint8_t code[] = {uint8_t(Op::SETLN), 0x34, 0x12, 40, 0xFF, uint8_t(Op::BRF), 0x10, 0, 0, 0,
                          uint8_t(Op::CALL),  3,    uint8_t(Op::GLO), 7};
  std::vector<uint8_t> storage(sizeof(CodeBlock) + sizeof code);
  auto* block = reinterpret_cast<CodeBlock*>(storage.data());
  block->length = sizeof code;
  block->nparams = 0;
  std::memcpy(block->code, code, sizeof code);
  EXPECT_EQ(DisassembleText(*block),
            "0000 SETLN 4660\n"
            "0003 BAD 0x28\n"
            "0004 BAD 0xFF\n"
            "0005 BRF 0010\n"
            "000A CALL 3\n"
            "000C GLO <truncated>\n");
}

}  // namespace
}  // namespace tvx
