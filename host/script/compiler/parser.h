// The declaration level of the compiler: functions, classes, globals,
// includes and libraries, each entered into the runner's globals (or the
// class's lists) as it is parsed.
//
// Thread: one per compilation, on the compiling runner thread.
#pragma once
#include "host/script/compiler/function_compiler.h"
#include "host/script/compiler/tokenizer.h"
#include "tarvix/native.h"
#include "tarvix/value.h"

namespace tvx::compiler {

class Parser {
 public:
  Parser(Tokenizer& tokens, SymList* globals) : tok_(tokens), globals_(globals), functions_(tokens, globals) {}

  // Parses declarations until the end of the input.
  void CompileDeclarations();

 private:
  void Declaration();
  void GlobalDeclaration();
  void IncludeDeclaration();
  void LibraryDeclaration();
  void ClassDefinition();
  void ClassBody(ClassRec* cls);
  void VariableList(SymList* list);
  void Inherit(ClassRec* cls, const char* name);
  void FunctionDefinition(SymList* list, FunctionKind kind);
  Evalue CallinBinding();
  TvxAnyFn LibraryExport(const char* library);

  Tokenizer& tok_;
  SymList* globals_;
  ClassRec* class_ = nullptr;
  FunctionCompiler functions_;
};

}  // namespace tvx::compiler
