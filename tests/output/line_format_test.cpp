// Every line of the data file format, written through the current output
// of a runner and read back from the file.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "host/data/data_file_format.h"
#include "host/script/numtext/regional.h"
#include "tests/output/output_fixture.h"

namespace tvx::test {
namespace {

// The screen's decimal character for a scope; files must not follow it.
class RegionalComma {
 public:
  // Copies the whole regional record before changing it, so the destructor can put back every
  // field and not only the decimal character.
  RegionalComma() : saved_(GetRegional()) {
    Regional r = saved_;
    r.decimal = ',';
    SetRegional(r);
  }
  // Restores the saved settings when the scope ends, also when an EXPECT has failed, so later
  // tests see the screen's own decimal character again.
  ~RegionalComma() { SetRegional(saved_); }

 private:
  Regional saved_;
};

class LineFormat : public OutputFixture {
 protected:
  // What one print (the lines of f, then OutCommit) puts into a new file.
  std::string Written(const std::function<void()>& f) {
    // Each call makes a new OUTPUT object for LINES.DTA and opens it with Force, so the file of
    // the case before is replaced without a message box.
    Evalue out = OpenOutput("LINES.DTA");
    // Print runs f and then OutCommit inside the runner, so the lines reach the file as one
    // committed group and any failure comes back in r.error.
    NativeResult r = Print(f);
    EXPECT_FALSE(r.error) << LastMessage();
    // The file is read back in binary, so the CR LF ends and the TABs are compared exactly as they
    // were written.
    return CloseAndRead(out, "LINES.DTA");
  }
};

// Each record is the tag, a TAB, the kind word, the value fields and the prompt, ended by CR LF.
// Reals take the form of six digits with a three-digit exponent, for example 0.001f as
// 1.00000E-003 and -12345.678f rounded to -1.23457E+004. Flags become T or F.
TEST_F(LineFormat, ParameterLines) {
  // 300 characters is more than 255, so the LABEL case shows that a long text is written whole and
  // not cut.
  const std::string long_text(300, 'x');
  struct Case {
    const char* name;
    std::function<void()> print;
    std::string expected;
  } cases[] = {
      {"QUANT", [] { OutQuantLine("VSTEP", 0.001f, "Step Size (V)"); },
       "VSTEP\tQUANT\t1.00000E-003\tStep Size (V)\r\n"},
      {"QUANT negative", [] { OutQuantLine("Q", -12345.678f, "P"); }, "Q\tQUANT\t-1.23457E+004\tP\r\n"},
      {"IQUANT", [] { OutIQuantLine("N", -42, "Count"); }, "N\tIQUANT\t-42\tCount\r\n"},
      {"TOGGLE on", [] { OutToggleLine("IRCOMP", 1, "IR Comp"); }, "IRCOMP\tTOGGLE\tT\tIR Comp\r\n"},
      {"TOGGLE off", [] { OutToggleLine("IRCOMP", 0, "IR Comp"); }, "IRCOMP\tTOGGLE\tF\tIR Comp\r\n"},
      {"POTEN vs Eoc", [] { OutPotenLine("VINIT", -0.25f, 1, "Initial E (V)"); },
       "VINIT\tPOTEN\t-2.50000E-001\tT\tInitial E (V)\r\n"},
      {"POTEN vs Eref", [] { OutPotenLine("VINIT", 0.5f, 0, "Initial E (V)"); },
       "VINIT\tPOTEN\t5.00000E-001\tF\tInitial E (V)\r\n"},
      {"SELECTOR", [] { OutSelectorLine("MODE", 2, "Mode"); }, "MODE\tSELECTOR\t2\tMode\r\n"},
      {"SELECTOR none", [] { OutSelectorLine("MODE", -1, "Mode"); }, "MODE\tSELECTOR\t-1\tMode\r\n"},
      {"LABEL", [] { OutLabelLine("TITLE", "Run 1", "Test"); }, "TITLE\tLABEL\tRun 1\tTest\r\n"},
      {"ONEPARAM", [] { OutOneParamLine("DELAY", 1, 30.0f, "Delay", "Time (s)"); },
       "DELAY\tONEPARAM\tT\t3.00000E+001\tDelay\tTime (s)\r\n"},
      {"TWOPARAM", [] { OutTwoParamLine("LIM", 0, 1e-3f, 2e6f, "Limits", "Lo", "Hi"); },
       "LIM\tTWOPARAM\tF\t1.00000E-003\t2.00000E+006\tLimits\tLo\tHi\r\n"},
      {"PSTAT", [] { OutPstatLine("PSTAT", "PC4-750"); }, "PSTAT\tPSTAT\tPC4-750\tPotentiostat\r\n"},
      // TAB, CR and LF in a text field become blanks: the record stays whole.
      {"texts with TAB, CR, LF", [] { OutLabelLine("T\tAG", "a\tb\r\nc", "P\rQ\nR"); },
       "T AG\tLABEL\ta b  c\tP Q R\r\n"},
      {"a LABEL longer than 255 characters", [&] { OutLabelLine("L", long_text.c_str(), "P"); },
       "L\tLABEL\t" + long_text + "\tP\r\n"},
      {"empty texts", [] { OutLabelLine("", "", ""); }, "\tLABEL\t\t\r\n"},
  };
  // One RegionalComma is set up for the whole loop, so every case is written while the screen uses
  // a comma. The expected texts still hold a period, which shows that the file format does not
  // follow the regional setting.
  RegionalComma comma;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written opens a new file for every case, so each expected string holds only that case's
    // lines.
    EXPECT_EQ(Written(c.print), c.expected);
  }
}

// The count field in the NOTES header is the number of lines that follow, and each of those lines
// begins with a TAB. CR LF or a bare LF ends a line, a final line end adds no empty line, and an
// empty text still counts as one line.
TEST_F(LineFormat, NotesCountLinesByLineFeeds) {
  // 400 characters, to show that a notes line is not wrapped or cut either.
  const std::string long_line(400, 'n');
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  } cases[] = {
      {"two lines", "a\r\nb", "NOTES\tNOTES\t2\tNotes\r\n\ta\r\n\tb\r\n"},
      {"a final CR LF starts no line", "a\r\n", "NOTES\tNOTES\t1\tNotes\r\n\ta\r\n"},
      {"empty text: one empty line", "", "NOTES\tNOTES\t1\tNotes\r\n\t\r\n"},
      {"empty lines inside count", "a\r\n\r\nb\r\n", "NOTES\tNOTES\t3\tNotes\r\n\ta\r\n\t\r\n\tb\r\n"},
      {"a bare LF breaks a line too", "a\nb", "NOTES\tNOTES\t2\tNotes\r\n\ta\r\n\tb\r\n"},
      {"a TAB or lone CR inside a line", "x\ty\rz", "NOTES\tNOTES\t1\tNotes\r\n\tx y z\r\n"},
      {"a long line is written whole", long_line, "NOTES\tNOTES\t1\tNotes\r\n\t" + long_line + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Written([&] { OutNotesLines("NOTES", c.text.c_str(), "Notes"); }), c.expected);
  }
  // The multiplexer form writes the fixed word NOTES first and the given tag in the second field,
  // with the prompt Notes..., and it counts the lines in the same way.
  EXPECT_EQ(Written([] { OutMuxNotesLines("MUX1", "cell A\r\ncell B"); }),
            "NOTES\tMUX1\t2\tNotes...\r\n\tcell A\r\n\tcell B\r\n");
}

