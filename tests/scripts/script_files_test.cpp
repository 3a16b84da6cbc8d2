// Every .exp file below this folder (outside folders named "fixtures") holds
// cases that run through the tarvix program and must print what their
// directives say.
//
// A file without a case marker is one case and runs as it is. A file with
// markers is a table: each "; case: NAME" line starts a case, and the lines
// after it, up to the next marker, are that case's whole script. It runs as
// NAME.exp in a scratch directory, so its messages name NAME.exp and count
// lines from the one after the marker; a case can be moved or grown without
// touching the others. Before the first marker only comments may stand. A
// scratch script finds nothing beside the table: a case that includes or
// starts a file of the test tree keeps a file of its own.
//
// A directive is a line that begins, in the first column, with "; ", a word in
// lower case and a colon; one blank after the colon is not part of its text.
//   ; case: NAME          starts a case; letters, digits and _
//   ; expect-out: TEXT    one line of standard output, in order
//   ; expect-err: TEXT    one line of standard error, in order
//   ; expect-exit: N      exit status (default 0)
//   ; args: A B C         command-line arguments for Main
//   ; command: test       use `tarvix test` instead of `tarvix run`
//   ; drive: OPTIONS      options before the script (--press=F2@3s ...);
//                         words split at blanks, "double quotes" keep blanks
//   ; ini: SECTION KEY=V  a line of the run's own KORVEL.INI
// An unknown word, a directive before the first case (it would bind no case)
// and a known directive not at the start of its line fail the case, with the
// line named. Each case runs with a configuration directory of its own
// (TARVIX_CONFIG_DIR), never the user's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "tests/support/process.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(TVX_TEST_DATA_DIR) / "scripts";

enum class Directive { kCase, kExpectOut, kExpectErr, kExpectExit, kArgs, kCommand, kDrive, kIni };

constexpr struct {
  std::string_view word;
  Directive directive;
} kDirectives[] = {
    {"case", Directive::kCase},          {"expect-out", Directive::kExpectOut},
    {"expect-err", Directive::kExpectErr}, {"expect-exit", Directive::kExpectExit},
    {"args", Directive::kArgs},          {"command", Directive::kCommand},
    {"drive", Directive::kDrive},        {"ini", Directive::kIni},
};

std::optional<Directive> KnownDirective(std::string_view word) {
  for (const auto& d : kDirectives)
    if (d.word == word) return d.directive;
  return std::nullopt;
}

struct Expectations {
  std::vector<std::string> out, err, args, drive;
  std::map<std::string, std::vector<std::string>> ini;  // section -> key=value lines
  int exit = 0;
  std::string command = "run";
};

// One test: a whole file, or one case of a table.
struct ScriptCase {
  std::string file;       // relative to kRoot
  std::string name;       // empty for a file without cases
  int line = 1;           // where the case starts in the file
  std::string text;       // a case's script; unused for a whole file
  std::string test_name;  // unique, letters digits and _
  Expectations expect;
  std::vector<std::string> problems;  // mistakes in the file; each fails the case
};

void PrintTo(const ScriptCase& c, std::ostream* os) {
  *os << c.file;
  if (!c.name.empty()) *os << " case " << c.name;
}

std::string Sanitized(std::string name) {
  for (char& c : name)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// Blank-separated words; double quotes keep blanks inside a word.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, any = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word.push_back(c);
      any = true;
    }
  }
  if (any) words.push_back(word);
  return words;
}

// A comment line of the shape "; word: text", wherever its ";" stands.
struct DirectiveLine {
  std::string word, text;
  bool at_line_start;  // ";" in the first column and one blank before the word
};

std::optional<DirectiveLine> AsDirective(std::string_view line) {
  size_t semicolon = line.find_first_not_of(" \t");
  if (semicolon == std::string_view::npos || line[semicolon] != ';') return std::nullopt;
  size_t word = line.find_first_not_of(" \t", semicolon + 1);
  if (word == std::string_view::npos || !islower(static_cast<unsigned char>(line[word]))) return std::nullopt;
  size_t end = word;
  while (end < line.size() && (islower(static_cast<unsigned char>(line[end])) ||
                               isdigit(static_cast<unsigned char>(line[end])) || line[end] == '-'))
    ++end;
  if (end == line.size() || line[end] != ':') return std::nullopt;
  std::string_view text = line.substr(end + 1);
  if (!text.empty() && text[0] == ' ') text.remove_prefix(1);
  return DirectiveLine{std::string(line.substr(word, end - word)), std::string(text),
                       semicolon == 0 && word == 2 && line[1] == ' '};
}

