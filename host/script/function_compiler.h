// Compiles one function, from its parameter list to the end of its body, into
// a BYTECODE block in one pass: code is emitted while parsing, forward jumps
// are patched once their targets are known, names are resolved by the scope.
//
// Thread: one per compilation, on the compiling runner thread.
#pragma once
#include <cstdint>

#include "host/script/code_buffer.h"
#include "host/script/immediates.h"
#include "host/script/scope.h"
#include "host/script/tokenizer.h"

namespace tvx::compiler {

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
  int Arguments();
  void Load(const char* name);
  void Store(const char* name);
  void Emit(const Access& access);

  Tokenizer& tok_;
  Scope scope_;
  CodeBuffer code_;
  Immediates immediates_;
};

}  // namespace tvx::compiler