// One row of every kind, with the reals 1.5, -2.5e-7, 3, ... in order.
TEST_F(LineFormat, TableBlocksOfEveryKind) {
  struct Case {
    OutTableKind kind;
    std::string expected;
  } cases[] = {
      {OUT_TABLE_IVT,
       "C\tTABLE\t1\r\n\tPt\tT\tVf\tIm\tVu\tSig\tAch\tOver\r\n\t#\ts\tV vs. Ref.\tA\tV\tV\tV\tbits\r\n"
       "\t0\t1.5\t-2.50000E-007\t3.00000E+000\t4.00000E+000\t5.00000E+000\t6.00000E+000\tte.ih.\r\n"},
      {OUT_TABLE_CHRONOC,
       "C\tTABLE\t1\r\n\tPt\tT\tQ\tVf\tIm\tVu\tSig\tAch\tOver\r\n\t#\ts\tC\tV vs. Ref.\tA\tV\tV\tV\tbits\r\n"
       "\t0\t1.5\t-2.50000E-007\t3.00000E+000\t4.00000E+000\t5.00000E+000\t6.00000E+000\t7.00000E+000\tte.ih.\r\n"},
      {OUT_TABLE_RCV,
       "C\tTABLE\t1\r\n\tPt\tT\tVf\tIm\tVu\tSig\tAch\tOver\tCycle\r\n\t#\ts\tV vs. Ref.\tA\tV\tV\tV\tbits\r\n"
       "\t0\t1.5\t-2.50000E-007\t3.00000E+000\t4.00000E+000\t5.00000E+000\t6.00000E+000\tte.ih.\t7\r\n"},
      {OUT_TABLE_OCV,
       "C\tTABLE\t1\r\n\tPt\tT\tVf\tVm\tAch\tOver\r\n\t#\ts\tV vs. Ref.\tV\tV\tbits\r\n"
       "\t0\t1.5\t-2.50000E-007\t3.00000E+000\t4.00000E+000\tte.ih.\r\n"},
      {OUT_TABLE_CCAL,
       "C\tTABLE\t1\r\n\tPt\tT\tSig\tI\tV\tIch\tAch\tVch\tVchOff1\tVchOff2\tOver\r\n"
       "\t#\ts\tV\tA\tV\tV\tV\tV\tV\tV\tbits\r\n"
       "\t0\t1.5\t-2.50000E-007\t3.00000E+000\t4.00000E+000\t5.00000E+000\t6.00000E+000\t7.00000E+000"
       "\t8.00000E+000\t9.00000E+000\tte.ih.\r\n"},
      {OUT_TABLE_CGEN,
       "C\tTABLE\t1\r\n\tPt\tC1\tC2\tC3\tC4\r\n"
       "\t0\t1.50000E+000\t-2.50000E-007\t3.00000E+000\t4.00000E+000\r\n"},
      {OUT_TABLE_PV,
       "C\tTABLE\t1\r\n\tPt\tT\tVfwd\tVrev\tVstep\tIfwd\tIrev\tIdif\tSig\tAch\tOver\r\n"
       "\t#\ts\tV\tV\tV\tA\tA\tA\tV\tV\tbits\r\n"
       "\t0\t1.5\t-2.50000E-007\t3.00000E+000\t4.00000E+000\t5.00000E+000\t6.00000E+000\t7.00000E+000"
       "\t8.00000E+000\t9.00000E+000\tte.ih.\r\n"},
      {OUT_TABLE_FRA,
       "C\tTABLE\t1\r\n\tPt\tV\tI\tOver\r\n\t#\tV\tA\tbits\r\n\t0\t1.50000E+000\t-2.50000E-007\tte.ih.\r\n"},
      {OUT_TABLE_RU, "C\tTABLE\t1\r\n\tPt\tV\tI\tOver\r\n\t0\t1.50000E+000\t-2.50000E-007\tte.ih.\r\n"},
      {OUT_TABLE_EFM,
       "C\tTABLE\t1\r\n\tPt\tT\tV\tI\tOver\r\n\t#\ts\tV\tA\tbits\r\n"
       "\t0\t1.5\t-2.50000E-007\t3.00000E+000\tte.ih.\r\n"},
  };
  // Fails at compile time unless there is exactly one case for each table kind, so adding a kind
  // forces a case to be written for it.
  static_assert(std::size(cases) == OUT_TABLE_KIND_COUNT);
  // Nine reals, which is the most that any kind uses (CCAL and PV). Each kind takes them from the
  // front in order. The T column of the kinds that have one is written in %G form (1.5), while the
  // others write their first real in exponent form.
  const float reals[9] = {1.5f, -2.5e-7f, 3, 4, 5, 6, 7, 8, 9};
  RegionalComma comma;
  for (const Case& c : cases) {
    // Names each case in a failure by its layout's column list, since the case holds no name of
    // its own.
    SCOPED_TRACE(data::LayoutOf(c.kind).columns);
    EXPECT_EQ(Written([&] {
                // The header's last field is the row count that the block declares. Here it is 1,
                // matching the single row written below.
                OutTableHeader("C", 1);
                OutTableColumns(c.kind);
                // Row point 0 with the over text written as given. The cycle number 7 appears only
                // in the RCV row, as its last field.
                OutTableRow(c.kind, 0, reals, "te.ih.", 7);
              }),
              c.expected);
  }
}

