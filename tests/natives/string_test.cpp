/*
 * Checks the string natives: their results, errors and warnings for table rows, and that they
 * change a string in place so every Evalue holding it sees the change. It also checks the
 * character-class natives over a grid of codes.
 */
#include "tests/natives/native_cases.h"

namespace tvx::test {
namespace {

class StringNatives : public NativeCaseTest {};

// Shown when a code passed to ExpStrSet or ExpChar falls outside -128 to 127; in that case ExpChar
// returns the empty string.
constexpr const char* kCodeWarning = "New character value is out of bounds,\r\nWill be set to zero (NULL).";

// Character codes are signed bytes: ExpStrGet and ExpAscii give -23 for byte 0xE9 and -1 for 0xFF.
// ExpStrCmp compares the bytes unsigned. An index outside the string warns and returns 0.
// ExpStrSet returns the character it replaced and accepts either an INDEX or a STRING as the new
// value.
TEST_F(StringNatives, ResultsErrorsAndWarnings) {
  RunCases({
      {"ExpStrLen", {S("abc")}, I(3)},
      {"ExpStrLen", {S("")}, I(0)},
      {"ExpStrLen", {I(1)}, {}, "String- invalid type"},
      {"ExpStrLen", {S("a"), S("b")}, {}, "Incorrect argument count"},
      {"ExpStrCmp", {S("abc"), S("abd")}, I(-1)},
      {"ExpStrCmp", {S("abc"), S("abc")}, I(0)},
      {"ExpStrCmp", {S("b"), S("abc")}, I(1)},
      {"ExpStrCmp", {S("\xE9"), S("z")}, I(1)},  // unsigned bytes
      {"ExpStrCmp", {S("a"), Nil()}, {}, "String- invalid type"},
      {"ExpStrUpr", {S("aBc1\xE9")}, S("ABC1\xE9")},
      {"ExpStrLwr", {S("AbC1")}, S("abc1")},
      {"ExpStrUpr", {R(1)}, {}, "String- invalid type"},
      {"ExpStrGet", {S("ab\xE9"), I(0)}, I('a')},
      {"ExpStrGet", {S("ab\xE9"), I(2)}, I(-23)},  // signed character codes
      {"ExpStrGet", {S("ab"), I(2)}, I(0), nullptr, "StrGet - No action performed.\r\nIndex to string out of bounds,"},
      {"ExpStrGet", {S("ab"), I(-1)}, I(0), nullptr, "StrGet - No action performed.\r\nIndex to string out of bounds,"},
      {"ExpStrGet", {S("ab")}, {}, "Two arguments required (string and index)"},
      {"ExpStrGet", {I(1), I(0)}, {}, "String- invalid type"},
      {"ExpStrGet", {S("ab"), R(0)}, {}, "Index- invalid type"},
      {"ExpStrSet", {S("ab"), I(1), I('z')}, I('b')},
      {"ExpStrSet", {S("ab"), I(0), S("xyz")}, I('a')},
      {"ExpStrSet", {S("ab"), I(0), I(-23)}, I('a')},
      {"ExpStrSet", {S("ab"), I(0), I(128)}, I('a'), nullptr, kCodeWarning},
      {"ExpStrSet", {S("ab"), I(2), I('z')}, I(0), nullptr, "StrSet - No action performed.\r\nIndex to string out of bounds,"},
      {"ExpStrSet", {S("ab"), I(1)}, {}, "Three arguments required (string and index)"},
      {"ExpStrSet", {I(1), I(1), I(1)}, {}, "Parameter 1 not a String"},
      {"ExpStrSet", {S("ab"), R(1), I(1)}, {}, "Parameter 2 not an Index"},
      {"ExpStrSet", {S("ab"), I(1), R(1)}, {}, "Parameter 3 must be INDEX or STRING."},
      {"ExpAscii", {S("A")}, I(65)},
      {"ExpAscii", {S("")}, I(0)},
      {"ExpAscii", {S("\xFF")}, I(-1)},
      {"ExpAscii", {}, {}, "One arguments required (STRING)"},
      {"ExpAscii", {I(65)}, {}, "Parameter 1 not a String"},
      {"ExpChar", {I(65)}, S("A")},
      {"ExpChar", {I(0)}, S("")},
      {"ExpChar", {I(-23)}, S("\xE9")},
      {"ExpChar", {I(200)}, S(""), nullptr, kCodeWarning},
      {"ExpChar", {I(-129)}, S(""), nullptr, kCodeWarning},
      {"ExpChar", {S("A")}, {}, "Parameter 1 not aN INDEX"},
      {"ExpChar", {I(1), I(2)}, {}, "One arguments required (STRING)"},
  });
}

// other is a copy of s. Checking it shows that ExpStrUpr and ExpStrSet change the shared string
// rather than making a new one, and that ExpStrLwr returns the same string it was given. other is
// set to NIL at the end to drop its reference.
TEST_F(StringNatives, ChangesInPlaceReachEveryHolder) {
  Evalue s = Str("hello");
  Evalue other{};
  EvalueCopy(&other, &s);
  Call(Native("ExpStrUpr"), {s});
  EXPECT_STREQ(EvalueString(&other), "HELLO");
  Call(Native("ExpStrSet"), {s, Index(0), Index('J')});
  EXPECT_STREQ(EvalueString(&other), "JELLO");
  NativeResult r = Call(Native("ExpStrLwr"), {s});
  EXPECT_EQ(r.value.p.u, s.p.u);  // the result is the same string
  NilSet(&other);
}

// Each row lists the initials of the classes its code belongs to, and every class native is called
// for every row. Codes 0, 127, the negative ones, 200 and 256+'A' belong to no class, so a code is
// not reduced to a byte first.
TEST_F(StringNatives, CharacterClasses) {
  struct Row {
    int code;
    const char* classes;  // the initials of the classes it belongs to
  };
  const Row rows[] = {
      {'A', "UAXN"}, {'g', "LAN"}, {'f', "LAXN"}, {'5', "DXN"}, {'!', "P"},  {' ', "S"},
      {'\t', "S"},   {'\r', "S"},  {0, ""},       {127, ""},     {-65, ""},  {200, ""}, {256 + 'A', ""},
  };
  const struct {
    const char* native;
    char initial;
  } classes[] = {{"ExpIsUpper", 'U'}, {"ExpIsLower", 'L'}, {"ExpIsAlpha", 'A'}, {"ExpIsDigit", 'D'},
                 {"ExpIsAlnum", 'N'}, {"ExpIsPunct", 'P'}, {"ExpIsXdigit", 'X'}, {"ExpIsSpace", 'S'}};
  for (const Row& row : rows) {
    for (const auto& c : classes) {
      SCOPED_TRACE(std::string(c.native) + " " + std::to_string(row.code));
      NativeResult r = Call(Native(c.native), {Index(row.code)});
      ASSERT_EQ(r.value.type, EV_BOOL);
      EXPECT_EQ(r.value.p.u, std::strchr(row.classes, c.initial) ? 1u : 0u);
    }
  }
  RunCases({
      {"ExpIsDigit", {R(1)}, {}, "Index- invalid type"},
      {"ExpIsSpace", {}, {}, "Incorrect argument count"},
  });
}

}  // namespace
}  // namespace tvx::test
