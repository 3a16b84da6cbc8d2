// Instruction semantics on hand-assembled code, for the cases the compiler
// never produces or that are easiest to pin down one instruction at a time.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "host/script/interpreter/interpreter.h"
#include "host/script/interpreter/opcodes.h"
#include "host/script/values/symlist.h"
#include "host/script/values/value_internal.h"
#include "tarvix/native.h"
#include "tests/support/runner_fixture.h"

namespace tvx {
namespace {

// The int's bit pattern is stored in the unsigned payload, so I(-7) carries 0xFFFFFFF9. The tests
// compare p.u, which makes signed results match bit for bit.
Evalue I(int32_t i) { return Make(EV_INDEX, uint32_t(i)); }
Evalue B(uint32_t u) { return Make(EV_BITS, u); }
Evalue Bool(uint32_t u) { return Make(EV_BOOL, u); }
// The float is written into the payload union after Make, so R values also compare by their bits
// through p.u.
Evalue R(float r) {
  Evalue v = Make(EV_REAL, 0);
  v.p.r = r;
  return v;
}

// Builds bytecode low byte first: Word puts its low byte first, Dword its low word first, so
// Dword(0x12345678) emits 78 56 34 12.
class Asm {
 public:
  Asm& Op(tvx::Op o) { return Byte(uint8_t(o)); }
  Asm& Byte(uint8_t b) {
    code_.push_back(b);
    return *this;
  }
  Asm& Word(uint16_t w) { return Byte(uint8_t(w)).Byte(uint8_t(w >> 8)); }
  Asm& Dword(uint32_t d) { return Word(uint16_t(d)).Word(uint16_t(d >> 16)); }
  // The value is copied into a cell allocated with ChAlloc, and the cell's TvxOffset becomes
  // IMMED's 32-bit operand. The cell therefore lives in the runner's heap, and ChHeapDestroy
  // between cases discards it.
  Asm& Immed(Evalue v) {
    auto* cell = static_cast<Evalue*>(ChAlloc(sizeof(Evalue)));
    EvalueCopy(cell, &v);
    return Op(Op::IMMED).Dword(TvxOffset(cell));
  }
  size_t Here() const { return code_.size(); }
  // Overwrites 4 bytes already emitted. It fills a branch target reserved with Dword(0) once the
  // target offset is known, so at must be followed by at least 4 bytes.
  void Patch32(size_t at, uint32_t d) { std::memcpy(&code_[at], &d, 4); }
  // Prologue of a compiled body: local 0 and n more slots.
  Asm& Prologue(uint8_t locals) { return Op(Op::PUSH).Op(Op::LSPACE).Byte(locals); }
  // The header and code share one ChMalloc block. entry 0 starts execution at the first byte, and
  // nparams is the number of parameters the body declares.
  CodeBlock* Finish(uint32_t nparams) {
    auto* block = static_cast<CodeBlock*>(ChMalloc(uint32_t(sizeof(CodeBlock) + code_.size())));
    block->length = uint32_t(code_.size());
    block->nparams = uint16_t(nparams);
    block->entry = 0;
    std::memcpy(block->code, code_.data(), code_.size());
    return block;
  }