TEST_F(LineFormat, TableEdges) {
  EXPECT_EQ(Written([] {
              // A table of zero rows still writes its header with count 0, the column names and
              // the units line.
              OutTableHeader("EMPTY", 0);
              OutTableColumns(OUT_TABLE_IVT);
            }),
            "EMPTY\tTABLE\t0\r\n\tPt\tT\tVf\tIm\tVu\tSig\tAch\tOver\r\n\t#\ts\tV vs. Ref.\tA\tV\tV\tV\tbits\r\n");
  // A cycle header joins the number to the tag (CV and 3 give CV3) and writes no row count.
  EXPECT_EQ(Written([] { OutTableCycleHeader("CV", 3); }), "CV3\tTABLE\r\n");
  // A TAB in the tag becomes a blank like in the other text fields, and 65535 is written in full.
  EXPECT_EQ(Written([] { OutTableHeader("A\tB", 65535); }), "A B\tTABLE\t65535\r\n");
  // T in the system's %G: fixed form while the value's decade is -4 to 5
  // (0.0001f lies just below 1e-4), else exponent form.
  const float times[] = {0.0001f, 0.00001f, 123456.0f, 1234567.0f, 0.0f};
  EXPECT_EQ(Written([&] {
              for (int k = 0; k < 5; ++k) {
                float reals[6] = {times[k], 0, 0, 0, 0, 0};
                // IVT takes six reals. Only T varies here, and the rest print as 0.00000E+000. The
                // cycle argument 0 is not written for this kind.
                OutTableRow(OUT_TABLE_IVT, uint32_t(k), reals, "techih", 0);
              }
            }),
            "\t0\t1E-004\t0.00000E+000\t0.00000E+000\t0.00000E+000\t0.00000E+000\t0.00000E+000\ttechih\r\n"
            "\t1\t1E-005\t0.00000E+000\t0.00000E+000\t0.00000E+000\t0.00000E+000\t0.00000E+000\ttechih\r\n"
            "\t2\t123456\t0.00000E+000\t0.00000E+000\t0.00000E+000\t0.00000E+000\t0.00000E+000\ttechih\r\n"
            "\t3\t1.23457E+006\t0.00000E+000\t0.00000E+000\t0.00000E+000\t0.00000E+000\t0.00000E+000\ttechih\r\n"
            "\t4\t0\t0.00000E+000\t0.00000E+000\t0.00000E+000\t0.00000E+000\t0.00000E+000\ttechih\r\n");
  // The count of reals that the output side gives for a kind must agree with the data layer's
  // shape for that kind.
  for (OutTableKind k : {OUT_TABLE_IVT, OUT_TABLE_CCAL, OUT_TABLE_CGEN, OUT_TABLE_FRA})
    EXPECT_EQ(OutTableReals(k), data::ShapeOfKind(k).reals);
  // The count value itself is no kind, and OutTableReals answers 0 for it.
  EXPECT_EQ(OutTableReals(OUT_TABLE_KIND_COUNT), 0);
}

