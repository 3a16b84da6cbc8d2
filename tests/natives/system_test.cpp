/*
 * Tests how a command line is split into words, and the natives that reach outside the script.
 * ExpWinExec must start a program without a shell. ExpMessageBox must pass a filtered request to
 * the platform's message-box handler. The line-frequency and version natives must report the host
 * settings.
 */
#include <unistd.h>

#include <filesystem>

#include "host/script/libsupport/command_line.h"
#include "host/config/settings.h"
#include "tests/natives/native_cases.h"
#include "tests/support/wait_until.h"

namespace tvx::test {
namespace {

namespace fs = std::filesystem;

class SystemNatives : public NativeCaseTest {};

// Quotes group words and are removed. A backslash is literal unless it comes before a quote, and
// each pair of backslashes before a quote gives one backslash. Characters a shell treats specially
// are plain text.
TEST(CommandLine, SplitsAsWindowsDoes) {
  struct Row {
    const char* line;
    std::vector<std::string> words;
  };
  const Row rows[] = {
      {"prog a b", {"prog", "a", "b"}},
      {"  prog\ta  \t b  ", {"prog", "a", "b"}},
      {"", {}},
      {"   ", {}},
      {"\"C:\\Program Files\\x.exe\" -v", {"C:\\Program Files\\x.exe", "-v"}},
      {"prog \"a b\" c", {"prog", "a b", "c"}},
      {"prog a\"b c\"d", {"prog", "ab cd"}},
      {"prog \"\"", {"prog", ""}},
      {"prog a\\\\b", {"prog", "a\\\\b"}},            // backslashes alone are literal
      {"prog a\\\"b", {"prog", "a\"b"}},               // \" is a quote
      {"prog a\\\\\"b c\"", {"prog", "a\\b c"}},       // \\" is a backslash, then a grouping quote
      {"prog a\\\\\\\"b", {"prog", "a\\\"b"}},         // \\\" is a backslash and a quote
      {"prog \"a \"\"b\"\" c\"", {"prog", "a \"b\" c"}},  // "" inside quotes
      {"prog ; rm -rf / ; $(x) `y` |z", {"prog", ";", "rm", "-rf", "/", ";", "$(x)", "`y`", "|z"}},
      {"C:\\dir\\prog.exe x", {"C:\\dir\\prog.exe", "x"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(SplitCommandLine(row.line), row.words);
  }
}

// The files appear only once the started program has run, so the test polls with WaitUntil instead
// of checking straight away.
TEST_F(SystemNatives, WinExecStartsAProgramWithoutAShell) {
  fs::path dir = fs::temp_directory_path() / ("tvx_winexec_" + std::to_string(getpid()));
  fs::create_directories(dir);
  // A shell would expand $(echo b) and make the file b.
  std::string command = "touch \"" + (dir / "a").string() + "\" \"" + (dir / "$(echo b)").string() + "\"";
  RunCases({{"ExpWinExec", {S(command.c_str())}, Bo(true)}});
  // touch makes its files in order: the second one there means both are.
  EXPECT_TRUE(WaitUntil([&] { return fs::exists(dir / "$(echo b)"); }));
  EXPECT_TRUE(fs::exists(dir / "a"));
  EXPECT_FALSE(fs::exists(dir / "b"));
  fs::remove_all(dir);
}

// A second INDEX argument is accepted. A program that cannot be started, or an empty command,
// gives FALSE rather than an error.
TEST_F(SystemNatives, WinExecResultsAndErrors) {
  RunCases({
      {"ExpWinExec", {S("true"), I(1)}, Bo(true)},
      {"ExpWinExec", {S("/no/such/program")}, Bo(false)},
      {"ExpWinExec", {S("")}, Bo(false)},
      {"ExpWinExec", {I(1)}, {}, "Command- invalid type"},
      {"ExpWinExec", {S("true"), R(1)}, {}, "Mode- invalid type"},
      {"ExpWinExec", {}, {}, "Incorrect argument count"},
  });
}

// The handler records the request and answers IDNO, which the native returns. Of the style bits
// 0x3F034, only 0x10034 reach the handler, and the owner is the runner's window.
TEST_F(SystemNatives, MessageBoxDropsStylesThatReachBeyondTheRunner) {
  plat::MessageBoxRequest seen;
  plat::SetMessageBoxHandler([&seen](const plat::MessageBoxRequest& r) {
    seen = r;
    return plat::IDNO;
  });
  runner_.window = 77;
  RunCases({{"ExpMessageBox", {S("Caption"), S("Text"), Bi(0x3F034)}, I(plat::IDNO)}});
  EXPECT_EQ(seen.caption, "Caption");
  EXPECT_EQ(seen.text, "Text");
  EXPECT_EQ(seen.style, 0x10034u);
  EXPECT_EQ(seen.owner, 77u);
}

TEST_F(SystemNatives, MessageBoxErrors) {
  RunCases({
      {"ExpMessageBox", {S("c"), S("t")}, {}, "Three arguments required."},
      {"ExpMessageBox", {I(1), S("t"), Bi(0)}, {}, "Argument one must be STRING."},
      {"ExpMessageBox", {S("c"), Nil(), Bi(0)}, {}, "Argument two must be STRING."},
      {"ExpMessageBox", {S("c"), S("t"), I(0)}, {}, "Argument three must be BITS."},
  });
}

// ExpLineOpt gives the middle of the line cycle that a time falls in. At 60 Hz, 0.02 s lies in
// cycle 1 and gives 0.025 s, and 0 gives 1/120 s. At 50 Hz, cycle 1 spans 20 to 40 ms, so 0.03 s
// gives 0.03 s. A zero frequency is a division by zero. GrLineFreq is restored at the end.
TEST_F(SystemNatives, LineFrequencyAndVersion) {
  float saved = GrLineFreq;
  RunCases({
      {"ExpLineFreq", {}, R(60)},
      {"ExpLineOpt", {R(0.02f)}, R(0.025f)},  // cycle 1 of 60 Hz: 16.7 ... 33.3 ms
      {"ExpLineOpt", {R(0)}, R(1.0f / 120)},
      {"ExpLineOpt", {I(1)}, {}, "LineTime- invalid type"},
      {"ExpLineOpt", {}, {}, "Incorrect argument count"},
      {"ExpTarvixVersion", {}, R(4.35f)},
  });
  GrLineFreq = 50;
  RunCases({
      {"ExpLineFreq", {}, R(50)},
      {"ExpLineOpt", {R(0.03f)}, R(0.03f)},
  });
  GrLineFreq = 0;
  RunCases({{"ExpLineOpt", {R(0.02f)}, {}, "Floating Point Exception - Div by 0"}});
  GrLineFreq = saved;
}

}  // namespace
}  // namespace tvx::test
