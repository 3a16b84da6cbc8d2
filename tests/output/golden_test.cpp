// A script writes every kind of data-file line through `tarvix run`; the
// file must equal the checked-in golden file byte for byte, and a reader
// written apart from the writer (read_back.py, in Python as the labs'
// readers are) must find in it every value the script wrote.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/process.h"

namespace tvx::test {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class Golden : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = fs::temp_directory_path() / ("tarvix-golden-" + std::to_string(getpid()));
    fs::remove_all(scratch_);
    fs::create_directories(scratch_ / "config");
    std::ofstream registry(scratch_ / "config" / "registry.ini");
    registry << "[HKEY_CURRENT_USER\\Software\\Korvel Instruments\\Korvel Tarvix\\Paths]\n"
             << "DataDir=\"" << (scratch_ / "data").string() << "\"\n";
  }
  void TearDown() override { fs::remove_all(scratch_); }

  // Runs read_back.py on the file. A Python that cannot start, or a reader
  // that dies instead of answering, fails the test: neither is a verdict on
  // the file. Call it through ASSERT_NO_FATAL_FAILURE.
  void ReadBack(const fs::path& file, ProcessResult* result) {
    static const char kPython[] = "/usr/bin/python3";
    ASSERT_EQ(access(kPython, X_OK), 0) << kPython << " cannot be run (" << std::strerror(errno)
                                        << "): the golden-file reader needs Python 3 (package python3)";
    *result = RunProcess({kPython, std::string(TVX_TEST_DATA_DIR) + "/output/read_back.py", file.string()});
    ASSERT_FALSE(result->timed_out) << "read_back.py did not finish";
    ASSERT_GE(result->status, 0) << kPython << " did not start, or was killed; it wrote: " << result->err;
    ASSERT_EQ(result->err, "") << "read_back.py failed instead of answering (status " << result->status << ")";
  }

  fs::path scratch_;
};

// The first line where two texts differ, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b) {
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  size_t line_start = a.rfind('\n', at == 0 ? 0 : at - 1);
  line_start = line_start == std::string::npos ? 0 : line_start + 1;
  auto line = [&](const std::string& s) { return s.substr(line_start, s.find('\n', line_start) - line_start); };
  return "at byte " + std::to_string(at) + ":\n  golden: " + line(a) + "\n  written: " + line(b);
}

TEST_F(Golden, EveryLineKindAsCheckedIn) {
  ProcessResult run = RunProcess(
      {std::string(TVX_BIN_DIR) + "/tarvix", "run", std::string(TVX_TEST_DATA_DIR) + "/output/scripts/all_lines.exp"},
      "", 120, {"TARVIX_CONFIG_DIR=" + (scratch_ / "config").string()});
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "ALL_LINES.DTA\n");
  ASSERT_EQ(run.status, 0);

  fs::path written = scratch_ / "data" / "ALL_LINES.DTA";
  std::string golden = ReadBytes(fs::path(TVX_TEST_DATA_DIR) / "output" / "golden" / "all_lines.dta");
  std::string actual = ReadBytes(written);
  ASSERT_FALSE(golden.empty());
  EXPECT_TRUE(actual == golden) << FirstDifference(golden, actual);

  ProcessResult read;
  ASSERT_NO_FATAL_FAILURE(ReadBack(written, &read));
  EXPECT_EQ(read.out, "ok\n");
  EXPECT_EQ(read.status, 0);
}

// The reader is no rubber stamp: faults a writer could make fail it, each
// with the complaint that names that fault.
TEST_F(Golden, TheReaderRefusesBrokenFiles) {
  std::string golden = ReadBytes(fs::path(TVX_TEST_DATA_DIR) / "output" / "golden" / "all_lines.dta");
  ASSERT_FALSE(golden.empty());
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = golden;
    size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? s : s.replace(at, from.size(), to);
  };
  struct Case {
    const char* name;
    std::string text;
    const char* complaint;  // what read_back.py prints for it
  } cases[] = {
      {"a line ending in LF alone", replaced("EXPLAIN\r\n", "EXPLAIN\n"), "line 1: a bare CR or LF"},
      {"a TAB inside a prompt", replaced("Step Size (V)", "Step\tSize (V)"), "line 3: QUANT has 5 fields"},
      {"a comma as decimal character", replaced("1.00000E-003", "1,00000E-003"),
       "line 3: bad number '1,00000E-003'"},
      {"a two-digit exponent", replaced("1.00000E-003", "1.00000E-03"), "line 3: bad number '1.00000E-03'"},
      {"a wrong value", replaced("VSTEP\tQUANT\t1.00000E-003", "VSTEP\tQUANT\t1.00100E-003"), "line 0: VSTEP"},
      {"a row too few", replaced("IVT\tTABLE\t4", "IVT\tTABLE\t5"), "line 33: row has 3 fields"},
      {"a wrong notes count", replaced("NOTES\tNOTES\t2", "NOTES\tNOTES\t1"), "line 18: a block runs on"},
      {"a lost overload letter", replaced("\tte", "\t.e"), "line 0: IVT row 0 overload '.echih'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path file = scratch_ / "broken.dta";
    std::ofstream(file, std::ios::binary) << c.text;
    ProcessResult read;
    ASSERT_NO_FATAL_FAILURE(ReadBack(file, &read));
    EXPECT_EQ(read.out, std::string("format error: ") + c.complaint + "\n");
    EXPECT_EQ(read.status, 1);
  }
}

}  // namespace
}  // namespace tvx::test
