/*
 * Checks the tokenizer by writing each case's source to a file through the fixture, dumping its
 * tokens with DumpTokens and comparing both the text and the reported message. Four tables cover
 * words, numbers, strings, and lines with indentation. Separate tests probe the indent-level limit
 * and the cut inside long lines: a long line must give the same tokens as its words placed on
 * short continuation lines. A last test pins part of the TokenName table.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/compiler/compiler_fixture.h"
#include "tests/compiler/token_dump.h"

namespace tvx::test {
namespace {

// One table row; tokens uses DumpTokens' format, so a failed scan ends in " error" after the
// tokens read so far.
struct TokenCase {
  const char* name;
  std::string source;
  std::string tokens;   // "... error" when the scan fails
  std::string message;  // the reported message, "" when none
};

class TokenizerTest : public CompilerFixture {
 protected:
  // boxes_ is cleared before the dump so that the message compared comes from this case alone, not
  // from an earlier row of the same table.
  void Check(const TokenCase& c) {
    SCOPED_TRACE(c.name);
    boxes_.clear();
    EXPECT_EQ(DumpTokens(Write("T.EXP", c.source)), c.tokens);
    EXPECT_EQ(Message(), c.message);
  }
};

// FALSE, NIL and TRUE are upper case and every other reserved word is lower case. BOOL shows its
// value, so FALSE is BOOL:0. Identifiers keep 31 characters: the 40-character name keeps 26
// letters plus "01234". "<<" and ">>" are operators, while a lone '<' or '>' is INVALID.
const TokenCase kWords[] = {
    {"function header", "function Main(a)\n", "FUNCTION IDENTIFIER:Main BGNPAREN IDENTIFIER:a ENDPAREN", ""},
    {"every reserved word",
     "FALSE NIL TRUE and break callin cfunction class continue cvar else eq function ge global gt if "
     "ifunction include ivar le library loop lt ne not or repeat return until while xor\n",
     "BOOL:0 NIL BOOL:1 AND BREAK CALLIN CFUNCTION CLASS CONTINUE CVAR ELSE EQUIV FUNCTION GE GLOBAL GT IF "
     "IFUNCTON INCLUDE IVAR LE ***:library LOOP LT NOT_EQUIV NOT OR REPEAT RETURN UNTIL WHILE XOR",
     ""},
    {"reserved words are case-sensitive", "While true Nil IF Eq _x9\n",
     "IDENTIFIER:While IDENTIFIER:true IDENTIFIER:Nil IDENTIFIER:IF IDENTIFIER:Eq IDENTIFIER:_x9", ""},
    {"identifier of 40 characters keeps 31", "abcdefghijklmnopqrstuvwxyz0123456789ABCD + b\n",
     "IDENTIFIER:abcdefghijklmnopqrstuvwxyz01234 ADD IDENTIFIER:b", ""},
    {"operators", ", . = ( ) + - << >> * / % : @ [ ] { }\n",
     "COMMA SELECT ASSIGN BGNPAREN ENDPAREN ADD SUBTRACT SHL SHR MULTIPLY DIVIDE REMAINDER INHERIT ***:@ "
     "LBRACKET RBRACKET BEGIN END",
     ""},
    {"lone angle brackets and other characters are INVALID", "<> ! # ' a<<b\n",
     "INVALID:< INVALID:> INVALID:! INVALID:# INVALID:' IDENTIFIER:a SHL IDENTIFIER:b", ""},
};

// An exponent is read only after a decimal point: "12e3" is INDEX:12 followed by IDENTIFIER:e3.
// "017" is decimal 17. A bare "0x" is BITS:0x0. 4294967297 is 2^32+1, so it wraps to 1. A REAL is
// shown after rounding to float with %.9g, so 3.4e38 prints as 3.39999995e+38. An error message
// quotes at most 31 characters of the number, yet every digit counts toward the value.
const TokenCase kNumbers[] = {
    {"number forms", "0x1F 017 1. 12e3 0abc 0x 0XfF 1.5e3 2.5E-1 7\n",
     "BITS:0x1F INDEX:17 REAL:1 INDEX:12 IDENTIFIER:e3 INDEX:0 IDENTIFIER:abc BITS:0x0 BITS:0xFF REAL:1500 "
     "REAL:0.25 INDEX:7",
     ""},
    {"an exponent needs digits", "1.eq 2.e+x\n", "REAL:1 EQUIV REAL:2 IDENTIFIER:e ADD IDENTIFIER:x", ""},
    {"leading point and sign are operators", ".5 -3 +2.0\n", "SELECT INDEX:5 SUBTRACT INDEX:3 ADD REAL:2", ""},
    {"hex digits beyond 32 bits are dropped", "0x123456789\n", "BITS:0x23456789", ""},
    {"decimal INDEX wraps in 32 bits", "4294967297\n", "INDEX:1", ""},
    {"REAL beyond the float range", "x = 3.5e40\n", "IDENTIFIER:x ASSIGN error", "3.5e40 is out of bounds for REAL"},
    {"REAL of 40 digits without exponent", "1000000000000000000000000000000000000000.0\n", "error",
     "1000000000000000000000000000000 is out of bounds for REAL"},
    {"REAL just inside the range", "3.4e38\n", "REAL:3.39999995e+38", ""},
    {"REAL at the largest float, written three ways",
     "3.4028235e38 340282350000000000000000000000000000000.0 3.4028234663852886e38\n",
     "REAL:3.40282347e+38 REAL:3.40282347e+38 REAL:3.40282347e+38", ""},
    {"REAL one digit past the largest float", "3.4028236e38\n", "error", "3.4028236e38 is out of bounds for REAL"},
    {"REAL past the largest float without exponent", "340282360000000000000000000000000000000.0\n", "error",
     "3402823600000000000000000000000 is out of bounds for REAL"},
    {"REAL past the range of a double", "1.0e400\n", "error", "1.0e400 is out of bounds for REAL"},
    {"digits past 31 still count", "0.000000000000000000000000000000001234\n", "REAL:1.23399999e-33", ""},
};

// TokenText prints non-printable bytes as \xHH, so "\\x0A" in the expected text is a line feed. An
// unknown escape such as \q keeps its letter. \x and \0 read up to two hex digits: "\x414" gives
// 'A' then '4', and a \x with no digits gives a zero byte followed by 'g'.
const TokenCase kStrings[] = {
    {"escapes", "\"a\\tb\\n\\x41\\041\\q\\\"\\\\;c\\a\\b\\f\\r\\v\"\n",
     "STRING:a\\x09b\\x0AAAq\"\\;c\\x07\\x08\\x0C\\x0D\\x0B", ""},
    {"\\x and \\0 take at most two hex digits", "\"\\xg\\0\\x414\"\n", "STRING:\\x00g\\x00A4", ""},
    {"a semicolon inside a string is text", "s = \"a;b\" ; comment\n", "IDENTIFIER:s ASSIGN STRING:a;b", ""},
    {"an escaped quote keeps the string open", "\"a\\\"b\" c\n", "STRING:a\"b IDENTIFIER:c", ""},
    {"backslash-semicolon outside a string is no comment", "a \\; b\n",
     "IDENTIFIER:a INVALID:\\ INVALID:; IDENTIFIER:b", ""},
    {"line feed inside a string", "s = \"abc\nx\"\n", "error", "Newline or EOF in a string"},
    {"end of file inside a string", "s = \"abc", "error", "Newline or EOF in a string"},
    {"a backslash keeps the line feed in the string", "s = \"ab\\\nc;d\" e\n",
     "IDENTIFIER:s ASSIGN STRING:ab\\x0Ac;d IDENTIFIER:e", ""},
    {"a carriage return between them is dropped", "s = \"ab\\\r\n  c\"\n", "IDENTIFIER:s ASSIGN STRING:ab\\x0A  c",
     ""},
    {"an escaped line feed as the string's last character", "s = \"\\\n\"\nt\n",
     "IDENTIFIER:s ASSIGN STRING:\\x0A IDENTIFIER:t", ""},
    {"a backslash at the end of the file", "s = \"abc\\", "error", "Newline or EOF in a string"},
};

// Indentation becomes BEGIN and END tokens. A tab counts as one column, like a blank. A dedent
// must land on a width that was opened: after widths 0 and 4, width 2 is an error. A line starting
// with '&' continues the one before it. A byte-order mark is skipped, and a file holding only the
// mark gives an empty dump.
const TokenCase kLines[] = {
    {"carriage returns and Ctrl-Z are skipped", "a\r\n  b\r\n\x1a", "IDENTIFIER:a BEGIN IDENTIFIER:b END", ""},
    {"a tab and a blank are the same width", "if a\n\tb\n c\nd\n",
     "IF IDENTIFIER:a BEGIN IDENTIFIER:b IDENTIFIER:c END IDENTIFIER:d", ""},
    {"dedent to a width never opened", "a\n    b\n  c\n", "IDENTIFIER:a BEGIN IDENTIFIER:b error", "Incorrect indent"},
    {"dedent over two levels", "a\n b\n  c\nd\n",
     "IDENTIFIER:a BEGIN IDENTIFIER:b BEGIN IDENTIFIER:c END END IDENTIFIER:d", ""},
    {"the end of input closes every level", "a\n b\n  c",
     "IDENTIFIER:a BEGIN IDENTIFIER:b BEGIN IDENTIFIER:c END END", ""},
    {"comment-only and blank lines keep the indentation", "a\n  b\n; c\n      ; d\n \t \n  e\n",
     "IDENTIFIER:a BEGIN IDENTIFIER:b IDENTIFIER:e END", ""},
    {"a continuation line ignores its indentation", "a = 1 +\n&       2\nb\n",
     "IDENTIFIER:a ASSIGN INDEX:1 ADD INDEX:2 IDENTIFIER:b", ""},
    {"braces written by the script", "f { a }\n", "IDENTIFIER:f BEGIN IDENTIFIER:a END", ""},
    {"a byte-order mark before the first line", "\xEF\xBB\xBF" "a\n b\n", "IDENTIFIER:a BEGIN IDENTIFIER:b END", ""},
    {"a file of only a byte-order mark", "\xEF\xBB\xBF", "", ""},
};

TEST_F(TokenizerTest, Words) {
  for (const TokenCase& c : kWords) Check(c);
}

TEST_F(TokenizerTest, Numbers) {
  for (const TokenCase& c : kNumbers) Check(c);
}

TEST_F(TokenizerTest, Strings) {
  for (const TokenCase& c : kStrings) Check(c);
}

TEST_F(TokenizerTest, LinesAndIndentation) {
  for (const TokenCase& c : kLines) Check(c);
}

// Lines indented 1 ... n blanks deeper each, then closed by the end of input.
std::string Staircase(int levels) {
  std::string s;
  for (int k = 0; k <= levels; ++k) s += std::string(size_t(k), ' ') + "a\n";
  return s;
}

// Ten levels pass. In the eleven-level case the error comes where the eleventh BEGIN would be,
// after the last 'a' is read.
TEST_F(TokenizerTest, IndentLevelsAtAndPastTheLimit) {
  std::string ten;
  for (int k = 0; k < 10; ++k) ten += "IDENTIFIER:a BEGIN ";
  ten += "IDENTIFIER:a";
  for (int k = 0; k < 10; ++k) ten += " END";
  std::string eleven;
  for (int k = 0; k < 10; ++k) eleven += "IDENTIFIER:a BEGIN ";
  eleven += "IDENTIFIER:a error";
  Check({"ten levels", Staircase(10), ten, ""});
  Check({"eleven levels", Staircase(11), eleven, "Too many indent levels"});
}

// A long line is cut into pieces; tokens that cross a cut must come out whole.
TEST_F(TokenizerTest, LongLinesGiveTheSameTokensAsShortOnes) {
  struct Case {
    const char* name;
    std::string line;
  };
  // Grows "x = a0 + a1 + ..." until it holds at least 300 characters, so it spans the cut and
  // more.
  std::string sum = "x = a0";
  for (int k = 1; sum.size() < 300; ++k) sum += " + a" + std::to_string(k);
  // Columns count from 0; the cut falls between columns 108 and 109.
  std::string crossing_word = "x = " + std::string(96, ' ') + "long_identifier_across_the_cut + 1";
  // "x = " plus 101 blanks starts the number at column 105, so "1234.5e2" covers columns 105 to
  // 112. In the next line, 'e' falls on column 108, just before the cut.
  std::string crossing_number = "x = " + std::string(101, ' ') + "1234.5e2 + 0x1F2F";
  std::string exponent_at_cut = "x = " + std::string(101, ' ') + "1.5e2 + 1";
  // 5 + 103 = 108, so "<<" takes columns 108 and 109, one character on each side of the cut.
  std::string crossing_shift = "x = a" + std::string(103, ' ') + "<< b";
  // The comment starts at column 125; the quote inside it must not open a string.
  std::string comment_after_cut = "x = a" + std::string(120, ' ') + "; a comment ; with \" a quote";
  const Case cases[] = {
      {"a 300-character sum", sum},
      {"an identifier across the cut", crossing_word},
      {"a number across the cut", crossing_number},
      {"an exponent mark just before the cut", exponent_at_cut},
      {"a two-character operator across the cut", crossing_shift},
      {"a comment beyond the cut", comment_after_cut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every line must reach past column 109, or the cut would not be exercised.
    ASSERT_GT(c.line.size(), 109u);
    // The same tokens, one to a short line, joined by continuation marks.
    std::string short_lines;
    // Everything from the first ';' on is dropped; the short version has no comment. When there is
    // no ';', find gives npos and substr keeps the whole line.
    std::string code = c.line.substr(0, c.line.find(';'));
    // Puts each blank-separated word on its own line, and every line after the first starts with
    // '&'. For example, "x = a0" becomes "x\n&=\n&a0\n".
    for (size_t pos = 0; pos < code.size();) {
      size_t start = code.find_first_not_of(' ', pos);
      if (start == std::string::npos) break;
      size_t end = code.find(' ', start);
      short_lines += (short_lines.empty() ? "" : "&") + code.substr(start, end - start) + "\n";
      pos = end == std::string::npos ? code.size() : end;
    }
    std::string expected = DumpTokens(Write("SHORT.EXP", short_lines));
    EXPECT_EQ(DumpTokens(Write("LONG.EXP", c.line + "\n")), expected);
    // Without this check, two dumps that both fail early could compare equal.
    EXPECT_EQ(expected.find("error"), std::string::npos);
  }
}

TEST_F(TokenizerTest, StringAcrossTheCutIsOneString) {
  std::string text;
  // Appends "wordN;" until the text holds at least 250 characters, so the string crosses the cut
  // and carries semicolons that must stay text.
  for (int k = 0; text.size() < 250; ++k) text += "word" + std::to_string(k) + ";";
  EXPECT_EQ(DumpTokens(Write("T.EXP", "s = \"" + text + "\" + t\n")),
            "IDENTIFIER:s ASSIGN STRING:" + text + " ADD IDENTIFIER:t");
  EXPECT_TRUE(boxes_.empty());
}

// Pins names that differ from the enumerators: END_INPUT prints as "EOF", and LIBRARY, AT and
// UNUSED25 all print as "***". It also pins the numeric values of COMMA and BGNPAREN.
TEST(TokenNames, FollowTheTable) {
  using compiler::Tok;
  using compiler::TokenName;
  EXPECT_STREQ(TokenName(Tok::NOTOKEN), "NOTOKEN");
  EXPECT_STREQ(TokenName(Tok::END_INPUT), "EOF");
  EXPECT_STREQ(TokenName(Tok::IFUNCTION), "IFUNCTON");
  EXPECT_STREQ(TokenName(Tok::UNUSED25), "***");
  EXPECT_STREQ(TokenName(Tok::LIBRARY), "***");
  EXPECT_STREQ(TokenName(Tok::AT), "***");
  EXPECT_STREQ(TokenName(Tok::NIL), "NIL");
  EXPECT_EQ(int(Tok::COMMA), 60);
  EXPECT_EQ(int(Tok::BGNPAREN), 54);
}

}  // namespace
}  // namespace tvx::test