// In the potentiostat text each of the six low status bits turns one letter into a dot: bit 5
// turns the first letter and bit 0 the last (0x20 gives .echih). The impedance text shows a letter
// only where its bit is set (0x01 gives .....i). Bits above 0x20, as in 0xC0, change neither text.
TEST(OverText, LettersFollowTheStatusBits) {
  struct Case {
    uint32_t status;
    const char* pstat;
    const char* impedance;
  } cases[] = {
      {0x00, "techih", "......"}, {0x3F, "......", "tcVvIi"}, {0x20, ".echih", "t....."},
      {0x01, "techi.", ".....i"}, {0x12, "t.ch.h", ".c..I."}, {0xC0, "techih", "......"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // Six letters and the terminating NUL. Both calls write into the same buffer, which is fine
    // because each result is compared before the next call overwrites it.
    char out[7];
    EXPECT_STREQ(OutOverText(c.status, out), c.pstat);
    EXPECT_STREQ(OutImpedanceOverText(c.status, out), c.impedance);
  }
}

TEST_F(LineFormat, ValuesInTheirPrintForms) {
  Evalue cls{};
  ClassSet(&cls, FindClassByName("OUTPUT"));
  // Opening makes this object the current output, so every Print below appends to VALUES.DTA and
  // the object can also be printed as a value.
  Evalue object = OpenOutput("VALUES.DTA");
  Evalue code{};
  code.type = EV_CODE;
  // The expected texts show two forms for code values: CODE prints as 0x with upper-case hex
  // (0x1AB), and BYTECODE prints as bare lower-case hex (2c), the same form Hex gives for the
  // class, object and vector addresses.
  code.p.u = 0x1AB;
  Evalue bytecode{};
  bytecode.type = EV_BYTECODE;
  bytecode.p.u = 0x2C;
  Evalue library{};  // shown by its type alone; never copied, so never counted
  library.type = EV_LIBRARY;
  library.p.u = 0x10;
  Evalue unknown{};
  unknown.type = 3;
  // Hold keeps the new vector referenced until the test ends, so its address is still the one
  // printed when the expectation is built.
  Evalue vector = Hold([] {
    Evalue v{};
    VectorSet(&v, VectorNew(2));
    return v;
  }());
  struct Case {
    const char* name;
    Evalue value;
    std::string expected;
  } cases[] = {
      {"NIL", Evalue{}, "NIL"},
      {"REAL", Real(1.5f), "1.5"},
      {"REAL small", Real(-0.00001f), "-1E-005"},
      {"INDEX", Index(-7), "-7"},
      {"BOOL true", Bool(true), "T"},
      {"BOOL false", Bool(false), "F"},
      {"BITS", Bits(0xBEEF), "0xBEEF"},
      {"STRING", Str("a\tb"), "a\tb"},
      {"CLASS", cls, "#<CLASS:" + Hex(cls.p.u) + ">"},
      {"BYTECODE", bytecode, "#<BYTECODE:2c>"},
      {"CODE", code, "#<CODE:0x1AB>"},
      {"OBJECT", object, "#<OBJECT:" + Hex(object.p.u) + ">"},
      {"VECTOR", vector, "#<VECTOR:" + Hex(vector.p.u) + ">"},
      {"LIBRARY", library, "#<INVALID:259>"},
      {"a type of no name", unknown, "#<INVALID:3>"},
  };
  // The comma is set before printing, so the REAL cases show that 1.5 and -1E-005 use a period in
  // the file.
  RegionalComma comma;
  std::string expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each value is printed and committed on its own, with no separator or line end, so the file
    // holds the print forms joined together.
    EXPECT_FALSE(Print([&] { OutValue(&c.value); }).error) << LastMessage();
    expected += c.expected;
  }
  // Print writes its arguments one after another with nothing between them and no line end.
  EXPECT_FALSE(Call(ExpPrint, {Str("print "), Bool(true)}).error);
  expected += "print T";
  // Printl also writes nothing between its arguments, so 1.5 and 3 give 1.53, then it ends the
  // line with CR LF and answers NIL.
  NativeResult r = Call(ExpPrintl, {Real(1.5f), Index(3)});
  EXPECT_FALSE(r.error) << LastMessage();
  EXPECT_EQ(r.value.type, EV_NIL);
  expected += "1.53\r\n";
  EXPECT_EQ(CloseAndRead(object, "VALUES.DTA"), expected);
}

