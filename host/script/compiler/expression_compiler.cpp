// Expressions of a function body: a binary operator compiles as left operand,
// PUSH, right operand, operator, so the accumulator always holds the value of
// the expression evaluated last.
#include <array>

#include "host/script/compiler/function_compiler.h"
#include "host/script/compiler/script_error.h"
#include "tarvix/runner.h"

namespace tvx::compiler {
namespace {

// Binary operators by token: their level (1 binds loosest) and instruction.
struct BinaryOp {
  int level;  // 0: not a binary operator
  Op op;
};
constexpr int kUnaryLevel = 6;
// What the stack can hold at best: a call made by the entry function, with
// no locals and nothing pending, has the result slot and the function value
// below its arguments; a send also the selector and the slot for self. A
// count past this can never run ("Stack overflow"), so it is refused here.
constexpr int kMaxCallArguments = TVX_STACK_SIZE - 2;
constexpr int kMaxSendArguments = TVX_STACK_SIZE - 4;
static_assert(kMaxCallArguments <= 255 && kMaxSendArguments + 1 <= 255, "CALL and SEND counts are one byte");

constexpr std::array<BinaryOp, kTokenCount> MakeBinaryOps() {
  std::array<BinaryOp, kTokenCount> t{};
  auto set = [&](Tok tok, int level, Op op) { t[size_t(tok)] = {level, op}; };
  set(Tok::OR, 1, Op::OR);
  set(Tok::AND, 1, Op::AND);
  set(Tok::XOR, 1, Op::XOR);
  set(Tok::GT, 2, Op::GT);
  set(Tok::LT, 2, Op::LT);
  set(Tok::EQUIV, 2, Op::EQ);
  set(Tok::NOT_EQUIV, 2, Op::NE);
  set(Tok::GE, 2, Op::GE);
  set(Tok::LE, 2, Op::LE);
  set(Tok::SHL, 3, Op::SHL);
  set(Tok::SHR, 3, Op::SHR);
  set(Tok::ADD, 4, Op::ADD);
  set(Tok::SUBTRACT, 4, Op::SUB);
  set(Tok::MULTIPLY, 5, Op::MUL);
  set(Tok::DIVIDE, 5, Op::DIV);
  set(Tok::REMAINDER, 5, Op::REM);
  return t;
}
constexpr auto kBinary = MakeBinaryOps();

}  // namespace

void FunctionCompiler::Expression() {
  NestingLevel level(expression_depth_, kExpressionNesting, "Expression too complex");
  Binary(1);
}

// level n: level n+1 {operator-of-level-n level n+1}, left-associative
void FunctionCompiler::Binary(int level) {
  if (level == kUnaryLevel) {
    Unary();
    return;
  }
  Binary(level + 1);
  for (;;) {
    const BinaryOp& b = kBinary[size_t(tok_.Peek())];
    if (b.level != level) return;
    tok_.Next();
    code_.Emit(Op::PUSH);
    Binary(level + 1);
    code_.Emit(b.op);
  }
}

// unary: (not | + | -) unary | primary
void FunctionCompiler::Unary() {
  Op op;
  switch (tok_.Peek()) {
    case Tok::NOT: op = Op::NOT; break;
    case Tok::ADD: op = Op::PLUS; break;
    case Tok::SUBTRACT: op = Op::MINUS; break;
    default: Primary(); return;
  }
  tok_.Next();
  NestingLevel level(expression_depth_, kExpressionNesting, "Expression too complex");
  Unary();
  code_.Emit(op);
}

// primary: name = expression | name [postfix] | constant | ( expression )
void FunctionCompiler::Primary() {
  Tok t = tok_.Next();
  switch (t) {
    case Tok::IDENTIFIER: {
      char name[kTokenText];
      CopyName(name, tok_.Current());
      Tok after = tok_.Peek();
      if (after == Tok::ASSIGN) {
        tok_.Next();
        Expression();
        Store(name);
        return;
      }
      Load(name);
      if (after == Tok::LBRACKET || after == Tok::SELECT || after == Tok::BGNPAREN) Postfix();
      return;
    }
    case Tok::STRING:
    case Tok::BOOL:
    case Tok::REAL:
    case Tok::INDEX:
    case Tok::BITS:
    case Tok::NIL: code_.Emit4(Op::IMMED, immediates_.Constant(tok_.Current())); return;
    case Tok::BGNPAREN:
      Expression();
      tok_.Expect(Tok::ENDPAREN);
      return;
    default: ScriptError("Expecting a fundamental expression");
  }
}

// postfix: {[ expression ] | [ expression ] = expression | ( arguments ) |
//           . selector ( arguments )}; an element assignment ends the chain
void FunctionCompiler::Postfix() {
  for (;;) {
    switch (tok_.Peek()) {
      case Tok::LBRACKET:
        tok_.Next();
        code_.Emit(Op::PUSH);
        Expression();
        tok_.Expect(Tok::RBRACKET);
        if (tok_.Peek() == Tok::ASSIGN) {
          tok_.Next();
          code_.Emit(Op::PUSH);
          Expression();
          code_.Emit(Op::VVSET);
          return;
        }
        code_.Emit(Op::VVAR);
        break;
      case Tok::BGNPAREN: {
        tok_.Next();
        int n = Arguments(kMaxCallArguments);
        code_.Emit1(Op::CALL, uint8_t(n));
        break;
      }
      case Tok::SELECT: {
        tok_.Next();
        tok_.Expect(Tok::IDENTIFIER);
        uint32_t selector = immediates_.Selector(tok_.Current().text);
        tok_.Expect(Tok::BGNPAREN);
        code_.Emit(Op::PUSH);
        code_.Emit4(Op::IMMED, selector);
        code_.Emit(Op::PUSH);
        int n = Arguments(kMaxSendArguments);
        code_.Emit1(Op::SEND, uint8_t(n + 1));
        break;
      }
      default: return;
    }
  }
}

// arguments: [expression {, expression}] ), each argument pushed first
int FunctionCompiler::Arguments(int most) {
  int n = 0;
  if (tok_.Peek() != Tok::ENDPAREN) {
    for (;;) {
      if (n == most) ScriptError("Too many arguments");
      code_.Emit(Op::PUSH);
      Expression();
      ++n;
      if (tok_.Peek() != Tok::COMMA) break;
      tok_.Next();
    }
  }
  tok_.Expect(Tok::ENDPAREN);
  return n;
}

void FunctionCompiler::Load(const char* name) { Emit(scope_.Read(name)); }

// The target is resolved after the value, so a name read on the right-hand
// side first is already a global when it is stored.
void FunctionCompiler::Store(const char* name) { Emit(scope_.Write(name)); }

void FunctionCompiler::Emit(const Access& a) {
  if (a.op == Op::GLO || a.op == Op::GSET) code_.Emit2(a.op, a.operand);
  else code_.Emit1(a.op, uint8_t(a.operand));
}

}  // namespace tvx::compiler
