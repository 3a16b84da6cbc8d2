// The bytecode interpreter: a stack machine over Evalues whose top element is
// the accumulator. The stack grows toward lower addresses: "top - 1" is the
// slot a push uses, "top + 1" is the element pushed before the top.
//
// Invariant: every element below top (lower addresses) is NIL, so a push only
// moves top. Pops, returns and native calls NIL what they leave behind.
//
// Thread: runs on the interpreter thread; only the abort flag and the thaw
// permit are touched by other threads.
#include "host/script/interpreter/interpreter.h"

#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <new>

#include "host/script/interpreter/host_exports.h"
#include "host/script/interpreter/opcodes.h"
#include "host/script/values/symlist.h"
#include "host/script/values/value_internal.h"
#include "host/script/interpreter/fp_trap_check.h"
#include "tarvix/fptrap.h"
#include "tarvix/native.h"

extern "C" int CompareReal(float a, float b);

namespace tvx {
namespace {

constexpr int kFrameWords = 7;

inline uint16_t Read16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline uint32_t Read32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline Evalue Bits(uint32_t u) { return Make(EV_BITS, u); }
inline Evalue Real(float r) {
  Evalue v = Make(EV_REAL, 0);
  v.p.r = r;
  return v;
}

inline const CodeBlock* Block(uint32_t offset) { return static_cast<const CodeBlock*>(TvxPtr(offset)); }

// ---- slow paths, kept out of the dispatch loop ----

[[noreturn]] __attribute__((cold, noinline)) void TwoTypeError(int op, const Evalue& right, const Evalue& left) {
  RunError("Bad argument type: %s with types %s and %s", OpName(op), EvalueTypeName(right.type),
           EvalueTypeName(left.type));
}

[[noreturn]] __attribute__((cold, noinline)) void OneTypeError(int op, const Evalue& v) {
  RunError("Bad argument type: %s with type %s", OpName(op), EvalueTypeName(v.type));
}

[[noreturn]] __attribute__((cold, noinline)) void FloatError(const char* name) {
  RunError("Floating Point Exception - %s", name);
}

// A REAL result that is not finite came from an overflow (finite operands)
// or an invalid operation (no NaN operand); anything else passes through.
__attribute__((cold, noinline)) void CheckRealResult(float result, double a, double b) {
  if (std::isinf(result) && std::isfinite(a) && std::isfinite(b)) FloatError("Overflow");
  if (std::isnan(result) && !std::isnan(a) && !std::isnan(b)) FloatError("Invalid");
}

inline float RealOp(int op, double a, double b) {
  double r;
  switch (op) {
    case int(Op::ADD): r = a + b; break;
    case int(Op::SUB): r = a - b; break;
    case int(Op::MUL): r = a * b; break;
    case int(Op::DIV):
      if (b == 0.0) RunError("Divide by Zero");
      r = a / b;
      break;
    default:
      if (b == 0.0) RunError("Divide by Zero");
      r = std::fmod(a, b);
      break;
  }
  float f = float(r);
  if (!std::isfinite(f)) CheckRealResult(f, a, b);
  return f;
}

inline int32_t IndexOp(int op, int32_t a, int32_t b) {
  switch (op) {
    case int(Op::ADD): return int32_t(uint32_t(a) + uint32_t(b));
    case int(Op::SUB): return int32_t(uint32_t(a) - uint32_t(b));
    case int(Op::MUL): return int32_t(uint32_t(a) * uint32_t(b));
    case int(Op::DIV):
      if (b == 0) RunError("Divide by Zero");
      return b == -1 ? int32_t(0u - uint32_t(a)) : a / b;  // INT_MIN / -1 wraps
    default:
      if (b == 0) RunError("Divide by Zero");
      return b == -1 ? 0 : a % b;
  }
}

// The value of a REAL or INDEX as a double; false for other types.
inline bool NumberOf(const Evalue& v, double* out) {
  if (v.type == EV_REAL) *out = v.p.r;
  else if (v.type == EV_INDEX) *out = v.p.i;
  else return false;
  return true;
}

// second := second op top, for every type pair but INDEX/INDEX.
__attribute__((noinline)) void Arithmetic(int op, Evalue* second, const Evalue* top) {
  const Evalue& l = *second;
  const Evalue& r = *top;
  double a, b;
  if (l.type == EV_REAL) a = l.p.r;
  else if (l.type == EV_INDEX) a = l.p.i;
  else TwoTypeError(op, r, l);
  if (r.type == EV_REAL) b = r.p.r;
  else if (r.type == EV_INDEX) b = r.p.i;
  else TwoTypeError(op, r, l);
  if (l.type == EV_INDEX && r.type == EV_INDEX) {
    *second = Make(EV_INDEX, uint32_t(IndexOp(op, l.p.i, r.p.i)));
    return;
  }
  *second = Real(RealOp(op, a, b));
}

void Shift(int op, Evalue* second, const Evalue* top) {
  if (top->type != EV_INDEX || top->p.i < 0)
    RunError("Bad argument type: %s with %s or negative INDEX", OpName(op), EvalueTypeName(top->type));
  unsigned n = unsigned(top->p.i) & 31u;
  bool left = op == int(Op::SHL);
  if (second->type == EV_INDEX)
    second->p.i = left ? int32_t(uint32_t(second->p.i) << n) : (second->p.i >> n);
  else if (second->type == EV_BITS)
    second->p.u = left ? second->p.u << n : second->p.u >> n;
  else
    TwoTypeError(op, *top, *second);
}

// CompareReal in double precision where that decides it: the difference of
// two floats rounds to 0 only when they are equal, and a difference well away
// from the tolerance keeps its side of it when rounded. Only the rare
// difference near the tolerance is taken to the exact comparison.
inline int CompareRealFast(float a, float b) {
  double d = double(a) - double(b);
  if (d == 0.0) return 0;
  if (d > 4 * DBL_EPSILON) return 1;
  if (d < -4 * DBL_EPSILON) return -1;
  return CompareReal(a, b);
}

bool Equal(const Evalue& l, const Evalue& r) {
  if (l.type != r.type) return false;
  if (l.type == EV_REAL) return CompareRealFast(l.p.r, r.p.r) == 0;
  return l.p.u == r.p.u;
}

bool Ordered(int op, const Evalue& l, const Evalue& r) {
  int c;
  if (l.type == EV_REAL && r.type == EV_REAL) c = CompareRealFast(l.p.r, r.p.r);
  else if (l.type == EV_INDEX && r.type == EV_INDEX) c = l.p.i < r.p.i ? -1 : (l.p.i > r.p.i ? 1 : 0);
  else TwoTypeError(op, r, l);
  switch (op) {
    case int(Op::LT): return c < 0;
    case int(Op::GT): return c > 0;
    case int(Op::LE): return c <= 0;
    default: return c >= 0;
  }
}

uint32_t Logic(int op, const Evalue& l, const Evalue& r) {
  if (l.type == EV_BOOL && r.type == EV_BOOL) {
    if (op == int(Op::OR)) return (l.p.u || r.p.u) ? 1 : 0;
    if (op == int(Op::AND)) return (l.p.u && r.p.u) ? 1 : 0;
    return l.p.u ^ r.p.u;
  }
  if (l.type == EV_BITS && r.type == EV_BITS) {
    if (op == int(Op::OR)) return l.p.u | r.p.u;
    if (op == int(Op::AND)) return l.p.u & r.p.u;
    return l.p.u ^ r.p.u;
  }
  TwoTypeError(op, r, l);
}

// Any index outside the vector is refused, also one that would wrap into
// range when cut to 16 bits.
Evalue* VectorElement(const Evalue& vec, const Evalue& index) {
  VectorRec* v = AsVector(vec);
  if (index.p.i < 0 || index.p.i >= v->count) RunError("Vector index out of bounds.");
  return &v->elements[index.p.i];
}

// Records whether block opens with the compiler's prologue, on its first call.
// A SETLN right after the prologue (the first statement's line) is taken
// with it: the prologue's own line is overwritten before anything can use it.
__attribute__((noinline)) void AnalyzePrologue(CodeBlock* block) {
  const uint8_t* c = block->code;
  bool standard = block->length >= kPrologueSize && c[0] == uint8_t(Op::PUSH) && c[1] == uint8_t(Op::LSPACE) &&
                  c[3] == uint8_t(Op::SETFN) && c[8] == uint8_t(Op::SETLN);
  uint16_t entry = standard ? kPrologueSize : kNoPrologue;
  if (standard && block->length >= kPrologueSize + 3u && c[kPrologueSize] == uint8_t(Op::SETLN)) entry += 3;
  block->entry = entry;
}

// Per-run cache of method lookups: (method list, selector constant) -> slot.
// Entries of a SymList never move and are never removed, and the first
// match for a name never changes, so a hit stays valid for the whole run.
struct SendCache {
  struct Entry {
    const SymList* list;
    const char* selector;
    Evalue* slot;
  };
  Entry entries[256];

