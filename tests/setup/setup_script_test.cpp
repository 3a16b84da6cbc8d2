// Scripts that save and restore sets, with and without the dialog, run by
// the tarvix program with a sets directory of their own; the set file is
// checked after the run.
#include <gtest/gtest.h>
#include <sys/stat.h>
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

// One script run: the set file before it, extra command-line arguments, the script body, the
// expected stdout, stderr and exit status, and the set file after it.
struct Case {
  const char* name;
  const char* before;  // the set file before the run; none: no file
  // Placed between "run" and the script path; the dialog case uses them to answer each dialog by
  // its caption.
  std::vector<std::string> drive;
  const char* body;  // Main's lines; q is a QUANT "V" of 0.5
  const char* out;
  const char* err;
  int exit;
  const char* after;  // the set file after the run; none: as before
};

// Restore matches set names without regard to case ("fast" finds "Fast"). A section that is
// missing from [INDEX] is not restored. Saving keeps keys the program did not write. A backslash
// name never writes sets/S.SET. A bad tag stops the script with exit status 1 and creates no file.
const Case kCases[] = {
    {"save_then_restore", nullptr, {},
     "  DebugOut(SetupSave(\"S.SET\", \"Fast\", q, DLGSTAT.New(\"x\")))\n"
     "  q.SetValue(2.0)\n"
     "  DebugOut(SetupSave(\"S.SET\", \"Slow\", q))\n"
     "  DebugOut(SetupRestore(\"S.SET\", \"fast\", q), \" \", q.Value())\n",
     "TRUE\nTRUE\nTRUE 0.5\n", "", 0, "[INDEX]\nFast=\nSlow=\n[Fast]\nV=0.5\n[Slow]\nV=2\n"},
    {"unknown_set_changes_nothing", "[INDEX]\nA=\n[A]\nV=7\n[B]\nV=8\n", {},
     "  DebugOut(SetupRestore(\"S.SET\", \"B\", q), \" \", q.Value())\n", "FALSE 0.5\n", "", 0, nullptr},
    {"saving_again_keeps_foreign_keys", "[INDEX]\nA=\n[A]\nForeign=kept\nV=1\n", {},
     "  DebugOut(SetupSave(\"S.SET\", \"A\", q))\n", "TRUE\n", "", 0, "[INDEX]\nA=\n[A]\nForeign=kept\nV=0.5\n"},
    {"backslashes_in_file_names", nullptr, {},
     "  DebugOut(SetupSave(\"sub\\\\S.SET\", \"A\", q))\n"
     "  DebugOut(SetupRestore(\"S.SET\", \"A\", q))\n",
     "TRUE\nFALSE\n", "", 0, nullptr},
    {"dialog_save_then_restore", nullptr,
     {"--dialog=Test:Volts=1.5", "--answer=Test=Save", "--answer=Test=Cancel", "--answer=Save Setup=S.SET|Mine",
      "--answer=Again=Restore", "--answer=Restore Setup=S.SET|mine", "--answer=Again=OK"},
     "  DebugOut(Setup(\"Test\", q), \" \", q.Value())\n"
     "  q.SetValue(9.0)\n"
     "  DebugOut(Setup(\"Again\", DLGSPACE.New(4), q), \" \", q.Value())\n",
     // Save reads the dialog into the object; Cancel does not undo that.
     "FALSE 1.5\nTRUE 1.5\n", "Test\nSave Setup\nAgain\nRestore Setup\n", 0, "[INDEX]\nMine=\n[Mine]\nV=1.5\n"},
    {"hostile_tag", nullptr, {},
     "  DebugOut(SetupSave(\"S.SET\", \"A\", QUANT.New(\"V=1\", 1.0, \"P\")))\n", "",
     "Runtime Error -- case.exp (5):\n"
     "Tag \"V=1\" cannot be kept in a set file: a tag may not hold '=' or line breaks, nor begin with ';' or '[', "
     "nor begin or end with a blank.\n",
     1, nullptr},
};

// The file is read in binary, so line endings are compared byte for byte.
std::string FileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class SetupScripts : public ::testing::TestWithParam<Case> {};

TEST_P(SetupScripts, LeaveTheSetFileAsExpected) {
  const Case& c = GetParam();
  // The process id and case name keep concurrent runs apart; remove_all clears anything left from
  // an earlier run.
  fs::path dir = fs::temp_directory_path() / ("tarvix-setup-" + std::to_string(getpid()) + "-" + c.name);
  fs::remove_all(dir);
  fs::create_directories(dir / "config");
  fs::create_directories(dir / "sets");
  // The program finds this KORVEL.INI through TARVIX_CONFIG_DIR, passed below, and takes its sets
  // directory from SetsDir.
  std::ofstream(dir / "config" / "KORVEL.INI") << "[Tarvix]\nSetsDir=" << (dir / "sets").string() << "\n";
  if (c.before) std::ofstream(dir / "sets" / "S.SET") << c.before;
  fs::path script = dir / "case.exp";
  // q is created before the case body, so every body can use it; body lines carry their own
  // two-space indent.
  std::ofstream(script) << "include \"lib/system.inc\"\ninclude \"lib/params.inc\"\nfunction Main(args)\n"
                        << "  q = QUANT.New(\"V\", 0.5, \"Volts\")\n"
                        << c.body;
  std::vector<std::string> argv = {std::string(TVX_BIN_DIR) + "/tarvix", "run"};
  argv.insert(argv.end(), c.drive.begin(), c.drive.end());
  argv.push_back(script.string());
  test::ProcessResult r = test::RunProcess(argv, "", 120, {"TARVIX_CONFIG_DIR=" + (dir / "config").string()});
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, c.err);
  EXPECT_EQ(r.status, c.exit);
  // A null after keeps the file as it was before; if both are null, no set file may exist.
  const char* after = c.after ? c.after : c.before;
  if (after)
    EXPECT_EQ(FileText(dir / "sets" / "S.SET"), after);
  else
    EXPECT_FALSE(fs::exists(dir / "sets" / "S.SET"));
  fs::remove_all(dir);
}

// Test names come from Case::name, which therefore uses only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SetupScripts, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tvx
