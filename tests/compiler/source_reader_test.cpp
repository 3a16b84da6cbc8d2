/*
 * Drives SourceReader directly, with no parse, to test how physical lines become logical lines.
 * Indent changes become leading '{' and '}', blank and comment lines are skipped but still
 * counted, and long lines are cut into pieces that start with '&'. Lines writes each logical line
 * as number:text. ErrorScope ties error reports to this reader, and a CompileError ends the walk
 * with "|error".
 */
#include <gtest/gtest.h>

#include <string>

#include "host/script/compiler/script_error.h"
#include "host/script/compiler/source_reader.h"
#include "tests/compiler/compiler_fixture.h"

namespace tvx::test {
namespace {

using compiler::SourceReader;

class SourceReaderTest : public CompilerFixture {
 protected:
  // Every logical line as "number:text", joined by "|".
  std::string Lines(const std::string& source) {
    SourceReader reader;
    compiler::ErrorScope scope(&reader);
    std::string out;
    try {
      if (!reader.OpenMain(Write("R.EXP", source))) return "cannot open";
      while (reader.NextLine()) {
        if (!out.empty()) out += "|";
        out += std::to_string(reader.LineNumber()) + ":" + reader.LineText();
      }
    } catch (const compiler::CompileError&) {
      out += "|error";
    }
    return out;
  }
};

TEST_F(SourceReaderTest, LogicalLines) {
  struct Case {
    const char* name;
    std::string source;
    std::string lines;
  };
  std::string long_line;
  for (int k = 0; long_line.size() < 300; ++k) long_line += char('a' + k % 26);
  long_line.resize(300);
  // A 300-character line splits into 109, 108 and 83 characters, each continuation led by '&'.
  // Each line's last logical line ends in a space, and closing braces come on a line of their own.
  const Case cases[] = {
      {"empty file", "", ""},
      {"braces go in front of the indentation", "a\n  b\nc\n", "1:a |2:{  b |3:}c "},
      {"blank and comment lines are skipped but counted", "a\n\n ; x\n  b ; y\n", "1:a |4:{  b  |4:} "},
      {"the end of input closes the open levels", "a\n b\n  c", "1:a |2:{ b |3:{  c |3:}} "},
      {"no line feed at the end", "a", "1:a "},
      {"a 300-character line is three logical lines of one physical line",
       "x\n" + long_line + "\n",
       "1:x |2:" + long_line.substr(0, 109) + "|2:&" + long_line.substr(109, 108) + "|2:&" + long_line.substr(217) +
           " "},
      {"a comment right at the cut makes no empty continuation",
       std::string(109, 'q') + ";comment\n", "1:" + std::string(109, 'q') + " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Lines(c.source), c.lines);
  }
  EXPECT_TRUE(boxes_.empty());
}

// The escape pair at the cut stays in one piece, so the piece may hold 110.
TEST_F(SourceReaderTest, EscapePairIsNotSplitByTheCut) {
  // "s = \"" and 103 x's fill 108 characters, so the backslash would end a normal 109-character
  // piece; its pair moves with it, making the piece 110.
  std::string line = "s = \"" + std::string(103, 'x') + "\\\"" + std::string(20, 'y') + "\"";
  std::string first = line.substr(0, 110);
  EXPECT_EQ(Lines(line + "\n"), "1:" + first + "|1:&" + line.substr(110) + " ");
}

TEST_F(SourceReaderTest, ErrorReportShowsTheLineAsHeld) {
  EXPECT_EQ(Lines("a\n      b\n  c\n"), "1:a |2:{      b |error");
  // The echo is the line as held, with the '}' already in front.
  EXPECT_EQ(Box(), "Script Error -- R.EXP (3):\n}  c \nIncorrect indent");
}

TEST_F(SourceReaderTest, ErrorOnAContinuationNamesThePhysicalLine) {
  // 124 characters come before the quote, so the open string falls into the continuation: 15
  // spaces and "\"open".
  std::string line = "s = " + std::string(120, ' ') + "\"open";
  // Only the prefix is compared because "|error" follows the first line.
  EXPECT_EQ(Lines("a\n" + line + "\n").substr(0, 6), "1:a |2");
  EXPECT_EQ(Box(), "Script Error -- R.EXP (2):\n&" + std::string(15, ' ') + "\"open\nNewline or EOF in a string");
}

}  // namespace
}  // namespace tvx::test