  Evalue* Lookup(const SymList* list, const char* selector) {
    uintptr_t h = (reinterpret_cast<uintptr_t>(list) >> 4) ^ (reinterpret_cast<uintptr_t>(selector) >> 3);
    Entry& e = entries[(h ^ (h >> 8)) & 255];
    if (e.list == list && e.selector == selector) return e.slot;
    Evalue* slot = SymListFind(list, selector);
    if (slot) e = {list, selector, slot};
    return slot;
  }
};

// NILs every element from top up to end (excluded). Most ranges hold no
// counted value (frame words, numbers): one pass finds out, one store clears.
inline void ClearRange(Evalue* top, Evalue* end) {
  // Whole elements are or-ed together (it vectorises): the type sits in the
  // low 16 bits and the pad is always 0, so only a type can set the counted
  // bit of the low word.
  uint64_t any = 0;
  for (const Evalue* e = top; e < end; ++e) {
    uint64_t word;
    std::memcpy(&word, e, sizeof word);
    any |= word;
  }
  if (!(any & EV_COUNTED)) {
    for (Evalue* e = top; e < end; ++e) *e = Evalue{};
    return;
  }
  for (Evalue* e = top; e < end; ++e) {
    if (e->type & EV_COUNTED) SetNil(e);
    else *e = Evalue{};
  }
}

Evalue* MakeArgumentVector(InterpRec* ip) {
  VectorRec* v = VectorNew(ip->argc);
  if (!v) RunError("Only primitive types may be passed to script.");
  for (uint16_t k = 0; k < ip->argc; ++k) {
    const Evalue& a = ip->args[k];
    switch (a.type) {
      case EV_NIL:
      case EV_REAL:
      case EV_INDEX:
      case EV_BOOL:
      case EV_BITS: v->elements[k] = a; break;
      case EV_STRING:
        StringSet(&v->elements[k], RunStringMake(ip->arg_texts && ip->arg_texts[k] ? ip->arg_texts[k] : ""));
        break;
      default: {
        Evalue hold{};
        VectorSet(&hold, v);  // frees the half-made vector on the way out
        NilSet(&hold);
        RunError("Only primitive types may be passed to script.");
      }
    }
  }
  VectorSet(ip->result_slot, v);
  return ip->result_slot;
}

}  // namespace

// Runs ip from its entry function. Returns 2 (ended) or 0 (aborted).
static int Execute(InterpRec* ip, SymList* globals, const int32_t* abort_flag) {
  SendCache cache{};
  Evalue* const stack_low = ip->stack;
  Evalue* top = ip->top;
  Evalue* fp = ip->fp;
  Evalue* ap = ip->ap;
  const uint8_t* base = ip->code_base;
  const uint8_t* pc = ip->pc;
  Evalue* const entry_fp = fp;
  char* const arena = TvxArenaBase;

  // Built once per run: every slot not named in the opcode list is invalid.
  void* jump[256];
  for (auto& slot : jump) slot = &&op_bad;
#define TVX_OP_LABEL(code, name, size) jump[code] = &&op_##name;
  TVX_OPCODES(TVX_OP_LABEL)
#undef TVX_OP_LABEL

#define SAVE() (ip->top = top, ip->fp = fp, ip->ap = ap, ip->code_base = base, ip->pc = pc)
#define ROOM(n)                  \
  do {                           \
    if (top - (n) < stack_low) { \
      SAVE();                    \
      RunError("Stack overflow"); \
    }                            \
  } while (0)
#define POP()                                \
  do {                                       \
    if (top->type & EV_COUNTED) SetNil(top); \
    else *top = Evalue{};                    \
    ++top;                                   \
  } while (0)

// Offsets in frame words and operands are never 0 here: no null check.
#define PTR(T, offset) reinterpret_cast<T*>(arena + (offset))
#define OFF(p) uint32_t(reinterpret_cast<const char*>(p) - arena)
#define DISPATCH()      \
  do {                  \
    goto* jump[*pc++];  \
  } while (0)
// The abort flag is read before every call, send and return and before
// every backward jump. Between those points the script can only compute into its
// own variables, which nobody sees once it is aborted, and an error raised
// there yields to a pending abort (see RunError); so the run ends exactly as
// if the flag were read before every instruction.
#define CHECK_ABORT()                                                     \
  do {                                                                    \
    if (__builtin_expect(__atomic_load_n(abort_flag, __ATOMIC_RELAXED), 0)) \
      goto aborted;                                                       \
  } while (0)
#define JUMP(target)                             \
  do {                                           \
    const uint8_t* to = (target);                \
    if (to < pc) CHECK_ABORT();                  \
    pc = to;                                     \
  } while (0)
// Pushes a call frame for block, whose result goes to slot and whose
// argument 0 is at args; n arguments were given. A standard prologue is done
// here: its pushes are checked together with the frame's (the same check
// with the same line and file, as nothing runs in between) and its markers
// are set directly.
#define ENTER(block, slot, args, n)                                             \
  do {                                                                          \
    CodeBlock* b_ = (block);                                                    \
    if (__builtin_expect(b_->entry == 0, 0)) AnalyzePrologue(b_);               \
    int missing = int(b_->nparams) > (n) ? int(b_->nparams) - (n) : 0;          \
    bool fused = b_->entry != kNoPrologue;                                      \
    int locals = fused ? 1 + b_->code[2] : 0;                                   \
    ROOM(kFrameWords + missing + locals);                                       \
    top -= missing; /* missing arguments are NIL by the stack invariant */      \
    Evalue* frame = top - kFrameWords;                                          \
    frame[6] = Bits(OFF(fp));                                                   \
    frame[5] = Bits(OFF(slot));                                                 \
    frame[4] = Bits(OFF(ap));                                                   \
    frame[3] = Bits(OFF(pc));                                                   \
    frame[2] = Bits(OFF(base));                                                 \
    frame[1] = Bits(ip->line);                                                  \
    frame[0] = Bits(ip->file_name);                                             \
    fp = frame;                                                                 \
    top = frame - locals;                                                       \
    ap = (args);                                                                \
    base = b_->code;                                                            \
    if (fused) {                                                                \
      ip->file_name = Read32(base + 4);                                         \
      ip->line = Read16(base + b_->entry - 2); /* the last SETLN taken */       \
      pc = base + b_->entry;                                                    \
    } else {                                                                    \
      pc = base;                                                                \
    }                                                                           \
  } while (0)
// Calls native number index with its result in slot; then the arguments go.
#define CALL_NATIVE(index, slot, n, argv)                                \
  do {                                                                   \
    auto fn = reinterpret_cast<NativeFn>(NativeAt(index));               \
    SAVE();                                                              \
    if (!fn) RunError("Call to non-function, Type %s", "CODE");           \
    ip->call_slot = (slot);                                              \
    ip->in_native = 1;                                                   \
    FpTrapArm();                                                         \
    fn((slot), (n), (argv));                                             \
    ip->in_native = 0;                                                   \
    FpTrapCheck();                                                       \
    ClearRange(top, (slot));                                             \
    top = (slot);                                                        \
  } while (0)

  CHECK_ABORT();
  DISPATCH();

op_NIL:
  DISPATCH();

op_BRT:
  if (top->type != EV_BOOL) {
    SAVE();
    OneTypeError(int(Op::BRT), *top);
  }
  if (top->p.u == 1) JUMP(base + Read32(pc));
  else pc += 4;
  DISPATCH();

op_BRF:
  if (top->type != EV_BOOL) {
    SAVE();
    OneTypeError(int(Op::BRF), *top);
  }
  if (top->p.u == 0) JUMP(base + Read32(pc));
  else pc += 4;
  DISPATCH();

op_BR:
  JUMP(base + Read32(pc));
  DISPATCH();

op_PUSH:
  ROOM(1);
  --top;
  // A push is nearly always followed by a load into the new, NIL, top: do
  // the common loads here and save their dispatch.
  if (*pc == uint8_t(Op::IMMED)) {
    const Evalue& v = *PTR(const Evalue, Read32(pc + 1));
    Retain(v);
    *top = v;
    pc += 5;
  } else if (*pc == uint8_t(Op::ARG)) {
    const Evalue& v = ap[-int(pc[1])];
    Retain(v);
    *top = v;
    pc += 2;
  } else if (*pc == uint8_t(Op::LOCAL)) {
    const Evalue& v = fp[-int(pc[1]) - 1];
    Retain(v);
    *top = v;
    pc += 2;
  }
  DISPATCH();

op_NOT:
  if (top->type == EV_BOOL) top->p.u = top->p.u == 0 ? 1 : 0;
  else if (top->type == EV_BITS) top->p.u = ~top->p.u;
  else {
    SAVE();
    OneTypeError(int(Op::NOT), *top);
  }
  DISPATCH();

// INDEX with INDEX, and REAL (or REAL with INDEX) when the result is a
// finite REAL and no division by zero is asked, are done here; every other
// case, error or not, goes the slow way.
#define ARITHMETIC(OPC)                                                                    \
  {                                                                                        \
    Evalue* second = top + 1;                                                              \
    double a_, b_;                                                                         \
    if (top->type == EV_INDEX && second->type == EV_INDEX) {                               \
      if ((OPC) <= int(Op::MUL) || top->p.i > 0) second->p.i = IndexOp((OPC), second->p.i, top->p.i); \
      else {                                                                               \
        SAVE();                                                                            \
        Arithmetic((OPC), second, top);                                                    \
      }                                                                                    \
    } else if ((OPC) != int(Op::REM) && NumberOf(*second, &a_) && NumberOf(*top, &b_) &&   \
               ((OPC) != int(Op::DIV) || b_ != 0.0)) {                                     \
      double r_ = (OPC) == int(Op::ADD) ? a_ + b_ : (OPC) == int(Op::SUB) ? a_ - b_        \
                : (OPC) == int(Op::MUL) ? a_ * b_ : a_ / b_;                                \
      float f_ = float(r_);                                                                \
      if (!std::isfinite(f_)) {                                                            \
        SAVE();                                                                            \
        CheckRealResult(f_, a_, b_);                                                       \
      }                                                                                    \
      *second = Real(f_);                                                                  \
    } else {                                                                               \
      SAVE();                                                                              \
      Arithmetic((OPC), second, top);                                                      \
    }                                                                                      \
    POP();                                                                                 \
    DISPATCH();                                                                            \
  }
op_ADD: ARITHMETIC(int(Op::ADD))
op_SUB: ARITHMETIC(int(Op::SUB))
op_MUL: ARITHMETIC(int(Op::MUL))
op_DIV: ARITHMETIC(int(Op::DIV))
op_REM: ARITHMETIC(int(Op::REM))

#define SHIFT(OPC)                 \
  {                                \
    SAVE();                        \
    Shift((OPC), top + 1, top);    \
    POP();                         \
    DISPATCH();                    \
  }
op_SHL: SHIFT(int(Op::SHL))
op_SHR: SHIFT(int(Op::SHR))

// A comparison nearly always feeds a branch: the branch is taken here.
#define COMPARE(OPC, TEST)                                    \
  {                                                           \
    Evalue* second = top + 1;                                 \
    uint32_t result;                                          \
    if (top->type == EV_INDEX && second->type == EV_INDEX) {  \
      int32_t l = second->p.i, r = top->p.i;                  \
      result = (TEST);                                        \
    } else if (top->type == EV_REAL && second->type == EV_REAL) { \
      int l = CompareRealFast(second->p.r, top->p.r), r = 0;  \
      result = (TEST);                                        \
    } else {                                                  \
      SAVE();                                                 \
      result = Ordered((OPC), *second, *top);                 \
    }                                                         \
    *second = Make(EV_BOOL, result); /* was INDEX or REAL */  \
    POP();                                                    \
    if (*pc == uint8_t(Op::BRF)) {                            \
      ++pc;                                                   \
      if (!result) JUMP(base + Read32(pc));                   \
      else pc += 4;                                           \
    } else if (*pc == uint8_t(Op::BRT)) {                     \
      ++pc;                                                   \
      if (result) JUMP(base + Read32(pc));                    \
      else pc += 4;                                           \
    }                                                         \
    DISPATCH();                                               \
  }
op_LT: COMPARE(int(Op::LT), l < r)
op_GT: COMPARE(int(Op::GT), l > r)
op_LE: COMPARE(int(Op::LE), l <= r)
op_GE: COMPARE(int(Op::GE), l >= r)

#define EQUALITY(WANT_EQUAL)                                              \
  {                                                                       \
    Evalue* second = top + 1;                                             \
    bool eq = Equal(*second, *top);                                       \
    Assign(second, Make(EV_BOOL, eq == (WANT_EQUAL) ? 1 : 0));            \
    POP();                                                                \
    DISPATCH();                                                           \
  }
op_EQ: EQUALITY(true)
op_NE: EQUALITY(false)

#define LOGIC(OPC)                                                          \
  {                                                                         \
    Evalue* second = top + 1;                                               \
    SAVE();                                                                 \
    second->p.u = Logic((OPC), *second, *top); /* stays BOOL or BITS */     \
    POP();                                                                  \
    DISPATCH();                                                             \
  }
op_OR: LOGIC(int(Op::OR))
op_AND: LOGIC(int(Op::AND))
op_XOR: LOGIC(int(Op::XOR))

op_VVAR: {
  Evalue* second = top + 1;
  if (second->type != EV_VECTOR || top->type != EV_INDEX) {
    SAVE();
    TwoTypeError(int(Op::VVAR), *top, *second);  // names the top's type, then the second's
  }
  SAVE();
  Assign(second, *VectorElement(*second, *top));
  POP();
  DISPATCH();
}

op_VVSET: {
  Evalue* index = top + 1;
  Evalue* vec = top + 2;
  if (vec->type != EV_VECTOR || index->type != EV_INDEX) {
    SAVE();
    TwoTypeError(int(Op::VVSET), *index, *vec);  // names the index's type, then the vector slot's
  }
  SAVE();
  Assign(VectorElement(*vec, *index), *top);
  Assign(vec, *top);
  POP();
  POP();
  DISPATCH();
}

op_RETURN: {
  // A returned value is seen by the caller (or, for the entry function, is
  // the run's result): an abort that came meanwhile must win.
  CHECK_ABORT();
  if (fp == entry_fp) {
    Assign(ip->result_slot, *top);
    SAVE();
    goto finished;
  }
  uint32_t file = fp[0].p.u;
  uint16_t line = uint16_t(fp[1].p.u);
  const uint8_t* caller_base = PTR(const uint8_t, fp[2].p.u);
  const uint8_t* caller_pc = PTR(const uint8_t, fp[3].p.u);
  Evalue* caller_ap = PTR(Evalue, fp[4].p.u);
  Evalue* result = PTR(Evalue, fp[5].p.u);
  Evalue* caller_fp = PTR(Evalue, fp[6].p.u);
  Assign(result, *top);
  ClearRange(top, fp);  // locals and the accumulator
  std::memset(static_cast<void*>(fp), 0, kFrameWords * sizeof(Evalue));  // frame words hold BITS
  ClearRange(fp + kFrameWords, result);  // the arguments
  top = result;
  ip->file_name = file;
  ip->line = line;
  base = caller_base;
  pc = caller_pc;
  ap = caller_ap;
  fp = caller_fp;
  DISPATCH();
}

op_CALL: {
  CHECK_ABORT();
  int n = *pc++;
  Evalue* f = top + n;
  ip->class_name = nullptr;
  ip->selector = nullptr;
  if (f->type == EV_BYTECODE) {
    ENTER(PTR(CodeBlock, f->p.u), f, f - 1, n);
    DISPATCH();
  }
  if (f->type == EV_CODE) {
    CALL_NATIVE(f->p.u, f, n, f - 1);
    DISPATCH();
  }
  SAVE();
  RunError("Call to non-function, Type %s", EvalueTypeName(f->type));
}

op_SEND: {
  CHECK_ABORT();
  int n = *pc++;
  Evalue* receiver = top + n + 1;
  const Evalue* selector = top + n;
  Evalue* self = top + n - 1;
  Assign(self, *receiver);
  const char* sel = AsString(*selector);
  ip->selector = sel;
  const SymList* methods = nullptr;
  if (self->type == EV_OBJECT) {
    ClassRec* cls = AsObject(*self)->cls;
    ip->class_name = cls ? AsString(cls->name) : "OBJECT";
    methods = cls ? cls->imethods : nullptr;
  } else if (self->type == EV_CLASS) {
    ip->class_name = AsString(AsClass(*self)->name);
    methods = AsClass(*self)->cmethods;
  } else {
    ip->class_name = EvalueTypeName(self->type);
  }
  Evalue* method = methods ? cache.Lookup(methods, sel) : nullptr;
  if (!method) {
    SAVE();
    RunError("Not an instance function");
  }
  if (method->type == EV_BYTECODE) {
    ENTER(PTR(CodeBlock, method->p.u), receiver, self, n);
    DISPATCH();
  }
  if (method->type == EV_CODE) {
    CALL_NATIVE(method->p.u, receiver, n, self);
    DISPATCH();
  }
  SAVE();
  RunError("Call to non-function, Type %s", EvalueTypeName(method->type));
}

op_ARG:
  Assign(top, ap[-int(*pc++)]);
  DISPATCH();

op_ASET:
  Assign(&ap[-int(*pc++)], *top);
  DISPATCH();

op_LOCAL:
  Assign(top, fp[-int(*pc++) - 1]);
  DISPATCH();

op_LSET:
  Assign(&fp[-int(*pc++) - 1], *top);
  DISPATCH();

op_IMMED:
  Assign(top, *PTR(const Evalue, Read32(pc)));
  pc += 4;
  DISPATCH();

#define INSTANCE_VARIABLE(OPC, ACCESS)                 \
  {                                                    \
    int k = *pc++;                                     \
    if (ap->type != EV_OBJECT) {                       \
      SAVE();                                          \
      OneTypeError((OPC), *ap);                        \
    }                                                  \
    ObjectRec* o = AsObject(*ap);                      \
    if (uint32_t(k) >= o->nivars) {                    \
      SAVE();                                          \
      RunError("Instance variable %d out of bounds.", k); \
    }                                                  \
    ACCESS;                                            \
    DISPATCH();                                        \
  }
op_IVAR: INSTANCE_VARIABLE(int(Op::IVAR), Assign(top, o->ivars[k]))
op_IVSET: INSTANCE_VARIABLE(int(Op::IVSET), Assign(&o->ivars[k], *top))

#define CLASS_VARIABLE(OPC, ACCESS)                                                       \
  {                                                                                       \
    int k = *pc++;                                                                        \
    Evalue* slot = (ap->type == EV_OBJECT || ap->type == EV_CLASS) ? ClassVar(ap, uint16_t(k)) : nullptr; \
    if (!slot) {                                                                          \
      SAVE();                                                                             \
      if (ap->type != EV_OBJECT && ap->type != EV_CLASS) OneTypeError((OPC), *ap);       \
      RunError("Class variable %d out of bounds.", k);                                    \
    }                                                                                     \
    ACCESS;                                                                               \
    DISPATCH();                                                                           \
  }
op_CVAR: CLASS_VARIABLE(int(Op::CVAR), Assign(top, *slot))
op_CVSET: CLASS_VARIABLE(int(Op::CVSET), Assign(slot, *top))

op_GLO:
  Assign(top, *SymListSlot(globals, Read16(pc)));
  pc += 2;
  DISPATCH();

op_GSET:
  Assign(SymListSlot(globals, Read16(pc)), *top);
  pc += 2;
  DISPATCH();

op_LSPACE: {
  int n = *pc++;
  ROOM(n);
  top -= n;
  DISPATCH();
}

op_PLUS:
  if (top->type != EV_REAL && top->type != EV_INDEX) {
    SAVE();
    OneTypeError(int(Op::PLUS), *top);
  }
  DISPATCH();

op_MINUS:
  if (top->type == EV_REAL) top->p.r = -top->p.r;
  else if (top->type == EV_INDEX) top->p.i = int32_t(0u - top->p.u);
  else {
    SAVE();
    OneTypeError(int(Op::MINUS), *top);
  }
  DISPATCH();

// Markers come in runs (a statement's end, the next line's start): the
// whole run is taken in one dispatch.
#define MARKER_RUN()                   \
  do {                                 \
    if (*pc == uint8_t(Op::SETLN)) {   \
      ++pc;                            \
      goto op_SETLN;                   \
    }                                  \
    if (*pc == uint8_t(Op::SETFN)) {   \
      ++pc;                            \
      goto op_SETFN;                   \
    }                                  \
  } while (0)
op_SETLN:
  ip->line = Read16(pc);
  pc += 2;
  MARKER_RUN();
  DISPATCH();

op_SETFN:
  ip->file_name = Read32(pc);
  pc += 4;
  MARKER_RUN();
  DISPATCH();

op_bad:
  SAVE();
  RunError("Bad opcode 0x%x", unsigned(pc[-1]));

aborted:
  SAVE();
  return 0;

finished:
  return 2;

#undef SAVE
#undef ROOM
#undef POP
#undef PTR
#undef OFF
#undef DISPATCH
#undef CHECK_ABORT
#undef JUMP
#undef ENTER
#undef CALL_NATIVE
#undef ARITHMETIC
#undef SHIFT
#undef COMPARE
#undef EQUALITY
#undef LOGIC
#undef INSTANCE_VARIABLE
#undef CLASS_VARIABLE
#undef MARKER_RUN
}

}  // namespace tvx

