// Every fixed table of the compiler at its limit and one past it.
#include <gtest/gtest.h>

#include <string>

#include "tests/compiler/compiler_fixture.h"

namespace tvx::test {
namespace {

class LimitsTest : public CompilerFixture {
 protected:
  struct Case {
    std::string name;
    std::string source;
    std::string message;  // "" when it must compile
  };
  void Check(const Case& c) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    EXPECT_EQ(Compile(c.source), c.message.empty() ? 1 : 0);
    EXPECT_EQ(Message(), c.message);
  }
};

std::string Names(const char* stem, int n, const char* separator) {
  std::string s;
  for (int k = 0; k < n; ++k) s += (k ? separator : "") + std::string(stem) + std::to_string(k);
  return s;
}

// A plain function or a method with n parameters.
std::string WithParameters(int n, bool method) {
  std::string params = Names("p", n, ",");
  if (!method) return "function f(" + params + ")\n  1\n";
  return "class A\n  ifunction m(" + params + ")\n    1\n";
}

std::string WithLocals(int n) {
  std::string s = "function f()\n";
  for (int k = 0; k < n; ++k) s += "  v" + std::to_string(k) + " = 1\n";
  return s;
}

// Single-statement bodies nest without indentation: "loop loop ... break".
std::string NestedLoops(int n) {
  std::string s = "function f()\n  ";
  for (int k = 0; k < n; ++k) s += "loop ";
  return s + "break\n";
}

std::string SequentialLoops(int n) {
  std::string s = "function f()\n";
  for (int k = 0; k < n; ++k) s += "  loop\n    a\n";
  return s;
}

// One while exit and n breaks: n + 1 fix-ups.
std::string Breaks(int n) {
  std::string s = "function f()\n  while a\n";
  for (int k = 0; k < n; ++k) s += "    break\n";
  return s;
}

TEST_F(LimitsTest, ArgumentTable) {
  Check({"20 parameters", WithParameters(20, false), ""});
  Check({"21 parameters", WithParameters(21, false), "No room in argument table"});
  Check({"self and 19 parameters", WithParameters(19, true), ""});
  Check({"self and 20 parameters", WithParameters(20, true), "No room in argument table"});
}

TEST_F(LimitsTest, LocalTable) {
  Check({"128 locals", WithLocals(128), ""});
  EXPECT_NE(Listing("f").find("0001 LSPACE 128\n"), std::string::npos);
  Check({"129 locals", WithLocals(129), "No room in local variable table"});
}

TEST_F(LimitsTest, LoopTable) {
  Check({"10 nested loops", NestedLoops(10), ""});
  Check({"11 nested loops", NestedLoops(11), "No room in loop table"});
}

TEST_F(LimitsTest, ForwardReferenceTable) {
  Check({"20 loops in one function", SequentialLoops(20), ""});
  Check({"21 loops in one function", SequentialLoops(21), "No room in forward reference table"});
  // The tables are per function.
  Check({"20 loops in each of two functions", SequentialLoops(20) + "function g()\n  loop\n    a\n", ""});
}

TEST_F(LimitsTest, FixupTable) {
  Check({"a while exit and 19 breaks", Breaks(19), ""});
  Check({"a while exit and 20 breaks", Breaks(20), "No room in fixup table"});
}

// A body of exactly `total` code bytes: the frame and markers take 15, each
// line of k returns 3 + k.
std::string CodeOfSize(uint32_t total) {
  uint32_t rest = total - 15;
  uint32_t lines = rest / 13, last = rest % 13;
  if (last != 0 && last < 4) {
    --lines;
    last += 13;
  }
  std::string ten;
  for (int k = 0; k < 10; ++k) ten += " return";
  std::string s = "function f()\n";
  for (uint32_t k = 0; k < lines; ++k) s += " " + ten + "\n";
  if (last) {
    s += " ";
    for (uint32_t k = 0; k < last - 3; ++k) s += " return";
    s += "\n";
  }
  return s;
}

TEST_F(LimitsTest, CodeSpace) {
  // A block is its 8-byte header and the code, and the heap grants 65,504.
  Check({"65,496 bytes of code", CodeOfSize(65496), ""});
  EXPECT_EQ(static_cast<const CodeBlock*>(TvxPtr(Global("f")->p.u))->length, 65496u);
  Check({"65,497 bytes of code", CodeOfSize(65497), "Unable to allocate space for function code"});
  Check({"65,535 bytes of code", CodeOfSize(65535), "Unable to allocate space for function code"});
  Check({"65,536 bytes of code", CodeOfSize(65536), "Insufficient code space"});
}

TEST_F(LimitsTest, CallArguments) {
  auto call = [](int n) { return "function f()\n  g(" + Names("a", n, ",\n  ") + ")\n"; };
  auto send = [](int n) { return "function f()\n  o.m(" + Names("a", n, ",\n  ") + ")\n"; };
  // Below the arguments the stack holds at least the result slot and the
  // function value; a send also the selector and self.
  Check({"198 arguments", call(198), ""});
  EXPECT_NE(Listing("f").find("CALL 198\n"), std::string::npos);
  Check({"199 arguments", call(199), "Too many arguments"});
  Check({"a send with 196 arguments", send(196), ""});
  EXPECT_NE(Listing("f").find("SEND 197\n"), std::string::npos);
  Check({"a send with 197 arguments", send(197), "Too many arguments"});
}

// An expression statement whose value is n levels deep: the statement's own
// expression is one level, each construct below adds one.
std::string Nested(const char* open, const char* close, int n) {
  std::string s = "function f()\n  ";
  for (int k = 0; k < n; ++k) s += open;
  s += "1";
  for (int k = 0; k < n; ++k) s += close;
  return s + "\n";
}

TEST_F(LimitsTest, ExpressionNesting) {
  const struct {
    const char* name;
    const char* open;
    const char* close;
  } kinds[] = {
      {"parentheses", "(", ")"}, {"chained assignments", "a = ", ""}, {"prefix operators", "- ", ""},
      {"call arguments", "g(", ")"}, {"send arguments", "o.m(", ")"}, {"indexes", "v[", "]"},
      {"assigned elements", "v[0] = ", ""},
  };
  for (const auto& k : kinds) {
    Check({std::string(k.name) + " at the limit", Nested(k.open, k.close, 255), ""});
    Check({std::string(k.name) + " past the limit", Nested(k.open, k.close, 256), "Expression too complex"});
  }
}

// Single-statement bodies nest without indentation: "if a if a ... b".
std::string NestedIfs(int n) {
  std::string s = "function f()\n  ";
  for (int k = 0; k < n; ++k) s += "if a ";
  return s + "b\n";
}

// The function's body is one level, each if below it another.
TEST_F(LimitsTest, StatementNesting) {
  Check({"255 nested ifs", NestedIfs(255), ""});
  Check({"256 nested ifs", NestedIfs(256), "Too many nested statements"});
  std::string chain = "function f()\n  if a\n    b\n";
  for (int k = 0; k < 1000; ++k) chain += "  else if a\n    b\n";
  Check({"an else-if chain is no nesting", chain + "  else\n    c\n", ""});
}

TEST_F(LimitsTest, MemberPositionsReachOneByte) {
  auto cls = [](int nivars, const char* read) {
    return "class A\n  ivar " + Names("i", nivars, ", ") + "\n  cvar " + Names("c", nivars, ", ") +
           "\n  ifunction m()\n    " + read + "\n";
  };
  Check({"ivar at position 255", cls(256, "i255"), ""});
  EXPECT_NE(Listing("m", EvalueClass(Global("A"))->imethods).find("IVAR 255\n"), std::string::npos);
  Check({"ivar at position 256", cls(257, "i256"), "No room in instance variable table"});
  Check({"cvar at position 255", cls(256, "c255"), ""});
  Check({"cvar at position 256", cls(257, "c256 = 1"), "No room in class variable table"});
}

TEST_F(LimitsTest, NamesCountTheirFirst31Characters) {
  std::string stem = "abcdefghijklmnopqrstuvwxyz01234";
  Check({"two names alike in 31 characters", "function f()\n  " + stem + "X = 1\n  " + stem + "Y\n", ""});
  EXPECT_NE(Listing("f").find("LSET 0\n"), std::string::npos);
  EXPECT_NE(Listing("f").find("LOCAL 0\n"), std::string::npos);
  EXPECT_EQ(Global((stem + "Y").c_str()), nullptr);
}

}  // namespace
}  // namespace tvx::test
