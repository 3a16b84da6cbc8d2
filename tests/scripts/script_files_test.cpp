// Every .exp file below this folder (outside folders named "fixtures") is a
// test: it runs through `tarvix run` and must print what its expectation
// comments say.
//   ; expect-out: TEXT    one line of standard output, in order
//   ; expect-err: TEXT    one line of standard error, in order
//   ; expect-exit: N      exit status (default 0)
//   ; args: A B C         command-line arguments for Main
//   ; command: test       use `tarvix test` instead of `tarvix run`
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/process.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;

struct Expectations {
  std::vector<std::string> out, err, args;
  int exit = 0;
  std::string command = "run";
};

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
    else if (take("; args: ", &v)) {
      std::istringstream words(v);
      for (std::string w; words >> w;) e.args.push_back(w);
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

class ScriptFile : public ::testing::TestWithParam<std::string> {};

TEST_P(ScriptFile, PrintsWhatItExpects) {
  fs::path script = fs::path(TVX_TEST_DATA_DIR) / "scripts" / GetParam();
  Expectations e = ReadExpectations(script);
  std::vector<std::string> argv = {std::string(TVX_BIN_DIR) + "/tarvix", e.command, script.string()};
  argv.insert(argv.end(), e.args.begin(), e.args.end());
  test::ProcessResult r = test::RunProcess(argv);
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
  test::ProcessResult r = test::RunProcess({std::string(TVX_BIN_DIR) + "/tarvix", "run", script.string()});
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out, "");
  EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleScript, ::testing::ValuesIn(ExampleFiles()), TestName);

}  // namespace
}  // namespace tvx