// Applies one line of a case to its expectations, or checks a line before the
// first case when `e` is null; a mistake goes to `problems`.
void TakeLine(const std::string& line, int number, Expectations* e, std::vector<std::string>* problems) {
  std::optional<DirectiveLine> d = AsDirective(line);
  if (!d) return;
  std::optional<Directive> known = KnownDirective(d->word);
  auto problem = [&](const std::string& what) {
    problems->push_back("line " + std::to_string(number) + ": " + what);
  };
  // A lower-case word after an indented ";" is an ordinary comment unless it
  // is a directive's name: then it is a directive in the wrong place.
  if (!d->at_line_start) {
    if (known) problem("directive \"" + d->word + ":\" must begin its line as \"; " + d->word + ":\"");
    return;
  }
  if (!known) return problem("unknown directive \"" + d->word + ":\"");
  if (!e) return problem("directive \"" + d->word + ":\" before the first case belongs to no case");
  const std::string& v = d->text;
  switch (*known) {
    case Directive::kCase: break;  // the file was split at it
    case Directive::kExpectOut: e->out.push_back(v); break;
    case Directive::kExpectErr: e->err.push_back(v); break;
    case Directive::kExpectExit: {
      auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), e->exit);
      if (error != std::errc{} || end != v.data() + v.size()) problem("exit status \"" + v + "\" is not a number");
      break;
    }
    case Directive::kArgs: e->args = Words(v); break;
    case Directive::kCommand:
      if (v != "run" && v != "test") problem("command \"" + v + "\" is neither run nor test");
      e->command = v;
      break;
    case Directive::kDrive:
      for (std::string& w : Words(v)) e->drive.push_back(w);
      break;
    case Directive::kIni: {
      size_t blank = v.find(' ');
      e->ini[v.substr(0, blank)].push_back(blank == std::string::npos ? "" : v.substr(blank + 1));
      break;
    }
  }
}

std::vector<std::string> FileLines(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  return lines;
}

std::optional<std::string> CaseMarker(const std::string& line) {
  std::optional<DirectiveLine> d = AsDirective(line);
  if (d && d->at_line_start && d->word == "case") return d->text;
  return std::nullopt;
}

// The cases of one file, given its lines.
std::vector<ScriptCase> CasesOf(const std::string& file, const std::vector<std::string>& lines) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < lines.size(); ++i)
    if (CaseMarker(lines[i])) starts.push_back(i);

  if (starts.empty()) {
    ScriptCase c{file, "", 1, "", Sanitized(file), {}, {}};
    for (size_t i = 0; i < lines.size(); ++i) TakeLine(lines[i], static_cast<int>(i + 1), &c.expect, &c.problems);
    return {c};
  }

  std::vector<std::string> head_problems;
  for (size_t i = 0; i < starts[0]; ++i) {
    size_t first = lines[i].find_first_not_of(" \t");
    if (first != std::string::npos && lines[i][first] != ';')
      head_problems.push_back("line " + std::to_string(i + 1) + ": only comments may stand before the first case");
    TakeLine(lines[i], static_cast<int>(i + 1), nullptr, &head_problems);
  }
  std::vector<ScriptCase> cases;
  std::set<std::string> names;
  starts.push_back(lines.size());
  for (size_t k = 0; k + 1 < starts.size(); ++k) {
    size_t begin = starts[k], end = starts[k + 1];
    ScriptCase c{file, *CaseMarker(lines[begin]), static_cast<int>(begin + 1), "", "", {}, head_problems};
    std::string where = "line " + std::to_string(c.line) + ": ";
    if (c.name.empty() || Sanitized(c.name) != c.name) {
      c.problems.push_back(where + "case name \"" + c.name + "\" is not letters, digits and _");
      c.name = "line" + std::to_string(c.line);
    } else if (!names.insert(c.name).second) {
      c.problems.push_back(where + "case name \"" + c.name + "\" is used twice");
      c.name += "_line" + std::to_string(c.line);
    }
    c.test_name = Sanitized(file) + "_" + c.name;
    for (size_t i = begin + 1; i < end; ++i) {
      TakeLine(lines[i], static_cast<int>(i + 1), &c.expect, &c.problems);
      c.text += lines[i] + "\n";
    }
    cases.push_back(std::move(c));
  }
  return cases;
}

