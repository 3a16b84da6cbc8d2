// Compiles one function, from its parameter list to the end of its body, into
// a BYTECODE block in one pass: code is emitted while parsing, forward jumps
// are patched once their targets are known, names are resolved by the scope.
//
// Thread: one per compilation, on the compiling runner thread.
#pragma once
#include <cstdint>

#include "host/script/compiler/code_buffer.h"
#include "host/script/compiler/immediates.h"
#include "host/script/compiler/scope.h"
#include "host/script/compiler/tokenizer.h"

namespace tvx::compiler {

// One level of nesting for as long as it lives; ScriptError with message
// when depth has reached most already.
class NestingLevel {
 public:
  NestingLevel(int& depth, int most, const char* message);
  ~NestingLevel() { --depth_; }
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;

 private:
  int& depth_;
};

class FunctionCompiler final : private PositionMarks {
 public:
  FunctionCompiler(Tokenizer& tokens, SymList* globals) : tok_(tokens), scope_(globals) {}

  // Parses "( parameters ) body" and returns the BYTECODE value; a method
  // (cfunction, ifunction) of cls has self as its first argument.
  Evalue Compile(FunctionKind kind, ClassRec* cls);

 private:
  // statements (function_compiler.cpp)
  void Parameters();
  void Body();
  Evalue MakeBlock();
  void Block();
  void Statement();
  void IfStatement();
  void WhileStatement();
  void RepeatStatement();
  void LoopStatement();
  void BreakStatement();
  void ContinueStatement();
  int OpenLoop();
  void CloseLoop(int exit);
  void MarkFile() override;
  void MarkLine() override;

  // expressions (expression_compiler.cpp)
  void Expression();
  void Binary(int level);
  void Unary();
  void Primary();
  void Postfix();
  int Arguments(int most);
  void Load(const char* name);
  void Store(const char* name);
  void Emit(const Access& access);

  Tokenizer& tok_;
  Scope scope_;
  CodeBuffer code_;
  Immediates immediates_;
  // Levels of the recursion that nested expressions and nested statements
  // drive; each is bounded so that no script can exhaust the stack of the
  // thread that compiles it.
  int expression_depth_ = 0;
  int statement_depth_ = 0;
};

// Past these depths a script is refused. In an unoptimised build a level
// of expression takes about 620 bytes of stack and a level of statement 210,
// so both limits together take some 210 KiB, even with the sanitizers' larger
// frames well below the smallest stack a thread compiles on (a runner
// thread's default: the stack limit, or 2 MiB where there is none).
constexpr int kExpressionNesting = 256;
constexpr int kStatementNesting = 256;

}  // namespace tvx::compiler