TEST_F(LineFormat, DataColumnBlock) {
  // Builds a table tagged T1 with two real columns, Vf and Im, through the TABLE class's New.
  Evalue t = Hold(Call(ExpTableNew, {Hold([] {
                                        Evalue c{};
                                        ClassSet(&c, FindClassByName("TABLE"));
                                        return c;
                                      }()),
                                      Str("T1"), Str("Results"), Specifier("REALCOL", "Vf", "Vf"),
                                      Specifier("REALCOL", "Im", "Im")})
                      .value);
  ASSERT_FALSE(Call(ExpTableAddRow, {t, Real(0.5f), Real(0.001f)}).error);
  ASSERT_FALSE(Call(ExpTableAddRow, {t, Real(1.5f), Real(-2.5e-7f)}).error);
  // Index 1 is the second column, Im, as its values in the file show. Its default tag is the
  // table's tag joined with _C1.
  Evalue column = Hold(Call(ExpTableDataCol, {t, Index(1)}).value);
  // A new data column made from NIL has no points and the tag DATACOL.
  Evalue empty = Hold(Call(ExpDataColNew, {Evalue{}}).value);
  Evalue out = OpenOutput("DC.DTA");
  ASSERT_FALSE(Call(ExpDataColPrintl, {column}).error) << LastMessage();
  // A string second argument replaces the column's tag in the block header.
  ASSERT_FALSE(Call(ExpDataColPrintl, {column, Str("CURRENT")}).error) << LastMessage();
  ASSERT_FALSE(Call(ExpDataColPrintl, {empty}).error) << LastMessage();
  // A tag that is not a string is refused with this message, and the file below shows that nothing
  // of that call was written.
  NativeResult wrong = Call(ExpDataColPrintl, {column, Index(1)});
  EXPECT_TRUE(wrong.error);
  EXPECT_EQ(LastMessage(), "Tag- invalid type");
  // A DATACOL block is a header whose count is the number of points, then a Pt Val line, then one
  // row per point. It has no units line, and the empty column writes only the header with count 0
  // and the Pt Val line.
  EXPECT_EQ(CloseAndRead(out, "DC.DTA"),
            "T1_C1\tDATACOL\t2\r\n\tPt\tVal\r\n\t0\t1.00000E-003\r\n\t1\t-2.50000E-007\r\n"
            "CURRENT\tDATACOL\t2\r\n\tPt\tVal\r\n\t0\t1.00000E-003\r\n\t1\t-2.50000E-007\r\n"
            "DATACOL\tDATACOL\t0\r\n\tPt\tVal\r\n");
}

}  // namespace
}  // namespace tvx::test
