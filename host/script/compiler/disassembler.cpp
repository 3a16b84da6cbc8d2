/*
 * Lists a code block by walking it one opcode at a time: the opcode table gives each instruction's
 * name and operand width, Read assembles the operand, and Operand formats it according to the
 * instruction. Branch operands print as four-digit hex offsets, IMMED operands as the value in the
 * cell they point to, SETFN as a file name, and GLO/GSET also with the global's name when a symbol
 * list is given. An unknown byte is listed as BAD and skipped on its own. An operand that runs
 * past the block's end marks the line truncated and ends the listing.
 */
#include "host/script/compiler/disassembler.h"

#include <cstdio>

#include "host/script/libsupport/path_resolve.h"
#include "host/script/values/symlist.h"

namespace tvx {
namespace {

// Least significant byte first: the bytes 0x34, 0x12 give 0x1234.
uint32_t Read(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int k = 0; k < bytes; ++k) v |= uint32_t(p[k]) << (8 * k);
  return v;
}

// Quote and backslash get a backslash before them, and any byte below 32 or above 126 becomes
// \xHH; a tab, for example, becomes \x09.
std::string Quoted(const char* s) {
  std::string out = "\"";
  for (; *s; ++s) {
    unsigned char c = static_cast<unsigned char>(*s);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 32 || c >= 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

// The operand is a cell offset resolved by TvxPtr; a type without a case of its own prints only
// its type name.
std::string Immediate(uint32_t cell_offset) {
  const auto* v = static_cast<const Evalue*>(TvxPtr(cell_offset));
  if (!v) return "<none>";
  char buf[48];
  switch (v->type) {
    case EV_NIL: return "NIL";
    case EV_INDEX: std::snprintf(buf, sizeof buf, "INDEX %d", v->p.i); return buf;
    case EV_REAL: std::snprintf(buf, sizeof buf, "REAL %.9g", double(v->p.r)); return buf;
    case EV_BITS: std::snprintf(buf, sizeof buf, "BITS 0x%X", v->p.u); return buf;
    case EV_BOOL: return v->p.u ? "BOOL TRUE" : "BOOL FALSE";
    case EV_STRING: return "STRING " + Quoted(EvalueString(v));
    default: return EvalueTypeName(v->type);
  }
}

std::string Operand(Op op, uint32_t value, const SymList* globals) {
  char buf[32];
  switch (op) {
    case Op::BR:
    case Op::BRF:
    case Op::BRT: std::snprintf(buf, sizeof buf, "%04X", value); return buf;
    case Op::IMMED: return Immediate(value);
    case Op::SETFN: {
      const char* name = static_cast<const char*>(TvxPtr(value));
      return name ? FileNameOf(name) : "<none>";
    }
    case Op::GLO:
    case Op::GSET: {
      std::string s = std::to_string(value);
      // The value is narrowed to 16 bits for the lookup, matching the two-byte operand these
      // instructions carry; when no name is found only the number prints.
      const char* name = globals ? SymListName(globals, uint16_t(value)) : nullptr;
      return name ? s + " " + name : s;
    }
    default: return std::to_string(value);
  }
}

}  // namespace

std::vector<std::string> Disassemble(const CodeBlock& block, const SymList* globals) {
  std::vector<std::string> lines;
  for (uint32_t pc = 0; pc < block.length;) {
    uint8_t op = block.code[pc];
    char head[16];
    std::snprintf(head, sizeof head, "%04X ", pc);
    // An opcode at or past kOpcodeLimit, or a table entry with a negative width, counts as
    // unknown.
    int size = op < kOpcodeLimit ? kOps[op].operand : -1;
    if (size < 0) {
      std::snprintf(head + 5, sizeof head - 5, "BAD 0x%02X", op);
      lines.emplace_back(head);
      ++pc;
      continue;
    }
    std::string line = std::string(head) + kOps[op].name;
    // Example: an instruction with a 4-byte operand at pc 10 in a block of length 13 needs bytes
    // up to 15, so it is listed as truncated.
    if (pc + 1 + uint32_t(size) > block.length) {
      lines.push_back(line + " <truncated>");
      break;
    }
    if (size > 0) line += " " + Operand(Op(op), Read(&block.code[pc + 1], size), globals);
    lines.push_back(std::move(line));
    pc += 1 + uint32_t(size);
  }
  return lines;
}

std::string DisassembleText(const CodeBlock& block, const SymList* globals) {
  std::string out;
  for (const std::string& line : Disassemble(block, globals)) out += line + "\n";
  return out;
}

}  // namespace tvx