using namespace tvx;

extern "C" {

int InterpRun(void) {
  InterpRec* ip = TvxCurrentInterp();
  RunnerRec* runner = ip ? ip->runner : nullptr;
  if (!runner || !runner->heap) return 2;
  if (!ip->file_name) {
    char* path = StringMake(runner->script_path);
    if (path) {
      ++RefCount(path);  // held until the heap goes
      ip->file_name = TvxOffset(path);
    }
  }
  SetFPExceptionTrap(fpHandlerScript);
  // Run-time errors and ExpAbort come back here with 1, an abort that
  // overtook an error with 2; the result is already FALSE.
  if (int code = setjmp(ip->error_exit); code != 0) return code == 1 ? 2 : 0;

  ip->stack = static_cast<Evalue*>(ChAlloc(TVX_STACK_SIZE * sizeof(Evalue)));
  if (!ip->stack) RunError("Unable to allocate stack with %d entries", TVX_STACK_SIZE);
  Evalue* bottom = ip->stack + TVX_STACK_SIZE - 1;
  ip->result_slot = ip->top = ip->fp = ip->ap = bottom;

  Evalue* entry = SymListFind(runner->globals, ip->entry_name);
  if (!entry) RunError("Unable to find %s", ip->entry_name);
  if (entry->type != EV_BYTECODE) RunError("Global name %s is not a bytecode", ip->entry_name);
  const CodeBlock* block = Block(entry->p.u);
  ip->code_base = ip->pc = block->code;

  MakeArgumentVector(ip);
  // An entry function declaring more than its one argument sees NILs.
  if (block->nparams > 1) {
    uint32_t missing = block->nparams - 1;
    if (missing + kFrameWords > TVX_STACK_SIZE) RunError("Stack overflow");
    ip->top = ip->fp = bottom - missing;
  }
  int rc = Execute(ip, runner->globals, &runner->abort_flag);
  if (rc == 0) BoolSet(ip->result_slot, 0);
  return rc;
}

Evalue InterpFinish(InterpRec* ip) {
  Evalue result{};
  if (ip->result_slot) {
    uint16_t t = ip->result_slot->type;
    if (t == EV_REAL || t == EV_INDEX || t == EV_BOOL || t == EV_BITS) result = *ip->result_slot;
  }
  if (ip->stack && ip->top) ClearRange(ip->top, ip->result_slot + 1);
  ip->value = result;
  __atomic_store_n(&ip->run_state, 2, __ATOMIC_RELEASE);
  return result;
}

}  // extern "C"
