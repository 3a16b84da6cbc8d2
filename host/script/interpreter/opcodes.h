// The instruction set: one list, from which the enum, the name table and the
// operand sizes are generated. Operands follow the opcode, little-endian:
// b = 1 byte, w = 2 bytes, d = 4 bytes.
#pragma once
#include <array>
#include <cstdint>

namespace tvx {

// X(opcode, name, operand bytes)
#define TVX_OPCODES(X) \
  X(0, NIL, 0)         \
  X(1, BRT, 4)         \
  X(2, BRF, 4)         \
  X(3, BR, 4)          \
  X(6, PUSH, 0)        \
  X(7, NOT, 0)         \
  X(8, ADD, 0)         \
  X(9, SUB, 0)         \
  X(10, MUL, 0)        \
  X(11, DIV, 0)        \
  X(12, REM, 0)        \
  X(16, SHL, 0)        \
  X(17, SHR, 0)        \
  X(18, LT, 0)         \
  X(19, EQ, 0)         \
  X(20, GT, 0)         \
  X(22, VVAR, 0)       \
  X(23, VVSET, 0)      \
  X(24, RETURN, 0)     \
  X(25, CALL, 1)       \
  X(26, ARG, 1)        \
  X(27, ASET, 1)       \
  X(28, LOCAL, 1)      \
  X(29, LSET, 1)       \
  X(30, SEND, 1)       \
  X(31, IMMED, 4)      \
  X(32, IVAR, 1)       \
  X(33, IVSET, 1)      \
  X(34, OR, 0)         \
  X(35, AND, 0)        \
  X(36, XOR, 0)        \
  X(37, GLO, 2)        \
  X(38, GSET, 2)       \
  X(39, LSPACE, 1)     \
  X(41, PLUS, 0)       \
  X(42, MINUS, 0)      \
  X(43, GE, 0)         \
  X(44, NE, 0)         \
  X(45, LE, 0)         \
  X(46, CVSET, 1)      \
  X(47, CVAR, 1)       \
  X(49, SETLN, 2)      \
  X(50, SETFN, 4)

enum class Op : uint8_t {
#define TVX_OP_ENUM(code, name, size) name = code,
  TVX_OPCODES(TVX_OP_ENUM)
#undef TVX_OP_ENUM
};

constexpr int kOpcodeLimit = 51;  // opcodes 0..50; everything above is invalid

struct OpInfo {
  const char* name;   // "***" for invalid slots
  int8_t operand;     // operand bytes, -1 for an invalid opcode
};

constexpr std::array<OpInfo, kOpcodeLimit> MakeOpTable() {
  std::array<OpInfo, kOpcodeLimit> t{};
  for (auto& e : t) e = {"***", -1};
#define TVX_OP_ROW(code, name, size) t[code] = {#name, size};
  TVX_OPCODES(TVX_OP_ROW)
#undef TVX_OP_ROW
  // Named in messages although never valid.
  t[40].name = "BIT-XOR";
  t[48].name = "REPORT";
  return t;
}

inline constexpr std::array<OpInfo, kOpcodeLimit> kOps = MakeOpTable();

inline const char* OpName(int op) { return op >= 0 && op < kOpcodeLimit ? kOps[op].name : "***"; }

// A compiled function block (the BYTECODE payload): this header, then the
// code. nparams lets a call with too few arguments supply NILs instead of
// exposing the caller's frame.
struct CodeBlock {
  uint32_t length;   // code bytes
  uint16_t nparams;  // declared parameters, self included for methods
  // Where a call enters the code when it opens with the compiler's prologue
  // (PUSH, LSPACE n, SETFN, SETLN), which the call then does itself; 0 until
  // the first call has looked, kNoPrologue when the code opens otherwise.
  uint16_t entry;
  uint8_t code[];
};

constexpr uint16_t kPrologueSize = 11;
constexpr uint16_t kNoPrologue = 0xFFFF;

}  // namespace tvx
