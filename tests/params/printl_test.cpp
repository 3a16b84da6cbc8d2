// Each parameter object's Printl line in the data file, with its own tag
// or the one given.
#include <gtest/gtest.h>

#include "tests/params/params_fixture.h"

namespace tvx::test {
namespace {

using Printl = ParamsFixture;

// Writes one Printl line for each parameter kind into a data file opened with OpenOutput and
// compares the whole file. A line holds the tag, the class name, the value or values and the
// prompts, separated by tabs and ended with CRLF. Reals are printed with five decimals and a
// three-digit exponent, and booleans as T or F. The IQUANT is made with a NIL tag and prints its
// class name as the tag. NOTES prints its count of lines, then each line on its own row after a
// tab. The extra call with "OTHER" shows that a given tag replaces the object's own tag for that
// line only.
TEST_F(Printl, EachKindWritesItsLine) {
  VectorRec* v = VectorNew(3);
  for (uint16_t i = 0; i < 3; ++i) IndexSet(VectorVar(v, i), i);
  Evalue list{};
  VectorSet(&list, v);
  struct Case {
    NativeFn printl;
    Evalue object;
  };
  const Case cases[] = {
      {ExpQuantPrintl, Make("QUANT", ExpQuantNew, {Str("VSTEP"), Real(0.001f), Str("Step")})},
      {ExpIQuantPrintl, Make("IQUANT", ExpIQuantNew, {Nil(), Index(-3), Str("Points")})},
      {ExpTogglePrintl, Make("TOGGLE", ExpToggleNew, {Str("IR"), Bool(true), Str("IR Comp")})},
      {ExpSelectorPrintl, Make("SELECTOR", ExpSelectorNew, {Str("MODE"), list, Index(2), Str("Speed")})},
      {ExpLabelPrintl, Make("LABEL", ExpLabelNew, {Str("TITLE"), Index(40), Str("Run 7"), Str("Title")})},
      {ExpNotesPrintl, Make("NOTES", ExpNotesNew, {Str("NOTES"), Index(100), Str("a\r\nb"), Str("Notes")})},
      {ExpPotenPrintl, Make("POTEN", ExpPotenNew, {Str("VI"), Real(-0.5f), Bool(true), Str("Initial E")})},
      {ExpOneparamPrintl, Make("ONEPARAM", ExpOneparamNew, {Str("D"), Bool(false), Real(10), Str("Delay"), Str("s")})},
      {ExpTwoparamPrintl, Make("TWOPARAM", ExpTwoparamNew,
                               {Str("C"), Bool(true), Real(1), Real(2), Str("Cond"), Str("E"), Str("t")})},
  };
  NilSet(&list);
  Evalue out = OpenOutput("P.DTA");
  for (const Case& c : cases) EXPECT_FALSE(Call(c.printl, {c.object}).error) << LastMessage();
  EXPECT_FALSE(Call(ExpQuantPrintl, {cases[0].object, Str("OTHER")}).error) << LastMessage();
  EXPECT_EQ(CloseAndRead(out, "P.DTA"),
            "VSTEP\tQUANT\t1.00000E-003\tStep\r\n"
            "IQUANT\tIQUANT\t-3\tPoints\r\n"
            "IR\tTOGGLE\tT\tIR Comp\r\n"
            "MODE\tSELECTOR\t2\tSpeed\r\n"
            "TITLE\tLABEL\tRun 7\tTitle\r\n"
            "NOTES\tNOTES\t2\tNotes\r\n\ta\r\n\tb\r\n"
            "VI\tPOTEN\t-5.00000E-001\tT\tInitial E\r\n"
            "D\tONEPARAM\tF\t1.00000E+001\tDelay\ts\r\n"
            "C\tTWOPARAM\tT\t1.00000E+000\t2.00000E+000\tCond\tE\tt\r\n"
            "OTHER\tQUANT\t1.00000E-003\tStep\r\n");
}

// Prompts keep 27 characters, tags 46; tabs in them become blanks.
TEST_F(Printl, PromptsAndTagsAreCut) {
  // The 49-character tag keeps 46 characters. The prompt is 20 characters, a tab and 9 more, 30 in
  // all; it keeps 27, with the tab printed as a blank, which gives "P2345678901234567890 234567".
  Evalue q = Make("QUANT", ExpQuantNew,
                  {Str("T234567890123456789012345678901234567890123456789"), Real(1),
                   Str("P2345678901234567890\t234567890")});
  Evalue out = OpenOutput("P.DTA");
  EXPECT_FALSE(Call(ExpQuantPrintl, {q}).error) << LastMessage();
  EXPECT_EQ(CloseAndRead(out, "P.DTA"),
            "T234567890123456789012345678901234567890123456\tQUANT\t1.00000E+000\tP2345678901234567890 234567\r\n");
}

}  // namespace
}  // namespace tvx::test