std::vector<ScriptCase> ScriptCases() {
  std::vector<std::string> files;
  for (auto it = fs::recursive_directory_iterator(kRoot); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_directory() && it->path().filename() == "fixtures") {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && it->path().extension() == ".exp")
      files.push_back(fs::relative(it->path(), kRoot).string());
  }
  std::sort(files.begin(), files.end());
  std::vector<ScriptCase> cases;
  for (const std::string& f : files)
    for (ScriptCase& c : CasesOf(f, FileLines(kRoot / f))) cases.push_back(std::move(c));
  return cases;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

// A directory of a test's own, removed when the test ends: `config` holds the
// run's INI lines, and a case's script is written beside it.
class Scratch {
 public:
  Scratch(const std::string& test_name, const Expectations& e)
      : dir_(fs::temp_directory_path() / ("tarvix-script-" + std::to_string(getpid()) + "-" + test_name)) {
    fs::remove_all(dir_);
    fs::create_directories(config());
    if (e.ini.empty()) return;
    std::ofstream ini(config() / "KORVEL.INI");
    for (const auto& [section, lines] : e.ini) {
      ini << "[" << section << "]\n";
      for (const std::string& l : lines) ini << l << "\n";
    }
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const fs::path& dir() const { return dir_; }
  fs::path config() const { return dir_ / "config"; }

 private:
  fs::path dir_;
};

class ScriptFile : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptFile, PrintsWhatItExpects) {
  const ScriptCase& c = GetParam();
  fs::path source = kRoot / c.file;
  ::testing::ScopedTrace trace(source.c_str(), c.line, c.name.empty() ? "script" : "case " + c.name);
  for (const std::string& p : c.problems) ADD_FAILURE() << p;
  if (!c.problems.empty()) return;

  const Expectations& e = c.expect;
  Scratch scratch(c.test_name, e);
  fs::path script = source;
  if (!c.name.empty()) {
    script = scratch.dir() / (c.name + ".exp");
    std::ofstream(script) << c.text;
  }
  std::vector<std::string> argv = {std::string(TVX_BIN_DIR) + "/tarvix", e.command};
  argv.insert(argv.end(), e.drive.begin(), e.drive.end());
  argv.push_back(script.string());
  argv.insert(argv.end(), e.args.begin(), e.args.end());
  test::ProcessResult r = test::RunProcess(argv, "", 120, {"TARVIX_CONFIG_DIR=" + scratch.config().string()});
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.out, Joined(e.out));
  EXPECT_EQ(r.err, Joined(e.err));
  EXPECT_EQ(r.status, e.exit);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptFile, ::testing::ValuesIn(ScriptCases()),
                         [](const ::testing::TestParamInfo<ScriptCase>& info) { return info.param.test_name; });

