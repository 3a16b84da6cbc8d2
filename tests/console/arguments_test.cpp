// What `tarvix run` says when it cannot hand a script the words after its
// name: each limit at the limit and one past it, and a name that is empty.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Words(size_t count, size_t length) {
  return std::vector<std::string>(count, std::string(length, 'a'));
}

TEST(ArgumentsTest, EachLimitIsNamedWhenPassed) {
  fs::path dir = fs::temp_directory_path() / ("tarvix-arguments-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string script = (dir / "ARGS.EXP").string();
  std::ofstream(script) << "function Print callin \"ExpDebugOut\"\nfunction Count callin \"ExpVectorCount\"\n"
                           "function StrLen callin \"ExpStrLen\"\nfunction Main(args)\n"
                           "  Print(Count(args), \" \", StrLen(args[0]))\n";
  const std::string unable = "Runner Error\nUnable to run script " + script + ": ";
  struct Case {
    const char* what;
    std::string name;
    std::vector<std::string> args;
    std::string out;
    std::string err_start;  // standard error starts so
    std::string err_end;    // and ends so
    int status;
  };
  const Case cases[] = {
      {"10000 arguments", script, Words(10000, 1), "10000 1\n", "", "", 0},
      {"10001 arguments", script, Words(10001, 1), "", unable, "10001 arguments given, at most 10000 can be passed.\n",
       2},
      {"65495 characters", script, Words(1, 65495), "1 65495\n", "", "", 0},
      {"65496 characters", script, Words(1, 65496), "", unable,
       "argument 1 has 65496 characters, at most 65495 can be passed.\n", 2},
      // Each word fits, but the whole cannot fit in the runner's heap.
      {"more than a heap holds", script, Words(20, 60000), "", unable,
       "its arguments take 1200664 bytes, more than the 1048560 bytes a script's memory holds.\n", 2},
      // Less than the heap, more than the compiled script leaves of it.
      {"more than the script leaves", script, Words(17, 61600), "", unable + "its arguments take 1047768 bytes",
       " bytes left in the script's memory.\n", 2},
      {"an empty name", "", {}, "", "File Error\nNo script file was named.\n", "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> argv = {std::string(TVX_BIN_DIR) + "/tarvix", "run", c.name};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    test::ProcessResult r = test::RunProcess(argv, "", 60, {"TARVIX_CONFIG_DIR=" + dir.string()});
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.out, c.out);
    EXPECT_TRUE(r.err.starts_with(c.err_start) && r.err.ends_with(c.err_end)) << r.err.substr(0, 300);
    if (c.err_start.empty() && c.err_end.empty()) {
      EXPECT_EQ(r.err, "");
    }
    EXPECT_EQ(r.status, c.status);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tvx
