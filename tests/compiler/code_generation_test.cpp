// Golden listings of compiled functions. Offsets, jump targets and the places
// of the position markers are part of what is checked.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/compiler/compiler_fixture.h"

namespace tvx::test {
namespace {

// Adds nothing to CompilerFixture; the tests use its Compile, Listing and Box helpers as they are.
class CodeGenerationTest : public CompilerFixture {};

// One golden case: a script whose function f is compiled and disassembled, and the full listing
// expected for it, offsets included; name labels failures.
struct GoldenCase {
  const char* name;
  const char* source;
  const char* listing;  // of function f
};

// The offsets fix each instruction's size: PUSH takes 1 byte, LSPACE and ARG 2, SETLN and GLO 3,
// SETFN, IMMED, BR and BRF 5, so in the first case 0000 + 1 + 2 + 5 + 3 + 3 puts RETURN at 000E.
// Branch operands are absolute offsets: in the if case BRF 0027 lands on the else branch and BR
// 0034 jumps past it. CALL counts the arguments while SEND takes one more: g(1, v[2]) gives CALL
// 2, Put(3) gives SEND 2 and Get() SEND 1.
const GoldenCase kGolden[] = {
    {"a body that computes nothing",
     "function f()\n"
     "  return\n",
     "0000 PUSH\n"
     "0001 LSPACE 0\n"
     "0003 SETFN TEST.EXP\n"
     "0008 SETLN 1\n"
     "000B SETLN 2\n"
     "000E RETURN\n"
     "000F SETLN 2\n"
     "0012 RETURN\n"},
    {"precedence, arguments, globals and a new local",
     "function f(a)\n"
     "  b = a + 2 * c\n",
     "0000 PUSH\n"
     "0001 LSPACE 1\n"
     "0003 SETFN TEST.EXP\n"
     "0008 SETLN 1\n"
     "000B SETLN 2\n"
     "000E ARG 0\n"
     "0010 PUSH\n"
     "0011 IMMED INDEX 2\n"
     "0016 PUSH\n"
     "0017 GLO 0 c\n"
     "001A MUL\n"
     "001B ADD\n"
     "001C LSET 0\n"
     "001E SETLN 2\n"
     "0021 RETURN\n"},
    {"if with else",
     "function f(x)\n"
     "  if x\n"
     "    y = 1\n"
     "  else\n"
     "    y = 2\n"
     "  x\n",
     "0000 PUSH\n"
     "0001 LSPACE 1\n"
     "0003 SETFN TEST.EXP\n"
     "0008 SETLN 1\n"
     "000B SETLN 2\n"
     "000E ARG 0\n"
     "0010 BRF 0027\n"
     "0015 SETLN 3\n"
     "0018 IMMED INDEX 1\n"
     "001D LSET 0\n"
     "001F SETLN 4\n"
     "0022 BR 0034\n"
     "0027 SETLN 5\n"
     "002A IMMED INDEX 2\n"
     "002F LSET 0\n"
     "0031 SETLN 6\n"
     "0034 SETLN 6\n"
     "0037 SETFN TEST.EXP\n"
     "003C ARG 0\n"
     "003E SETLN 6\n"
     "0041 RETURN\n"},
    {"while with break and continue",
     "function f()\n"
     "  while a\n"
     "    if b\n"
     "      break\n"
     "    continue\n",
     "0000 PUSH\n"
     "0001 LSPACE 0\n"
     "0003 SETFN TEST.EXP\n"
     "0008 SETLN 1\n"
     "000B SETLN 2\n"
     "000E GLO 0 a\n"
     "0011 BRF 0041\n"
     "0016 SETLN 3\n"
     "0019 GLO 1 b\n"
     "001C BRF 002C\n"
     "0021 SETLN 4\n"
     "0024 BR 0041\n"
     "0029 SETLN 5\n"
     "002C SETLN 5\n"
     "002F SETFN TEST.EXP\n"
     "0034 BR 000E\n"
     "0039 SETLN 5\n"
     "003C BR 000E\n"
     "0041 SETLN 5\n"
     "0044 SETFN TEST.EXP\n"
     "0049 RETURN\n"},
    {"continue in repeat-until skips the condition",
     "function f()\n"
     "  repeat\n"
     "    continue\n"
     "  until a\n",
     "0000 PUSH\n"
     "0001 LSPACE 0\n"
     "0003 SETFN TEST.EXP\n"
     "0008 SETLN 1\n"
     "000B SETLN 2\n"
     "000E SETLN 3\n"
     "0011 BR 000E\n"
     "0016 SETLN 4\n"
     "0019 GLO 0 a\n"
     "001C BRF 000E\n"
     "0021 SETLN 4\n"
     "0024 SETFN TEST.EXP\n"
     "0029 SETLN 4\n"
     "002C RETURN\n"},
    {"calls, sends and vector elements",
     "function f(v)\n"
     "  g(1, v[2])\n"
     "  v.Put(3)\n"
     "  v[0] = v.Get()\n",
     "0000 PUSH\n"
     "0001 LSPACE 0\n"
     "0003 SETFN TEST.EXP\n"
     "0008 SETLN 1\n"
     "000B SETLN 2\n"
     "000E GLO 0 g\n"
     "0011 PUSH\n"
     "0012 IMMED INDEX 1\n"
     "0017 PUSH\n"
     "0018 ARG 0\n"
     "001A PUSH\n"
     "001B IMMED INDEX 2\n"
     "0020 VVAR\n"
     "0021 CALL 2\n"
     "0023 SETLN 3\n"
     "0026 ARG 0\n"
     "0028 PUSH\n"
     "0029 IMMED STRING \"Put\"\n"
     "002E PUSH\n"
     "002F PUSH\n"
     "0030 IMMED INDEX 3\n"
     "0035 SEND 2\n"
     "0037 SETLN 4\n"
     "003A ARG 0\n"
     "003C PUSH\n"
     "003D IMMED INDEX 0\n"
     "0042 PUSH\n"
     "0043 ARG 0\n"
     "0045 PUSH\n"
     "0046 IMMED STRING \"Get\"\n"
     "004B PUSH\n"
     "004C SEND 1\n"
     "004E VVSET\n"
     "004F SETLN 4\n"
     "0052 RETURN\n"},
    {"unary operators, chained assignment, the other levels",
     "function f()\n"
     "  a = b = - not c\n"
     "  d = 1 lt 2 and 3 << 1 ge 4 % 5\n",
     "0000 PUSH\n"
     "0001 LSPACE 3\n"
     "0003 SETFN TEST.EXP\n"
     "0008 SETLN 1\n"
     "000B SETLN 2\n"
     "000E GLO 0 c\n"
     "0011 NOT\n"
     "0012 MINUS\n"
     "0013 LSET 0\n"
     "0015 LSET 1\n"
     "0017 SETLN 3\n"
     "001A IMMED INDEX 1\n"
     "001F PUSH\n"
     "0020 IMMED INDEX 2\n"
     "0025 LT\n"
     "0026 PUSH\n"
     "0027 IMMED INDEX 3\n"
     "002C PUSH\n"
     "002D IMMED INDEX 1\n"
     "0032 SHL\n"
     "0033 PUSH\n"
     "0034 IMMED INDEX 4\n"
     "0039 PUSH\n"
     "003A IMMED INDEX 5\n"
     "003F REM\n"
     "0040 GE\n"
     "0041 AND\n"
     "0042 LSET 2\n"
     "0044 SETLN 3\n"
     "0047 RETURN\n"},
};

TEST_F(CodeGenerationTest, GoldenListings) {
  for (const GoldenCase& c : kGolden) {
    // All cases run inside one test, so the case name printed with a failure tells which one
    // broke.
    SCOPED_TRACE(c.name);
    // Each case gets a fresh runner: globals are positions in the listing.
    TearDown();
    SetUp();
    // Compile returns 1 on success; otherwise the message box text is shown and, since ASSERT
    // leaves the whole test body, no later case runs.
    ASSERT_EQ(Compile(c.source), 1) << Box();
    // Compared as one string, so a shifted offset or a moved SETLN marker fails the case just as a
    // wrong instruction does.
    EXPECT_EQ(Listing("f"), c.listing);
  }
}

// The instructions of a listing without offsets and position markers.
std::string Ops(const std::string& listing) {
  // Each listing line reads "OOOO OP...": four hex digits and a space, which substr(5) drops.
  std::istringstream in(listing);
  std::string line, out;
  while (std::getline(in, line)) {
    std::string op = line.substr(5);
    // rfind with position 0 matches only at the start of op, so an instruction is kept unless it
    // begins with SETLN or SETFN.
    if (op.rfind("SETLN", 0) == 0 || op.rfind("SETFN", 0) == 0) continue;
    // Joined with "; ": the lines "0000 PUSH", "0001 LSPACE 0" and "0003 SETFN TEST.EXP" give
    // "PUSH; LSPACE 0".
    out += (out.empty() ? "" : "; ") + op;
  }
  return out;
}

// Checks where each name lands: argument, instance or class variable, local or global. Marker-free
// ops keep the expectations short.
TEST_F(CodeGenerationTest, NameResolution) {
  struct Case {
    const char* function;
    const char* list;  // "globals", "A.i" (instance methods of A), "A.c"
    const char* ops;
  };
  const char* source =
      "class A\n"
      "  ivar a, b\n"
      "  cvar k\n"
      "  ifunction get()\n"
      "    a\n"
      "    b = k\n"
      "    self\n"
      "  ifunction hide(a)\n"
      "    a\n"
      "    k = 1\n"
      "  cfunction make(x)\n"
      "    k = x\n"
      "    a\n"
      "    self\n"
      "function reads()\n"
      "  q = 1\n"
      "  r\n"
      "function writes()\n"
      "  q\n"
      "  r = 2\n"
      "  q = 3\n"
      "  n = n\n";
  // In get, ARG 0 is self and a, b and k become IVAR 0, IVSET 1 and CVAR 0. In hide, the parameter
  // a is ARG 1 and hides the instance variable. A class function has no instance variables, so a
  // in make is a global.
  const Case cases[] = {
      {"get", "A.i", "PUSH; LSPACE 0; IVAR 0; CVAR 0; IVSET 1; ARG 0; RETURN"},
      {"hide", "A.i", "PUSH; LSPACE 0; ARG 1; IMMED INDEX 1; CVSET 0; RETURN"},
      {"make", "A.c", "PUSH; LSPACE 0; ARG 1; CVSET 0; GLO 1 a; ARG 0; RETURN"},
      // q assigned first is a local here; r only read is a global.
      {"reads", "globals", "PUSH; LSPACE 1; IMMED INDEX 1; LSET 0; GLO 2 r; RETURN"},
      // Read first, q and n are globals by the time they are stored.
      {"writes", "globals", "PUSH; LSPACE 0; GLO 4 q; IMMED INDEX 2; GSET 2 r; IMMED INDEX 3; GSET 4 q; GLO 5 n; GSET 5 n; RETURN"},
  };
  // A single compilation covers all cases, so the global indices in the expectations come from the
  // whole source, not from each function alone.
  ASSERT_EQ(Compile(source), 1) << Box();
  // The class record holds the method lists that instance and class functions live in; the ASSERT
  // keeps a null record from being used below.
  ClassRec* a = EvalueClass(Global("A"));
  ASSERT_NE(a, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    std::string list = c.list;
    // nullptr is passed for the two functions defined at top level.
    const SymList* methods = list == "A.i" ? a->imethods : list == "A.c" ? a->cmethods : nullptr;
    EXPECT_EQ(Ops(Listing(c.function, methods)), c.ops);
  }
}

// Constants load with IMMED tagged by their type, the sum associates from the left, and a selector
// is pushed as a string before SEND.
TEST_F(CodeGenerationTest, ConstantsAndSelectors) {
  ASSERT_EQ(Compile("function f()\n"
                    "  s = \"x\"\n"
                    "  t = \"x\"\n"
                    "  u = 2.5 + 0x10 + TRUE + NIL + FALSE\n"
                    "  s.Len()\n"
                    "  t.Len()\n"),
            1)
      << Box();
  EXPECT_EQ(Ops(Listing("f")),
            "PUSH; LSPACE 3; IMMED STRING \"x\"; LSET 0; IMMED STRING \"x\"; LSET 1; IMMED REAL 2.5; PUSH; "
            "IMMED BITS 0x10; ADD; PUSH; IMMED BOOL TRUE; ADD; PUSH; IMMED NIL; ADD; PUSH; IMMED BOOL FALSE; ADD; "
            "LSET 2; LOCAL 0; PUSH; IMMED STRING \"Len\"; PUSH; SEND 1; LOCAL 1; PUSH; IMMED STRING \"Len\"; PUSH; "
            "SEND 1; RETURN");
  // Two string constants written separately are two strings.
  const auto* block = static_cast<const CodeBlock*>(TvxPtr(Global("f")->p.u));
  // Reads the 4-byte operand that follows an opcode byte, least significant byte first; opcode
  // plus operand is why IMMED spans 5 bytes.
  auto operand = [&](uint32_t at) { return block->code[at] | block->code[at + 1] << 8 | block->code[at + 2] << 16 | block->code[at + 3] << 24; };
  // From the listing, the first IMMED is at 000E; LSET 0 at 0013 takes 2 bytes and SETLN 3 three,
  // so the second IMMED is at 0018. Checking both opcodes first makes sure the operand reads below
  // hit IMMED operands.
  ASSERT_EQ(block->code[0x0E], uint8_t(Op::IMMED));
  ASSERT_EQ(block->code[0x18], uint8_t(Op::IMMED));
  uint32_t first = operand(0x0F), second = operand(0x19);
  // The operands differ and so do the payloads behind them: the second "x" is not merged into the
  // first.
  EXPECT_NE(first, second);
  EXPECT_NE(static_cast<Evalue*>(TvxPtr(first))->p.u, static_cast<Evalue*>(TvxPtr(second))->p.u);
}

TEST_F(CodeGenerationTest, BlockRecordsParametersAndLength) {
  ASSERT_EQ(Compile("class K\n"
                    "  ifunction m(a, b)\n"
                    "    a\n"
                    "function f(x, y, z)\n"
                    "  x\n"),
            1)
      << Box();
  const auto* f = static_cast<const CodeBlock*>(TvxPtr(Global("f")->p.u));
  // nparams counts the declared parameters; they are read with ARG, so LSPACE stays 0.
  EXPECT_EQ(f->nparams, 3u);
  // Eight instructions: PUSH 1, LSPACE 2, SETFN 5, two SETLN of 3 each, ARG 2, the closing SETLN 3
  // and RETURN 1, in all 20 bytes, which is 0x14.
  EXPECT_EQ(Disassemble(*f).size(), 8u);
  EXPECT_EQ(f->length, 0x14u);
  const Evalue* m = SymListFind(EvalueClass(Global("K"))->imethods, "m");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(static_cast<const CodeBlock*>(TvxPtr(m->p.u))->nparams, 3u);  // self, a, b
}

}  // namespace
}  // namespace tvx::test