// The directive rule on single lines: what counts, what is a mistake, and
// ordinary comments that must stay ordinary.
TEST(ScriptCaseFormat, DirectiveLines) {
  struct Row {
    const char* line;
    const char* out;      // the expect-out text taken, if any
    const char* problem;  // part of the mistake reported, if any
  };
  const Row rows[] = {
      {"; expect-out: a  b ", "a  b ", nullptr},
      {"; expect-out:", "", nullptr},
      {"; expect-out:  indented", " indented", nullptr},
      {"; expect-out: ; expect-err: x", "; expect-err: x", nullptr},
      {"; A sentence: with a colon", nullptr, nullptr},
      {"  TRUE  ; a while loop's last value", nullptr, nullptr},
      {"  ; note: indented words are ordinary", nullptr, nullptr},
      {"  Print(\"; expect-out: no\")", nullptr, nullptr},
      {"; expect-stdout: x", nullptr, "unknown directive \"expect-stdout:\""},
      {"; note: x", nullptr, "unknown directive \"note:\""},
      {"  ; expect-out: x", nullptr, "must begin its line"},
      {";expect-out: x", nullptr, "must begin its line"},
      {";  expect-out: x", nullptr, "must begin its line"},
      {"; expect-exit: 1x", nullptr, "not a number"},
      {"; command: rnu", nullptr, "neither run nor test"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    Expectations e;
    std::vector<std::string> problems;
    TakeLine(row.line, 7, &e, &problems);
    EXPECT_EQ(e.out, row.out ? std::vector<std::string>{row.out} : std::vector<std::string>{});
    if (row.problem) {
      ASSERT_EQ(problems.size(), 1u);
      EXPECT_NE(problems[0].find("line 7: "), std::string::npos) << problems[0];
      EXPECT_NE(problems[0].find(row.problem), std::string::npos) << problems[0];
    } else {
      EXPECT_EQ(problems, std::vector<std::string>{});
    }
  }
}

TEST(ScriptCaseFormat, TableSplitsIntoScripts) {
  std::vector<std::string> lines = {
      "; Errors of one theme.",
      "",
      "; case: first",
      "; expect-err: one",
      "function Main(args)",
      "  1",
      "",
      "; case: second",
      "; expect-out: two",
      "; expect-exit: 1",
      "function Main(args)",
      "  FALSE",
  };
  std::vector<ScriptCase> cases = CasesOf("theme/errors.exp", lines);
  ASSERT_EQ(cases.size(), 2u);
  EXPECT_EQ(cases[0].name, "first");
  EXPECT_EQ(cases[0].test_name, "theme_errors_exp_first");
  EXPECT_EQ(cases[0].line, 3);
  EXPECT_EQ(cases[0].text, "; expect-err: one\nfunction Main(args)\n  1\n\n");
  EXPECT_EQ(cases[0].expect.err, std::vector<std::string>{"one"});
  EXPECT_EQ(cases[0].expect.out, std::vector<std::string>{});
  EXPECT_EQ(cases[0].expect.exit, 0);
  EXPECT_EQ(cases[1].name, "second");
  EXPECT_EQ(cases[1].line, 8);
  EXPECT_EQ(cases[1].text, "; expect-out: two\n; expect-exit: 1\nfunction Main(args)\n  FALSE\n");
  EXPECT_EQ(cases[1].expect.out, std::vector<std::string>{"two"});
  EXPECT_EQ(cases[1].expect.err, std::vector<std::string>{});
  EXPECT_EQ(cases[1].expect.exit, 1);
  for (const ScriptCase& c : cases) EXPECT_EQ(c.problems, std::vector<std::string>{}) << c.name;
}

// A mistake in a table fails the cases it touches, and every case still gets
// a test name of its own.
TEST(ScriptCaseFormat, TableMistakes) {
  struct Row {
    std::vector<std::string> lines;
    const char* problem;
    std::vector<bool> failing;  // per case
  };
  const Row rows[] = {
      {{"; expect-exit: 1", "; case: a", "; case: b"},
       "line 1: directive \"expect-exit:\" before the first case",
       {true, true}},
      {{"function Helper()", "; case: a", "; case: b"}, "line 1: only comments", {true, true}},
      {{"; case: a", "; case: a", "; case: b"}, "line 2: case name \"a\" is used twice", {false, true, false}},
      {{"; case: two words", "; case: b"}, "line 1: case name \"two words\" is not", {true, false}},
      {{"; case:", "; case: b"}, "line 1: case name \"\" is not", {true, false}},
      {{"; case: a", "  ; expect-err: x"}, "line 2: directive \"expect-err:\" must begin", {true}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.problem);
    std::vector<ScriptCase> cases = CasesOf("t.exp", row.lines);
    ASSERT_EQ(cases.size(), row.failing.size());
    std::set<std::string> names;
    for (size_t k = 0; k < cases.size(); ++k) {
      SCOPED_TRACE(cases[k].test_name);
      EXPECT_TRUE(names.insert(cases[k].test_name).second);
      if (!row.failing[k]) {
        EXPECT_EQ(cases[k].problems, std::vector<std::string>{});
        continue;
      }
      ASSERT_EQ(cases[k].problems.size(), 1u);
      EXPECT_EQ(cases[k].problems[0].rfind(row.problem, 0), 0u) << cases[k].problems[0];
    }
  }
}

// The shipped examples must keep running cleanly.
std::vector<std::string> ExampleFiles() {
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(fs::path(TVX_SOURCE_DIR) / "scripts" / "examples"))
    if (e.path().extension() == ".exp") files.push_back(e.path().filename().string());
  std::sort(files.begin(), files.end());
  return files;
}

class ExampleScript : public ::testing::TestWithParam<std::string> {};

TEST_P(ExampleScript, RunsCleanly) {
  fs::path script = fs::path(TVX_SOURCE_DIR) / "scripts" / "examples" / GetParam();
  Scratch scratch("example_" + script.stem().string(), Expectations{});
  // An example may write data files: into the scratch directory's home, not
  // the user's (env replaces HOME; an added entry would come after it).
  test::ProcessResult r = test::RunProcess(
      {"/usr/bin/env", "HOME=" + scratch.dir().string(), std::string(TVX_BIN_DIR) + "/tarvix", "run", script.string()},
      "", 120, {"TARVIX_CONFIG_DIR=" + scratch.config().string()});
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out, "");
  EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleScript, ::testing::ValuesIn(ExampleFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return Sanitized(info.param); });

}  // namespace
}  // namespace tvx
