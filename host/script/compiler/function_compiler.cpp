#include "host/script/compiler/function_compiler.h"

#include <cstring>
#include <vector>

#include "host/script/compiler/script_error.h"

namespace tvx::compiler {

NestingLevel::NestingLevel(int& depth, int most, const char* message) : depth_(depth) {
  if (depth_ == most) ScriptError("%s", message);
  ++depth_;
}

Evalue FunctionCompiler::Compile(FunctionKind kind, ClassRec* cls) {
  expression_depth_ = statement_depth_ = 0;
  code_.Reset();
  scope_.Begin(kind, cls);
  if (kind != FunctionKind::kPlain) scope_.AddArgument("self");
  Parameters();
  Body();
  return MakeBlock();
}

// parameters: ( [name {, name}] )
void FunctionCompiler::Parameters() {
  tok_.Expect(Tok::BGNPAREN);
  if (tok_.Peek() != Tok::ENDPAREN) {
    for (;;) {
      tok_.Expect(Tok::IDENTIFIER);
      scope_.AddArgument(tok_.Current().text);
      if (tok_.Peek() != Tok::COMMA) break;
      tok_.Next();
    }
  }
  tok_.Expect(Tok::ENDPAREN);
}

// body: block, framed by the local space and the position markers
void FunctionCompiler::Body() {
  tok_.SetMarks(this);
  code_.Emit(Op::PUSH);
  code_.Emit1(Op::LSPACE, 0);
  uint32_t lspace_operand = code_.Offset() - 1;
  MarkFile();
  MarkLine();
  Block();
  code_.Emit(Op::RETURN);
  tok_.SetMarks(nullptr);
  code_.Patch1(lspace_operand, uint8_t(scope_.LocalCount()));
  code_.ApplyFixups();
}

Evalue FunctionCompiler::MakeBlock() {
  uint32_t length = code_.Offset();
  auto* block = static_cast<CodeBlock*>(ChMalloc(uint32_t(sizeof(CodeBlock)) + length));
  if (!block) ScriptError("Unable to allocate space for %s", "function code");
  block->length = length;
  block->nparams = uint16_t(scope_.ArgumentCount());
  block->entry = 0;
  std::memcpy(block->code, code_.Data(), length);
  Evalue v{};
  v.type = EV_BYTECODE;
  v.p.u = TvxOffset(block);
  return v;
}

void FunctionCompiler::MarkFile() { code_.Emit4(Op::SETFN, tok_.Reader().FileNameOffset()); }

// SETLN carries 16 bits; longer files wrap there, as the format allows no more.
void FunctionCompiler::MarkLine() { code_.Emit2(Op::SETLN, uint16_t(tok_.Reader().LineNumber())); }

// block: BEGIN {statement} END | statement
void FunctionCompiler::Block() {
  NestingLevel level(statement_depth_, kStatementNesting, "Too many nested statements");
  if (tok_.Peek() != Tok::BEGIN) {
    Statement();
    return;
  }
  tok_.Next();
  while (tok_.Peek() != Tok::END) Statement();
  tok_.Next();
}

// statement: if | while | repeat | loop | break | continue | return | expression
void FunctionCompiler::Statement() {
  switch (tok_.Peek()) {
    case Tok::IF: tok_.Next(); IfStatement(); return;
    case Tok::WHILE: tok_.Next(); WhileStatement(); return;
    case Tok::REPEAT: tok_.Next(); RepeatStatement(); return;
    case Tok::LOOP: tok_.Next(); LoopStatement(); return;
    case Tok::BREAK: tok_.Next(); BreakStatement(); return;
    case Tok::CONTINUE: tok_.Next(); ContinueStatement(); return;
    case Tok::RETURN: tok_.Next(); code_.Emit(Op::RETURN); return;
    default: Expression(); return;
  }
}

// if: if expression block {else if expression block} [else block]
// An else-if chain is taken in a loop, not by nesting, so that its length
// is not bounded by the statement depth.
void FunctionCompiler::IfStatement() {
  std::vector<uint32_t> to_end;
  for (;;) {
    Expression();
    uint32_t to_next = code_.EmitJump(Op::BRF);
    Block();
    if (tok_.Peek() != Tok::ELSE) {
      code_.Patch4(to_next, code_.Offset());
      break;
    }
    tok_.Next();
    to_end.push_back(code_.EmitJump(Op::BR));
    code_.Patch4(to_next, code_.Offset());
    if (tok_.Peek() != Tok::IF) {
      Block();
      break;
    }
    tok_.Next();
  }
  for (uint32_t at : to_end) code_.Patch4(at, code_.Offset());
  MarkLine();
  MarkFile();
}

// The exit's forward reference first, then the loop entry starting here.
int FunctionCompiler::OpenLoop() {
  int exit = code_.NewForward();
  code_.PushLoop({tok_.Reader().LineNumber(), code_.Offset(), exit});
  return exit;
}

void FunctionCompiler::CloseLoop(int exit) {
  code_.SetForward(exit, code_.Offset());
  MarkLine();
  MarkFile();
  code_.PopLoop();
}

// while: while expression block
void FunctionCompiler::WhileStatement() {
  int exit = OpenLoop();
  uint32_t start = code_.InnermostLoop()->start;
  Expression();
  code_.EmitForwardJump(Op::BRF, exit);
  Block();
  code_.Emit4(Op::BR, start);
  CloseLoop(exit);
}

// repeat: repeat block (until | while) expression
void FunctionCompiler::RepeatStatement() {
  int exit = OpenLoop();
  uint32_t start = code_.InnermostLoop()->start;
  Block();
  Tok word = tok_.ExpectEither(Tok::UNTIL, Tok::WHILE);
  Expression();
  code_.Emit4(word == Tok::UNTIL ? Op::BRF : Op::BRT, start);
  CloseLoop(exit);
}

// loop: loop block
void FunctionCompiler::LoopStatement() {
  int exit = OpenLoop();
  uint32_t start = code_.InnermostLoop()->start;
  Block();
  code_.Emit4(Op::BR, start);
  CloseLoop(exit);
}

void FunctionCompiler::BreakStatement() {
  const Loop* loop = code_.InnermostLoop();
  if (!loop) ScriptError("Break statement outside loop");
  code_.EmitForwardJump(Op::BR, loop->exit);
}

void FunctionCompiler::ContinueStatement() {
  const Loop* loop = code_.InnermostLoop();
  if (!loop) ScriptError("Continue statement outside loop");
  code_.Emit4(Op::BR, loop->start);
}

}  // namespace tvx::compiler
