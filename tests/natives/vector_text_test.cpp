/*
 * Drives script natives for vectors, text joining and single-value formatting through the
 * native-case fixture, checking both the values they return and the error text bad calls raise. It
 * then calls the format checker directly. Each RunCases row names a native and its arguments, then
 * gives either the expected value or, after an empty value, the expected error message. One test
 * changes the regional decimal and puts the saved settings back afterwards, so later tests see the
 * default.
 */
#include "host/script/numtext/format_check.h"
#include "host/script/numtext/regional.h"
#include "tests/natives/native_cases.h"

namespace tvx::test {
namespace {

class VectorAndTextNatives : public NativeCaseTest {};

TEST_F(VectorAndTextNatives, Vectors) {
  // A new vector of count 3 holds three nil elements, and ExpVectorCount reads the same 3 back
  // from it.
  NativeResult r = Run("ExpVectorNew", {I(3)});
  ASSERT_EQ(r.value.type, EV_VECTOR);
  EXPECT_EQ(VectorCount(EvalueVector(&r.value)), 3);
  EXPECT_EQ(EvalueVector(&r.value)->elements[2].type, EV_NIL);
  EXPECT_EQ(Call(Native("ExpVectorCount"), {r.value}).value.p.i, 3);
  // 10000 is the largest count accepted, since 10001 fails below with the allocation message. A
  // count of 0 gives an empty vector rather than an error, while -1 fails like an oversized count.
  EXPECT_EQ(Run("ExpVectorNew", {I(10000)}).value.type, EV_VECTOR);
  NativeResult empty = Run("ExpVectorNew", {I(0)});
  ASSERT_EQ(empty.value.type, EV_VECTOR);
  EXPECT_EQ(VectorCount(EvalueVector(&empty.value)), 0);
  // A real count is refused by its type even when it is whole, as 3.0 is here. ExpVectorCount
  // refuses a non-vector argument and an empty argument list.
  RunCases({
      {"ExpVectorNew", {I(10001)}, {}, "Unable to allocate Vector"},
      {"ExpVectorNew", {I(40000)}, {}, "Unable to allocate Vector"},
      {"ExpVectorNew", {I(-1)}, {}, "Unable to allocate Vector"},
      {"ExpVectorNew", {R(3)}, {}, "Count- invalid type"},
      {"ExpVectorCount", {I(3)}, {}, "Vector- invalid type"},
      {"ExpVectorCount", {}, {}, "Incorrect argument count"},
  });
}

TEST_F(VectorAndTextNatives, Sprint) {
  // Arguments are written one after another with no separator added, so the spaces come only from
  // the text arguments. A boolean prints as TRUE, nil as NIL and Bi(0x1F) as 0x1F, and no
  // arguments give an empty string.
  RunCases({
      {"ExpSprint", {I(1), S(" "), R(1.5f), S(" "), Bo(true), S(" "), Nil()}, S("1 1.5 TRUE NIL")},
      {"ExpSprint", {Bi(0x1F)}, S("0x1F")},
      {"ExpSprint", {}, S("")},
  });
  std::string long_text(2000, 'x');
  Evalue big = Str(long_text.c_str());
  NativeResult r = Call(Native("ExpSprint"), {big, big});  // the second does not fit
  // A length of exactly 2000 shows that the second copy is dropped whole instead of being cut to
  // fill whatever room is left.
  EXPECT_EQ(std::strlen(EvalueString(&r.value)), 2000u);
}

TEST_F(VectorAndTextNatives, Format) {
  // With 1636 spaces the format is 1638 characters long and the result is 1637. With 1639 spaces
  // the 1641-character format gives an empty result rather than an error, so the length limit
  // falls between the two.
  std::string too_long(1639, ' ');
  too_long += "%d";
  std::string just_fits(1636, ' ');
  just_fits += "%d";
  // Values other than integer, real or Bi are not errors: text and nil give an empty result. A
  // format is refused unless it holds exactly one conversion that fits the value's kind, with no
  // star. The $ flag keeps the point whatever the regional decimal, and -1 under %u prints as its
  // 32-bit unsigned value.
  RunCases({
      {"ExpFormat", {R(3.14159f), S("%.2f V")}, S("3.14 V")},
      {"ExpFormat", {R(1234567), S("%G")}, S("1.23457E+006")},
      {"ExpFormat", {R(1.5f), S("%$-8.3e|")}, S("1.500e+000|")},
      {"ExpFormat", {I(42), S("[%5d] 100%%")}, S("[   42] 100%")},
      {"ExpFormat", {I(-1), S("%u")}, S("4294967295")},
      {"ExpFormat", {Bi(0xBEEF), S("0x%08lX")}, S("0x0000BEEF")},
      {"ExpFormat", {S("text"), S("%s")}, S("")},  // other types give ""
      {"ExpFormat", {Nil(), S("%d")}, S("")},
      {"ExpFormat", {I(1), S(too_long.c_str())}, S("")},
      {"ExpFormat", {I(1), S(just_fits.c_str())}, S((std::string(1636, ' ') + "1").c_str())},
      {"ExpFormat", {I(1), I(2)}, {}, "FormatString- invalid type"},
      {"ExpFormat", {I(1)}, {}, "Incorrect argument count"},
      {"ExpFormat", {I(1), S("%d %d")}, {}, "FormatString- invalid value"},
      {"ExpFormat", {I(1), S("%s")}, {}, "FormatString- invalid value"},
      {"ExpFormat", {I(1), S("%f")}, {}, "FormatString- invalid value"},
      {"ExpFormat", {R(1), S("%d")}, {}, "FormatString- invalid value"},
      {"ExpFormat", {I(1), S("%*d")}, {}, "FormatString- invalid value"},
      {"ExpFormat", {I(1), S("no conversion")}, {}, "FormatString- invalid value"},
      {"ExpFormat", {R(1), S("%.101f")}, {}, "FormatString- invalid value"},
      {"ExpFormat", {R(1), S("%257f")}, {}, "FormatString- invalid value"},
  });
}

// Only conversions without the $ flag take the regional decimal. The saved settings are restored
// at the end so that tests run afterwards see the default.
TEST_F(VectorAndTextNatives, FormatUsesTheRegionalDecimal) {
  Regional saved = GetRegional();
  Regional comma = saved;
  comma.decimal = ',';
  SetRegional(comma);
  RunCases({
      {"ExpFormat", {R(1.5f), S("%G")}, S("1,5")},
      {"ExpFormat", {R(1.5f), S("%$G")}, S("1.5")},
  });
  SetRegional(saved);
}

TEST(FormatCheck, OneConversionOfTheValuesKind) {
  struct Row {
    const char* format;
    FormatValueKind kind;
    bool ok;
  };
  // A format passes only with exactly one conversion of the value's kind, and %% literals may sit
  // beside it. %c and %e do not count as integer conversions. A star, an h or bare l modifier, a
  // width of 99999999999 and a precision of 101 all fail, while 256.100 passes. An empty format,
  // or one with only %%, has no conversion at all.
  const Row rows[] = {
      {"%d", FormatValueKind::Integer, true},     {"%-+ #$08ld", FormatValueKind::Integer, true},
      {"%x%%", FormatValueKind::Integer, true},   {"%%%X", FormatValueKind::Integer, true},
      {"%c", FormatValueKind::Integer, false},    {"%e", FormatValueKind::Integer, false},
      {"%g", FormatValueKind::Real, true},        {"%.0f", FormatValueKind::Real, true},
      {"%256.100E", FormatValueKind::Real, true}, {"%256.101E", FormatValueKind::Real, false},
      {"%.*f", FormatValueKind::Real, false},     {"%f%f", FormatValueKind::Real, false},
      {"%", FormatValueKind::Real, false},        {"%l", FormatValueKind::Integer, false},
      {"%hd", FormatValueKind::Integer, false},   {"%99999999999d", FormatValueKind::Integer, false},
      {"", FormatValueKind::Real, false},         {"%%", FormatValueKind::Real, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.format);
    EXPECT_EQ(IsSingleValueFormat(row.format, row.kind), row.ok);
  }
}

}  // namespace
}  // namespace tvx::test
