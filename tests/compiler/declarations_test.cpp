/*
 * Tests how the compiler handles declarations: constant globals, redefinition rules, syntax error
 * messages, class inheritance layout, class hooks, and callin binding to host exports and library
 * exports. Each test compiles a script through the fixture's Compile, which returns 1 on success
 * and 0 on failure. It then inspects globals, class records, disassembly listings or the text of
 * the single error box. Table cases run through CheckAll, which rebuilds the runner for each row
 * so that symbols from one row cannot clash with the next. Hooks and exports are registered before
 * the Compile that must see them.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/script/interpreter/host_exports.h"
#include "host/config/settings.h"
#include "tests/compiler/compiler_fixture.h"

namespace tvx::test {
namespace {

// A row for CheckAll; name is used only as the SCOPED_TRACE label, so it can be any text.
struct SourceCase {
  const char* name;
  const char* source;
  const char* message;  // "" when the script compiles
};

class DeclarationsTest : public CompilerFixture {
 protected:
  // Each case in a fresh runner.
  void CheckAll(const SourceCase* begin, const SourceCase* end) {
    for (const SourceCase* c = begin; c != end; ++c) {
      SCOPED_TRACE(c->name);
      // TearDown then SetUp drops the previous row's heap and globals, gives a new scratch
      // directory and clears the recorded boxes, so a redefinition error can only come from the
      // row's own source.
      TearDown();
      SetUp();
      // The expected return comes from the message: an empty message (first char '\0') expects 1,
      // and any text expects 0.
      EXPECT_EQ(Compile(c->source), *c->message ? 0 : 1);
      // Message drops the caption and the echoed source line, so only the compiler's wording is
      // compared; a successful compile shows no box, which gives "".
      EXPECT_EQ(Message(), c->message);
    }
  }
};

TEST_F(DeclarationsTest, GlobalsGetTheirConstants) {
  // All seven declarations must compile; if they don't, the streamed Box shows why.
  ASSERT_EQ(Compile("global i = 5\n"
                    "global s = \"text\"\n"
                    "global r = 1.5\n"
                    "global b = TRUE\n"
                    "global x = 0x10\n"
                    "global n\n"
                    "global z = NIL\n"),
            1)
      << Box();
  // The literal's form picks the value type: 5 is EV_INDEX, a quoted string is EV_STRING, 1.5 is
  // EV_REAL, TRUE is EV_BOOL holding 1, and hex 0x10 is EV_BITS holding 16, not an index.
  EXPECT_EQ(Global("i")->type, EV_INDEX);
  EXPECT_EQ(Global("i")->p.i, 5);
  ASSERT_EQ(Global("s")->type, EV_STRING);
  EXPECT_STREQ(EvalueString(Global("s")), "text");
  EXPECT_EQ(Global("r")->type, EV_REAL);
  EXPECT_EQ(Global("r")->p.r, 1.5f);
  EXPECT_EQ(Global("b")->type, EV_BOOL);
  EXPECT_EQ(Global("b")->p.u, 1u);
  EXPECT_EQ(Global("x")->type, EV_BITS);
  EXPECT_EQ(Global("x")->p.u, 16u);
  // A global declared with no initializer is still entered, typed EV_NIL, unlike z below.
  ASSERT_NE(Global("n"), nullptr);
  EXPECT_EQ(Global("n")->type, EV_NIL);
  EXPECT_EQ(Global("z"), nullptr);  // "= NIL" defines nothing
}

// Functions, classes, methods and globals that have values can't be defined twice. A valueless
// global may be redeclared or later become a function, and uses may come before definitions. Class
// and instance methods sharing a name is allowed. A global's initializer must be a single
// constant, so a leading sign or a name is rejected.
const SourceCase kDefinitions[] = {
    {"a call to a function defined further down", "function a()\n  b()\nfunction b()\n  1\n", ""},
    {"the same function twice", "function f()\n  1\nfunction f()\n  2\n", "Can't redefine symbol f"},
    {"a global with a value, then a function", "global g = 5\nfunction g()\n  1\n", "Can't redefine symbol g"},
    {"a global without a value, then a function", "global g\nfunction g()\n  1\n", ""},
    {"a global declared after a use", "function f()\n  h\nglobal h = 3\n", ""},
    {"a global declared twice with values", "global g = 1\nglobal g = 2\n", "Can't redefine symbol g"},
    {"a global declared twice without values", "global g\nglobal g\n", ""},
    {"a class twice", "class A\n  ivar a\nclass A\n  ivar b\n", "Can't redefine symbol A"},
    {"a method twice", "class A\n  ifunction m()\n    1\n  ifunction m()\n    2\n", "Can't redefine symbol m"},
    {"a class method and an instance method of one name", "class A\n  cfunction m()\n    1\n  ifunction m()\n    2\n",
     ""},
    {"an ivar twice", "class A\n  ivar a, a\n", ""},
    {"a global initialized with a sign", "global g = -1\n", "Need constant initializer for global"},
    {"a global initialized with a name", "global g = h\n", "Need constant initializer for global"},
    {"a statement among the declarations", "x = 1\n", "Expecting a declaration"},
    {"a function in a class body", "class A\n  function f()\n    1\n", "Expecting a method or variable declaration"},
    {"a class without a body", "class A\n", "Expecting 'BEGIN', found 'EOF'"},
    {"include inside a function", "function f()\n  include \"x.exp\"\n", "Expecting a fundamental expression"},
};

TEST_F(DeclarationsTest, DefiningNames) { CheckAll(std::begin(kDefinitions), std::end(kDefinitions)); }

TEST_F(DeclarationsTest, ForwardReferenceIsFilledByTheDefinition) {
  ASSERT_EQ(Compile("function a()\n  b()\nfunction b()\n  1\n"), 1) << Box();
  // The forward reference made by the call in a ends up holding b's compiled code.
  EXPECT_EQ(Global("b")->type, EV_BYTECODE);
  EXPECT_EQ(SymListIndex(runner_.globals, "b"), 0u);  // entered by the call, before a
  // So a function's own name is entered only after its body: b, met inside a's body, takes index 0
  // and a takes 1.
  EXPECT_EQ(SymListIndex(runner_.globals, "a"), 1u);
}

// Errors name the token kind expected and the one found, with a line end shown as 'END' and end of
// file as 'EOF'. The single row with an empty message shows that (a)(1) is accepted.
const SourceCase kSyntax[] = {
    {"a function name that is a number", "function 5()\n", "Expecting 'IDENTIFIER', found 'INDEX'"},
    {"parameters without a comma", "function f(a b)\n  1\n", "Expecting 'ENDPAREN', found 'IDENTIFIER'"},
    {"a selector without parentheses", "function f()\n  a.b\n", "Expecting 'BGNPAREN', found 'END'"},
    {"a selector followed by a name", "function f()\n  a.b c\n", "Expecting 'BGNPAREN', found 'IDENTIFIER'"},
    {"repeat without until", "function f()\n  repeat\n    a\n  b\n", "Expecting 'UNTIL'or 'WHILE', found 'IDENTIFIER'"},
    {"callin with a number", "function f callin 5\n", "Expecting 'STRING'or 'IDENTIFIER', found 'INDEX'"},
    {"an unclosed parenthesis", "function f()\n  (a\n", "Expecting 'ENDPAREN', found 'END'"},
    {"an unclosed index", "function f()\n  v[1\n", "Expecting 'RBRACKET', found 'END'"},
    {"a library without =", "library L \"x.dll\"\n", "Expecting 'ASSIGN', found 'STRING'"},
    {"an operator where an operand belongs", "function f()\n  a = )\n", "Expecting a fundamental expression"},
    {"a postfix after a parenthesis is not taken", "function f()\n  (a)(1)\n", ""},
    {"a lone angle bracket", "function f()\n  a < b\n", "Expecting a fundamental expression"},
    {"break outside a loop", "function f()\n  break\n", "Break statement outside loop"},
    {"continue outside a loop", "function f()\n  if a\n    continue\n", "Continue statement outside loop"},
    {"else without if", "function f()\n  else\n", "Expecting a fundamental expression"},
};

TEST_F(DeclarationsTest, SyntaxErrors) { CheckAll(std::begin(kSyntax), std::end(kSyntax)); }

TEST_F(DeclarationsTest, ErrorBoxNamesFileLineAndText) {
  // The line is 6 + 90 + 2 = 98 characters, and the error sits at the closing parenthesis near its
  // end.
  std::string long_line = "  a = " + std::string(90, 'b') + " )";
  ASSERT_EQ(Compile("function f()\n  x = 1\n" + long_line + "\n"), 0);
  EXPECT_EQ(Box(), "Script Error -- TEST.EXP (3):\n  a = " + std::string(74, 'b') + "\nExpecting a fundamental expression");
}

TEST_F(DeclarationsTest, DeclarationsBeforeAnErrorStay) {
  // The compile fails at the unfinished parameter list.
  ASSERT_EQ(Compile("global a = 1\nfunction f(\n"), 0);
  EXPECT_EQ(Message(), "Expecting 'IDENTIFIER', found 'EOF'");
  // The global declared before the error stays with its value 1: a failed compile doesn't remove
  // earlier declarations.
  ASSERT_NE(Global("a"), nullptr);
  EXPECT_EQ(Global("a")->p.i, 1);
}

// ---- classes ----

TEST_F(DeclarationsTest, SubclassListsHoldOwnEntriesFirst) {
  // B derives from A, and C names a superclass that is never defined.
  ASSERT_EQ(Compile("class A\n"
                    "  ivar a, b\n"
                    "  cvar k\n"
                    "  ifunction m()\n"
                    "    1\n"
                    "  ifunction ga()\n"
                    "    a\n"
                    "  cfunction make()\n"
                    "    A\n"
                    "class B : A\n"
                    "  ivar c\n"
                    "  ifunction m()\n"
                    "    2\n"
                    "  ifunction gb()\n"
                    "    a\n"
                    "class C : Missing\n"
                    "  ivar d\n"),
            1)
      << Box();
  ClassRec* a = EvalueClass(Global("A"));
  ClassRec* b = EvalueClass(Global("B"));
  ClassRec* c = EvalueClass(Global("C"));
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(b->superclass, a);
  // An unknown superclass is no error: the script compiled, and C has a null superclass.
  EXPECT_EQ(c->superclass, nullptr);
  // Joins a symbol list's names in index order, separated by single spaces.
  auto names = [](const SymList* list) {
    std::string s;
    for (uint16_t k = 0; k < SymListCount(list); ++k) s += std::string(k ? " " : "") + SymListName(list, k);
    return s;
  };
  // Each list holds the subclass's own entries first and then A's, with duplicates kept. So B's m
  // shadows A's m on lookup, and B's ivar c takes position 0, ahead of A's a and b.
  EXPECT_EQ(names(b->imethods), "m gb m ga");
  EXPECT_EQ(names(b->cmethods), "make");
  EXPECT_EQ(names(b->ivars), "c a b");
  EXPECT_EQ(names(b->cvars), "k");
  // B's own m is found first; A's stays behind it.
  EXPECT_NE(SymListValue(b->imethods, 0)->p.u, SymListValue(b->imethods, 2)->p.u);
  EXPECT_EQ(SymListValue(b->imethods, 2)->p.u, SymListFind(a->imethods, "m")->p.u);
  // Class variables are copied, not shared.
  EXPECT_NE(SymListFind(b->cvars, "k"), SymListFind(a->cvars, "k"));
  // A's inherited method still reads position 0, which in B is c.
  EXPECT_NE(Listing("ga", b->imethods).find("IVAR 0"), std::string::npos);
  // B's own method finds a one level up, behind B's own ivar.
  EXPECT_NE(Listing("gb", b->imethods).find("IVAR 1"), std::string::npos);
  // The class is visible by name inside its own body.
  EXPECT_NE(Listing("make", a->cmethods).find("GLO 0 A"), std::string::npos);
}

// Holds the class record the hook received, to compare it with the compiled class.
ClassRec* g_hooked = nullptr;
int AcceptHook(ClassRec* cls) {
  g_hooked = cls;
  return 1;
}
// Returning 0 refuses the class, which fails the compile with "Unable to initialize class".
int RefuseHook(ClassRec*) { return 0; }
int g_export_calls = 0;
// Counts calls to an export whose name equals a class declared in the script; the test expects
// zero.
void ExportNamedLikeAClass(Evalue*, int, Evalue*) { ++g_export_calls; }

TEST_F(DeclarationsTest, ClassHookRunsOnlyWhenRegistered) {
  static const ClassHookEntry kHooks[] = {{"COMPILERHOOKOK", &AcceptHook}, {"COMPILERHOOKNO", &RefuseHook}};
  // Hook names are the class names written in the script; the arrays are static, so they outlive
  // this test.
  RegisterClassHooks(kHooks, std::size(kHooks));
  static const HostExport kExports[] = {{"CompilerTestPlain", reinterpret_cast<TvxAnyFn>(&ExportNamedLikeAClass)}};
  RegisterHostExports(kExports, std::size(kExports));

  ASSERT_EQ(Compile("class COMPILERHOOKOK\n  ivar a\nclass CompilerTestPlain\n  ivar a\n"), 1) << Box();
  // The accepting hook was passed the same record that the global COMPILERHOOKOK holds.
  EXPECT_EQ(g_hooked, EvalueClass(Global("COMPILERHOOKOK")));
  // Declaring class CompilerTestPlain never called the export of that name.
  EXPECT_EQ(g_export_calls, 0);

  TearDown();
  SetUp();
  // In a fresh runner, the hook's 0 fails the compile.
  EXPECT_EQ(Compile("class COMPILERHOOKNO\n  ivar a\n"), 0);
  EXPECT_EQ(Message(), "Unable to initialize class COMPILERHOOKNO");
}

// ---- callin ----

int g_native_calls = 0;
void CompilerTestNative(Evalue*, int, Evalue*) { ++g_native_calls; }

// Calls the native bound to v with no arguments and returns the INDEX it stores. It returns -1
// when v isn't EV_CODE or the result isn't EV_INDEX; with a count of 0, result also fills the
// argument pointer.
int32_t CallBound(const Evalue* v) {
  if (!v || v->type != EV_CODE) return -1;
  Evalue result{};
  reinterpret_cast<NativeFn>(TvxNativeAt(v->p.u))(&result, 0, &result);
  return result.type == EV_INDEX ? result.p.i : -1;
}

TEST_F(DeclarationsTest, CallinBindsHostExports) {
  static const HostExport kExports[] = {TVX_NATIVE(CompilerTestNative)};
  RegisterHostExports(kExports, std::size(kExports));
  // The callin string must match the name that the TVX_NATIVE entry registers.
  ASSERT_EQ(Compile("function n callin \"CompilerTestNative\"\n"), 1) << Box();
  ASSERT_EQ(Global("n")->type, EV_CODE);
  // The global holds the host function itself, which TvxNativeAt recovers from p.u.
  EXPECT_EQ(TvxNativeAt(Global("n")->p.u), reinterpret_cast<TvxAnyFn>(&CompilerTestNative));

  TearDown();
  SetUp();
  // An unregistered name fails the compile and is echoed in the message.
  EXPECT_EQ(Compile("function n callin \"NoSuchExport\"\n"), 0);
  EXPECT_EQ(Message(), "No callin function named NoSuchExport");
}

TEST_F(DeclarationsTest, CallinBindsLibraryExports) {
  // The macro is a string literal pasted into the script text as the library's file name.
  const std::string lib = "library L = \"" TVX_CALLIN_TESTLIB "\"\n";
  ASSERT_EQ(Compile(lib +
                    "function a callin L @ \"ExpSecond\"\n"
                    "function b callin L @ 1\n"),
            1)
      << Box();
  EXPECT_EQ(Global("L")->type, EV_LIBRARY);
  // a binds ExpSecond by name, so it yields 2; b binds ordinal 1, which callin_testlib gives to
  // ExpFirst, so it yields 1.
  EXPECT_EQ(CallBound(Global("a")), 2);
  EXPECT_EQ(CallBound(Global("b")), 1);

  // Each row is compiled after the library line, so L exists. 65537 would wrap to 1 if cut to 16
  // bits and bind ExpFirst, so failing shows it doesn't wrap. The last row declares L a second
  // time.
  const SourceCase errors[] = {
      {"an unknown export", "function f callin L @ \"Zed\"\n", "No callin function Zed in library L"},
      {"an unknown ordinal", "function f callin L @ 9\n", "No callin function 9 in library L"},
      {"an ordinal past 16 bits does not wrap", "function f callin L @ 65537\n",
       "No callin function 65537 in library L"},
      {"ordinal zero", "function f callin L @ 0\n", "No callin function 0 in library L"},
      {"a name after @", "function f callin L @ ExpFirst\n", "Expecting 'STRING'or 'INDEX', found 'IDENTIFIER'"},
      {"no @", "function f callin L \"ExpFirst\"\n", "Expecting '***', found 'STRING'"},
      {"a name that is no library", "global G = 1\nfunction f callin G @ 1\n", "No library named G"},
      {"an undefined library", "function f callin Nope @ 1\n", "No library named Nope"},
      {"a library name defined twice", "library L = \"" TVX_CALLIN_TESTLIB "\"\n", "Can't redefine symbol L"},
  };
  for (const SourceCase& c : errors) {
    SCOPED_TRACE(c.name);
    TearDown();
    // Each row gets a fresh runner, so the library is declared and loaded again.
    SetUp();
    EXPECT_EQ(Compile(lib + c.source), 0);
    EXPECT_EQ(Message(), c.message);
  }
}

TEST_F(DeclarationsTest, LibraryThatCannotLoad) {
  EXPECT_EQ(Compile("library L = \"NOSUCHLIB.DLL\"\n"), 0);
  // A library file that can't be loaded fails the compile, and the message gives the name as
  // written.
  EXPECT_EQ(Message(), "Unable to load library NOSUCHLIB.DLL");
}

}  // namespace
}  // namespace tvx::test
