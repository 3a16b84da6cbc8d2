// IVT curves printed into data files by scripts run on the simulated
// board: the table block with the curve's tag (or the one given), its rows
// and the points the resistor gives; and the shipped experiment script.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class IvtDataFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "config");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  fs::path dir_ = fs::temp_directory_path() / ("tarvix-ivt-" + std::to_string(getpid()));
};

TEST_F(IvtDataFileTest, PrintlWritesTheTableBlock) {
  fs::path data = dir_ / "RUN.DTA";
  fs::path script = dir_ / "print.exp";
  std::ofstream(script) << "include \"lib/system.inc\"\n"
                           "include \"lib/pstat.inc\"\n"
                           "include \"lib/signals.inc\"\n"
                           "include \"lib/ivt.inc\"\n"
                           "function Main(args)\n"
                           "  p = PSTAT.New(\"PSTAT\", \"Pstat1\")\n"
                           "  p.Open()\n"
                           "  p.SetCell(1)\n"
                           "  p.SetCtrlMode(1)\n"
                           "  p.SetSignal(CONST.VNew(\"CONST\", p, 0.5, 0.3, 0.1))\n"
                           "  c = IVT.New(\"CURVE\", p)\n"
                           "  c.Run()\n"
                           "  out = OUTPUT.New(\"OUT\", args[0], \"Data File\")\n"
                           "  out.Open(TRUE)\n"
                           "  c.Printl()\n"
                           "  c.Printl(\"AGAIN\")\n"
                           "  out.Close()\n"
                           "  TRUE\n";
  test::ProcessResult r =
      test::RunProcess({std::string(TVX_BIN_DIR) + "/tarvix", "run", "--clock=20", script.string(), data.string()},
                       "", 120, {"TARVIX_CONFIG_DIR=" + (dir_ / "config").string()});
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0) << r.err;
  std::string rows =
      "\tPt\tT\tVf\tIm\tVu\tSig\tAch\tOver\r\n"
      "\t#\ts\tV vs. Ref.\tA\tV\tV\tV\tbits\r\n"
      "\t0\t0.100002\t5.00000E-001\t5.00000E-004\t0.00000E+000\t5.00000E-001\t0.00000E+000\t......\r\n"
      "\t1\t0.200004\t5.00000E-001\t5.00000E-004\t0.00000E+000\t5.00000E-001\t0.00000E+000\t......\r\n"
      "\t2\t0.300006\t5.00000E-001\t5.00000E-004\t0.00000E+000\t5.00000E-001\t0.00000E+000\t......\r\n";
  EXPECT_EQ(Contents(data), "CURVE\tTABLE\t3\r\n" + rows + "AGAIN\tTABLE\t3\r\n" + rows);
}

TEST_F(IvtDataFileTest, TheExperimentScriptWritesItsRun) {
  struct Case {
    std::vector<std::string> args;  // after the data file
    const char* out;
    std::vector<std::string> in_file;
  };
  const Case cases[] = {
      {{"0.4", "2", "0.5"},
       "CURVE,4 stop 0\n",
       {"VINIT\tQUANT\t0.4\tPotential (V)\r\n", "STOP\tIQUANT\t0\tStop Code\r\n", "CURVE\tTABLE\t4\r\n",
        "\t3\t2\t4.00000E-001\t4.00000E-004\t"}},
      {{"0.5", "2", "0.1", "3.0E-4"},
       "CURVE,1 stop 2\n",
       {"IMAX\tQUANT\t0.0003\tStop at Current (A)\r\n", "STOP\tIQUANT\t2\tStop Code\r\n",
        "CURVE\tTABLE\t1\r\n"}},
  };
  fs::path script = fs::path(TVX_SOURCE_DIR) / "scripts" / "experiments" / "ivt.exp";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    fs::path data = dir_ / "IVT.DTA";
    std::vector<std::string> argv = {std::string(TVX_BIN_DIR) + "/tarvix", "run", "--clock=20", script.string(),
                                     data.string()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    test::ProcessResult r = test::RunProcess(argv, "", 120, {"TARVIX_CONFIG_DIR=" + (dir_ / "config").string()});
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, c.out);
    std::string text = Contents(data);
    for (const std::string& line : c.in_file) EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }
}

}  // namespace
}  // namespace tvx