 private:
  std::vector<uint8_t> code_;
};

class InterpreterTest : public test::RunnerFixture {
 protected:
  // Globals are numbered in the order they are defined. In the tests below, GLO Word(0) reaches
  // the first Define: Callee in one test, and Main itself in the recursion test.
  void Define(const char* name, CodeBlock* block) {
    ASSERT_NE(SymListAdd(runner_.globals, name, EV_BYTECODE, &block), nullptr);
  }
  // Runs Main; returns the result and leaves any message in boxes_.
  Evalue Run(int* rc = nullptr) {
    // The interpreter is made current before InterpRun, which takes no argument. The result is
    // read with InterpFinish before InterpDelete frees the record.
    InterpRec* ip = InterpNew(&runner_, "Main");
    TvxSetCurrentInterp(ip);
    int code = InterpRun();
    Evalue result = InterpFinish(ip);
    TvxSetCurrentInterp(nullptr);
    InterpDelete(ip);
    if (rc) *rc = code;
    return result;
  }
  // a is loaded and pushed, then b is loaded last, and op combines the two. The error messages
  // below name b's type before a's; for example, NIL + 1 reports "INDEX and NIL".
  Evalue RunBinary(Evalue a, Op op, Evalue b) {
    Asm m;
    m.Prologue(0).Immed(a).Op(Op::PUSH).Immed(b).Op(op).Op(Op::RETURN);
    Define("Main", m.Finish(1));
    return Run();
  }
  std::string LastBox() const { return boxes_.empty() ? "" : boxes_.back(); }
};

struct BinaryCase {
  const char* name;
  Evalue a;
  Op op;
  Evalue b;
  Evalue expected;   // ignored when error is set
  const char* error; // message text, or null
};

// Worked cases: division truncates toward zero (-7 / 2 is -3, -7 % 2 is -1). INDEX shifts right
// arithmetically (-16 >> 2 is -4) while BITS shifts logically. 1 << 33 gives 2, so the count is
// taken modulo 32.
TEST_F(InterpreterTest, BinaryOperators) {
  const BinaryCase cases[] = {
      {"7 / 2", I(7), Op::DIV, I(2), I(3), nullptr},
      {"-7 / 2", I(-7), Op::DIV, I(2), I(-3), nullptr},
      {"-7 % 2", I(-7), Op::REM, I(2), I(-1), nullptr},
      {"7.0 / 2", R(7), Op::DIV, I(2), R(3.5f), nullptr},
      {"5 % 0", I(5), Op::REM, I(0), {}, "Divide by Zero"},
      {"5.0 / 0.0", R(5), Op::DIV, R(0), {}, "Divide by Zero"},
      {"5 / 0.0", I(5), Op::DIV, R(0), {}, "Divide by Zero"},
      {"MIN / -1 wraps", I(INT_MIN), Op::DIV, I(-1), I(INT_MIN), nullptr},
      {"MIN % -1", I(INT_MIN), Op::REM, I(-1), I(0), nullptr},
      {"MAX + 1 wraps", I(INT_MAX), Op::ADD, I(1), I(INT_MIN), nullptr},
      {"-7.5 % 2", R(-7.5f), Op::REM, I(2), R(-1.5f), nullptr},
      {"3e38 * 10", R(3e38f), Op::MUL, I(10), {}, "Floating Point Exception - Overflow"},
      {"string + 1", {}, Op::ADD, I(1), {}, "Bad argument type: ADD with types INDEX and NIL"},
      {"1 eq 1.0", I(1), Op::EQ, R(1), Bool(0), nullptr},
      {"NIL eq NIL", {}, Op::EQ, {}, Bool(1), nullptr},
      {"1.0 eq 1.0000001", R(1), Op::EQ, R(1.0000001f), Bool(0), nullptr},
      {"1 ne 1.0", I(1), Op::NE, R(1), Bool(1), nullptr},
      {"1 lt 2.0", I(1), Op::LT, R(2), {}, "Bad argument type: LT with types REAL and INDEX"},
      {"-1 lt 1", I(-1), Op::LT, I(1), Bool(1), nullptr},
      {"2.5 ge 2.5", R(2.5f), Op::GE, R(2.5f), Bool(1), nullptr},
      {"1 << -1", I(1), Op::SHL, I(-1), {}, "Bad argument type: SHL with INDEX or negative INDEX"},
      {"1 << 33", I(1), Op::SHL, I(33), I(2), nullptr},
      {"0x80000000 >> 4", B(0x80000000u), Op::SHR, I(4), B(0x08000000u), nullptr},
      {"-16 >> 2", I(-16), Op::SHR, I(2), I(-4), nullptr},
      {"1.0 >> 1", R(1), Op::SHR, I(1), {}, "Bad argument type: SHR with types INDEX and REAL"},
      {"TRUE xor TRUE", Bool(1), Op::XOR, Bool(1), Bool(0), nullptr},
      {"BOOL 2 or FALSE", Bool(2), Op::OR, Bool(0), Bool(1), nullptr},
      {"0xF0 and 0x3C", B(0xF0), Op::AND, B(0x3C), B(0x30), nullptr},
      {"TRUE and 1", Bool(1), Op::AND, I(1), {}, "Bad argument type: AND with types INDEX and BOOL"},
      // VVAR names the index (top) first, then what was indexed.
      {"NIL[0.0]", {}, Op::VVAR, R(0), {}, "Bad argument type: VVAR with types REAL and NIL"},
  };
  // Each case clears boxes_ and rebuilds the heap after running, so the cells IMMED made for one
  // case do not outlive it.
  for (const BinaryCase& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_.clear();
    Evalue r = RunBinary(c.a, c.op, c.b);
    // A runtime error gives exactly one message box and a result of BOOL 0. The expected value is
    // then ignored.
    if (c.error) {
      ASSERT_EQ(boxes_.size(), 1u);
      EXPECT_EQ(LastBox(), std::string("Runtime Error -- TEST.EXP (0):\n") + c.error);
      EXPECT_EQ(r.type, EV_BOOL);
      EXPECT_EQ(r.p.u, 0u);
    } else {
      EXPECT_TRUE(boxes_.empty()) << LastBox();
      EXPECT_EQ(r.type, c.expected.type);
      EXPECT_EQ(r.p.u, c.expected.p.u);
    }
    ChHeapDestroy(&runner_);
    ASSERT_NE(ChHeapInit(&runner_), nullptr);
  }
}

// VVSET names the index's type, then the type of what was indexed; the
// stored value has no part in the message.
TEST_F(InterpreterTest, ElementAssignmentNamesIndexThenVector) {
  Asm m;
  // The stack holds 7 and then 1.0, and the accumulator holds BITS 2. The message names REAL (the
  // index, pushed last) and then INDEX (the vector), and never the stored BITS.
  m.Prologue(0).Immed(I(7)).Op(Op::PUSH).Immed(R(1)).Op(Op::PUSH).Immed(B(2)).Op(Op::VVSET).Op(Op::RETURN);
  Define("Main", m.Finish(1));
  Run();
  EXPECT_EQ(LastBox(), "Runtime Error -- TEST.EXP (0):\nBad argument type: VVSET with types REAL and INDEX");
}

// The branch target is reserved as Dword(0) and then patched to the offset of the I(2) path. A
// result of 1 means the BOOL with payload 2 fell through under both BRT and BRF.
TEST_F(InterpreterTest, BoolWithPayloadTwoTakesNeitherBranch) {
  for (Op branch : {Op::BRT, Op::BRF}) {
    SCOPED_TRACE(OpName(int(branch)));
    Asm m;
    m.Prologue(0).Immed(Bool(2)).Op(branch);
    size_t operand = m.Here();
    m.Dword(0).Immed(I(1)).Op(Op::RETURN);
    m.Patch32(operand, uint32_t(m.Here()));
    m.Immed(I(2)).Op(Op::RETURN);
    Define("Main", m.Finish(1));
    EXPECT_EQ(Run().p.i, 1);
    ChHeapDestroy(&runner_);
    ASSERT_NE(ChHeapInit(&runner_), nullptr);
  }
}

TEST_F(InterpreterTest, InvalidOpcodeIsReportedInHex) {
  Asm m;
  // Byte 40 is not a valid instruction; the message shows its value in hex as 0x28.
  m.Prologue(0).Byte(40).Op(Op::RETURN);
  Define("Main", m.Finish(1));
  Run();
  EXPECT_EQ(LastBox(), "Runtime Error -- TEST.EXP (0):\nBad opcode 0x28");
}

TEST_F(InterpreterTest, MissingArgumentsAreNilAndTheCallerFrameSurvives) {
  // Callee(a, b, c): c := 99 must not land in the caller's frame; returns b.
  Asm callee;
  // ASET 2 writes the third argument slot, although the caller passes a single argument. ARG 1
  // then reads b, which was never passed and so is NIL.
  callee.Prologue(0).Immed(I(99)).Op(Op::ASET).Byte(2).Op(Op::ARG).Byte(1).Op(Op::RETURN);
  Define("Callee", callee.Finish(3));
  Asm main;
  // Prologue(1) gives local 0 plus one more slot. Local 0 holds 5, and CALL's byte is the argument
  // count: one, so Callee's b and c are missing.
  main.Prologue(1).Immed(I(5)).Op(Op::LSET).Byte(0);
  main.Op(Op::GLO).Word(0).Op(Op::PUSH).Immed(I(1)).Op(Op::CALL).Byte(1);
  main.Op(Op::LSET).Byte(1);              // the callee's result, NIL
  main.Op(Op::LOCAL).Byte(0).Op(Op::RETURN);  // still 5
  Define("Main", main.Finish(1));
  Evalue r = Run();
  EXPECT_TRUE(boxes_.empty()) << LastBox();
  EXPECT_EQ(r.type, EV_INDEX);
  EXPECT_EQ(r.p.i, 5);
}

TEST_F(InterpreterTest, DeepRecursionOverflowsTheStack) {
  Asm f;
  // Global 0 is Main itself, so each call recurses without end until the interpreter's stack runs
  // out.
  f.Prologue(0).Op(Op::GLO).Word(0).Op(Op::CALL).Byte(0).Op(Op::RETURN);
  Define("Main", f.Finish(1));
  Run();
  EXPECT_EQ(LastBox(), "Runtime Error -- TEST.EXP (0):\nStack overflow");
}

TEST_F(InterpreterTest, CallingNilNamesItsType) {
  Asm m;
  // Nothing loads a function before CALL, so the callee is NIL and the message names that type.
  m.Prologue(0).Op(Op::CALL).Byte(0).Op(Op::RETURN);
  Define("Main", m.Finish(1));
  Run();
  EXPECT_EQ(LastBox(), "Runtime Error -- TEST.EXP (0):\nCall to non-function, Type NIL");
}

// BR back to its own offset never ends by itself. With the abort flag set before the run,
// InterpRun returns 0 with a BOOL 0 result, as an error does, but no message is shown.
TEST_F(InterpreterTest, AbortFlagStopsBeforeTheNextInstruction) {
  Asm m;
  m.Prologue(0);
  size_t loop = m.Here();
  m.Op(Op::BR).Dword(uint32_t(loop));
  Define("Main", m.Finish(1));
  RunnerSetAbort(&runner_);
  int rc = -1;
  Evalue r = Run(&rc);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(r.type, EV_BOOL);
  EXPECT_EQ(r.p.u, 0u);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(InterpreterTest, ResultKeepsOnlyPrimitiveTypes) {
  Asm m;
  // ARG 0 is the argument vector; the result comes back as NIL because a vector is not one of the
  // types InterpFinish keeps.
  m.Prologue(0).Immed(Make(EV_NIL, 0)).Op(Op::ARG).Byte(0).Op(Op::RETURN);  // the argument vector
  Define("Main", m.Finish(1));
  Evalue r = Run();
  EXPECT_EQ(r.type, EV_NIL);
}

// Reset by the test before running; it counts every CountingDestroy call.
int g_counted = 0;
void CountingDestroy(ObjectRec*) { ++g_counted; }
void RaisingDestroy(ObjectRec*) { RunError("raised while freed"); }

// Frees a vector holding an object whose destroy function raises, then one
// that counts: the error leaves in the middle of freeing what the vector held.
void DropVector(Evalue* result, int, Evalue*) {
  // A static gives each object a non-null data pointer that outlives the call.
  static int data;
  Evalue hold{};
  VectorSet(&hold, VectorNew(2));
  ObjectSet(&EvalueVector(&hold)->elements[0], ObjectNew(nullptr, &data, RaisingDestroy));
  ObjectSet(&EvalueVector(&hold)->elements[1], ObjectNew(nullptr, &data, CountingDestroy));
  // Dropping the only reference frees the vector. Element 0's destroy raises, and the final count
  // of 1 shows that element 1 was never destroyed.
  NilSet(&hold);
}

// After an error has left a release half done, a release frees at once
// again: nothing stays queued behind the abandoned one.
TEST_F(InterpreterTest, ReleasesWorkAfterAnErrorInADestroyFunction) {
  Evalue code{};
  // The native function is wrapped as a value, which IMMED loads and CALL invokes with no
  // arguments.
  CodeSet(&code, &DropVector);
  Asm m;
  m.Prologue(0).Immed(code).Op(Op::CALL).Byte(0).Op(Op::RETURN);
  Define("Main", m.Finish(1));
  g_counted = 0;
  Run();
  EXPECT_EQ(LastBox(), "Runtime Error -- TEST.EXP (0):\nraised while freed");
  static int data;
  Evalue later{};
  ObjectSet(&later, ObjectNew(nullptr, &data, CountingDestroy));
  NilSet(&later);
  EXPECT_EQ(g_counted, 1);
}

// No Define precedes this run, so there is no Main to find.
TEST_F(InterpreterTest, UnknownEntryFunction) {
  Run();
  EXPECT_EQ(LastBox(), "Runtime Error -- TEST.EXP (0):\nUnable to find Main");
}

}  // namespace
}  // namespace tvx
