// Every .exp file below this folder (outside folders named "fixtures") is a
// test: it runs through `tarvix run` and must print what its expectation
// comments say.
//   ; expect-out: TEXT    one line of standard output, in order
//   ; expect-err: TEXT    one line of standard error, in order
//   ; expect-exit: N      exit status (default 0)
//   ; args: A B C         command-line arguments for Main
//   ; command: test       use `tarvix test` instead of `tarvix run`
//   ; drive: OPTIONS      options before the script (--press=F2@3s ...);
//                         words split at blanks, "double quotes" keep blanks
//   ; ini: SECTION KEY=V  a line of the run's own KORVEL.INI
// Each script runs with a configuration directory of its own
// (TARVIX_CONFIG_DIR), never the user's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/support/process.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;

struct Expectations {
  std::vector<std::string> out, err, args, drive;
  std::map<std::string, std::vector<std::string>> ini;  // section -> key=value lines
  int exit = 0;
  std::string command = "run";
};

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

Expectations ReadExpectations(const fs::path& script) {
  Expectations e;
  std::ifstream in(script);
  std::string line;
  auto take = [&line](const std::string& key, std::string* value) {
    size_t at = line.find(key);
    if (at == std::string::npos) return false;
    *value = line.substr(at + key.size());
    if (!value->empty() && value->back() == '\r') value->pop_back();
    return true;
  };
  std::string v;
  while (std::getline(in, line)) {
    if (take("; expect-out: ", &v) || take("; expect-out:", &v)) e.out.push_back(v);
    else if (take("; expect-err: ", &v) || take("; expect-err:", &v)) e.err.push_back(v);
    else if (take("; expect-exit: ", &v)) e.exit = std::stoi(v);
    else if (take("; command: ", &v)) e.command = v;
    else if (take("; args: ", &v)) e.args = Words(v);
    else if (take("; drive: ", &v)) {
      for (std::string& w : Words(v)) e.drive.push_back(w);
    } else if (take("; ini: ", &v)) {
      size_t blank = v.find(' ');
      e.ini[v.substr(0, blank)].push_back(blank == std::string::npos ? "" : v.substr(blank + 1));
    }
  }
  return e;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

std::vector<std::string> ScriptFiles() {
  std::vector<std::string> files;
  fs::path root = fs::path(TVX_TEST_DATA_DIR) / "scripts";
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    if (it->is_directory() && it->path().filename() == "fixtures") {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && it->path().extension() == ".exp")
      files.push_back(fs::relative(it->path(), root).string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// A fresh configuration directory holding the script's INI lines.
fs::path ConfigDirectory(const std::string& test_name, const Expectations& e) {
  fs::path dir = fs::temp_directory_path() / ("tarvix-script-" + std::to_string(getpid()) + "-" + test_name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  if (!e.ini.empty()) {
    std::ofstream ini(dir / "KORVEL.INI");
    for (const auto& [section, lines] : e.ini) {
      ini << "[" << section << "]\n";
      for (const std::string& l : lines) ini << l << "\n";
    }
  }
  return dir;
}

class ScriptFile : public ::testing::TestWithParam<std::string> {};

TEST_P(ScriptFile, PrintsWhatItExpects) {
  fs::path script = fs::path(TVX_TEST_DATA_DIR) / "scripts" / GetParam();
  Expectations e = ReadExpectations(script);
  std::vector<std::string> argv = {std::string(TVX_BIN_DIR) + "/tarvix", e.command};
  argv.insert(argv.end(), e.drive.begin(), e.drive.end());
  argv.push_back(script.string());
  argv.insert(argv.end(), e.args.begin(), e.args.end());
  std::string name = GetParam();
  for (char& c : name)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  fs::path config = ConfigDirectory(name, e);
  test::ProcessResult r = test::RunProcess(argv, "", 120, {"TARVIX_CONFIG_DIR=" + config.string()});
  fs::remove_all(config);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.out, Joined(e.out));
  EXPECT_EQ(r.err, Joined(e.err));
  EXPECT_EQ(r.status, e.exit);
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& c : name)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptFile, ::testing::ValuesIn(ScriptFiles()), TestName);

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
  fs::path config = ConfigDirectory("example_" + script.stem().string(), Expectations{});
  test::ProcessResult r = test::RunProcess({std::string(TVX_BIN_DIR) + "/tarvix", "run", script.string()}, "", 120,
                                           {"TARVIX_CONFIG_DIR=" + config.string()});
  fs::remove_all(config);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out, "");
  EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleScript, ::testing::ValuesIn(ExampleFiles()), TestName);

}  // namespace
}  // namespace tvx
