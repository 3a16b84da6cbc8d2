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

// Reads in binary mode so the files' CRLF line ends reach the comparisons unchanged.
std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class IvtDataFileTest : public ::testing::Test {
 protected:
  // Each test starts from an empty directory, with leftovers of an earlier run removed, and an
  // empty config directory that the runs are pointed at through TARVIX_CONFIG_DIR.
  void SetUp() override {
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "config");
  }
  void TearDown() override {
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  // The process id in the name keeps test processes that run at the same time out of each other's
  // directories.
  fs::path dir_ = fs::temp_directory_path() / ("tarvix-ivt-" + std::to_string(getpid()));
};

TEST_F(IvtDataFileTest, PrintlWritesTheTableBlock) {
  fs::path data = dir_ / "RUN.DTA";
  fs::path script = dir_ / "print.exp";
  // The script prints the same curve twice: Printl() with no tag heads its block with the curve's
  // name, CURVE, and Printl("AGAIN") with the tag given; args[0] is the data path passed after the
  // script.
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
  // Rows of both blocks: a header line, a units line, then three points about 0.1 s apart; 0.5 V
  // across the board's 1 kOhm resistor gives the 5.00000E-004 A in the Im column.
  std::string rows =
      "\tPt\tT\tVf\tIm\tVu\tSig\tAch\tOver\r\n"
      "\t#\ts\tV vs. Ref.\tA\tV\tV\tV\tbits\r\n"
      "\t0\t0.100002\t5.00000E-001\t5.00000E-004\t0.00000E+000\t5.00000E-001\t0.00000E+000\t......\r\n"
      "\t1\t0.200004\t5.00000E-001\t5.00000E-004\t0.00000E+000\t5.00000E-001\t0.00000E+000\t......\r\n"
      "\t2\t0.300006\t5.00000E-001\t5.00000E-004\t0.00000E+000\t5.00000E-001\t0.00000E+000\t......\r\n";
  // The whole file must match exactly, each block opening with its tag, TABLE and the point count,
  // 3.
  EXPECT_EQ(Contents(data), "CURVE\tTABLE\t3\r\n" + rows + "AGAIN\tTABLE\t3\r\n" + rows);
}

test::ProcessResult RunIvt(const fs::path& config, const std::vector<std::string>& options,
                           const std::vector<std::string>& args) {
  // Options go before the shipped script's path from the source tree, and the script's own
  // arguments after it, the data file first as the callers put it.
  std::vector<std::string> argv = {std::string(TVX_BIN_DIR) + "/tarvix", "run", "--clock=20"};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back((fs::path(TVX_SOURCE_DIR) / "scripts" / "experiments" / "ivt.exp").string());
  argv.insert(argv.end(), args.begin(), args.end());
  return test::RunProcess(argv, "", 120, {"TARVIX_CONFIG_DIR=" + config.string()});
}

// Arguments after the data file: vinit tinit vfinal tfinal sample imin imax
// title notes; the Setup dialog (answered OK) may change them.
TEST_F(IvtDataFileTest, TheExperimentScriptWritesItsRun) {
  // out is the expected standard output; in_file holds pieces that must each appear somewhere in
  // the data file.
  struct Case {
    const char* name;
    std::vector<std::string> options, args;
    const char* out;
    std::vector<std::string> in_file;
  };
  // One level: 0.4 V held 2 s at 0.5 s steps gives 4 points, the last numbered 3 at 2 s with 0.4 V
  // / 1000 Ohm = 4E-4 A. Current limit: 0.5 V gives 5E-4 A, over the 3E-4 limit, so the first
  // point ends the run with stop code 2. Setup fields: the dialog lowers Final E from 0.6 to 0.2
  // V, and 0.5 s plus 0.5 s at 0.1 s steps gives 10 points.
  const Case cases[] = {
      {"one level",
       {},
       {"0.4", "2", "0.4", "0", "0.5"},
       "CURVE,4 stop 0\n",
       {"VINIT\tPOTEN\t4.00000E-001\tF\tInitial E (V)\r\n", "STOP\tIQUANT\t0\tStop Code\r\n",
        "CURVE\tTABLE\t4\r\n", "\t3\t2\t4.00000E-001\t4.00000E-004\t"}},
      // The first point above the limit ends the only segment.
      {"current limit",
       {},
       {"0.5", "2", "0.5", "0", "0.1", "-", "3.0E-4"},
       "CURVE,1 stop 2\n",
       {"IMAX\tONEPARAM\tT\t3.00000E-004\tStop at I >\tI (A)\r\n", "IMIN\tONEPARAM\tF\t",
        "STOP\tIQUANT\t2\tStop Code\r\n", "CURVE\tTABLE\t1\r\n"}},
      {"setup fields",
       {"--dialog=IVT Setup:Final E (V)=0.2", "--dialog=IVT Setup:Notes=cell 7", "--dialog=IVT Setup:Title=Run A"},
       {"0.3", "0.5", "0.6", "0.5", "0.1"},
       "CURVE,10 stop 0\n",
       {"TITLE\tLABEL\tRun A\tTitle\r\n", "NOTES\tNOTES\t1\tNotes\r\n\tcell 7\r\n",
        "VFINAL\tPOTEN\t2.00000E-001\tF\tFinal E (V)\r\n", "\t9\t1.00002\t2.00000E-001\t2.00000E-004\t"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path data = dir_ / "IVT.DTA";
    std::vector<std::string> args = {data.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    test::ProcessResult r = RunIvt(dir_ / "config", c.options, args);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
    std::string text = Contents(data);
    // Pieces are searched for rather than the whole file compared, and a missing one prints the
    // full text.
    for (const std::string& line : c.in_file) EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }
}

TEST_F(IvtDataFileTest, CancelledSetupRunsNothing) {
  fs::path data = dir_ / "IVT.DTA";
  test::ProcessResult r = RunIvt(dir_ / "config", {"--answer=IVT Setup=Cancel"}, {data.string()});
  ASSERT_FALSE(r.timed_out);
  // Cancelling the Setup dialog must end with status 1, print nothing and create no data file.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(fs::exists(data));
}

// A reader of its own, in Python, finds the settings and every point of a
// potential step on the board's 1 kOhm resistor where Ohm's law puts them.
TEST_F(IvtDataFileTest, AnIndependentReaderFindsTheCellsPoints) {
  fs::path data = dir_ / "STEP.DTA";
  const std::vector<std::string> step = {"0.3", "1", "-0.6", "1.5", "0.1"};
  std::vector<std::string> args = {data.string()};
  args.insert(args.end(), step.begin(), step.end());
  test::ProcessResult run = RunIvt(dir_ / "config", {}, args);
  ASSERT_FALSE(run.timed_out);
  ASSERT_EQ(run.status, 0) << run.err;
  // The reader gets the data file, the resistance 1000 and the same step arguments the run used,
  // and must exit 0 with nothing printed.
  std::vector<std::string> reader = {"/usr/bin/env", "python3", std::string(TVX_TEST_DATA_DIR) + "/experiments/read_ivt.py",
                                     data.string(), "1000"};
  reader.insert(reader.end(), step.begin(), step.end());
  test::ProcessResult read = test::RunProcess(reader, "", 60);
  ASSERT_FALSE(read.timed_out);
  EXPECT_EQ(read.status, 0) << read.out << read.err;
  EXPECT_EQ(read.out, "");
}

}  // namespace
}  // namespace tvx
