// Ctrl-C at the console stops the whole run: every runner, children
// included, is aborted as by F1 answered Yes, and the program ends with
// status 1. A runner that stops before its F1 is answered is not asked. A
// second Ctrl-C ends a run that does not stop, with status 130.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "tests/support/process.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;

class InterruptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tarvix-interrupt-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Script(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name) << text;
    return (dir_ / name).string();
  }

  test::ChildProcess Run(const std::string& script) {
    return test::ChildProcess({std::string(TVX_BIN_DIR) + "/tarvix", "run", script}, "", std::chrono::seconds(60),
                              {"TARVIX_CONFIG_DIR=" + dir_.string()});
  }

  static std::string Question(const std::string& script) {
    return "Abort Experiment\nQuit experiment " + script + " - ?\nWarning! Data may be lost!\n";
  }

  // What standard error holds besides the abort questions of these scripts,
  // each asked at most once.
  static std::string BesidesQuestions(std::string err, std::initializer_list<const char*> scripts) {
    for (const char* name : scripts)
      if (size_t at = err.find(Question(name)); at != std::string::npos) err.erase(at, Question(name).size());
    return err;
  }

  fs::path dir_;
};

TEST_F(InterruptTest, CtrlCAbortsTheRunningScript) {
  std::string script = Script("WAIT.EXP",
                              "function Print callin \"ExpDebugOut\"\nfunction Dawdle callin \"ExpDawdle\"\n"
                              "function Main(args)\n  Print(\"waiting\")\n  Dawdle()\n  Print(\"not reached\")\n");
  test::ChildProcess program = Run(script);
  ASSERT_TRUE(program.started());
  EXPECT_TRUE(program.ReadUntil([&] { return program.out().find("waiting\n") != std::string::npos; }))
      << program.err();
  program.Signal(SIGINT);
  test::ProcessResult r = program.Finish();

  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.out, "waiting\n");
  EXPECT_EQ(BesidesQuestions(r.err, {"WAIT.EXP"}), "") << r.err;
  EXPECT_EQ(r.status, 1);
}

// The child has the keys while its parent waits for it; both are aborted,
// and the parent does not carry on with the child's FALSE.
TEST_F(InterruptTest, CtrlCDuringExecWaitAbortsTheParentToo) {
  Script("CHILD.EXP",
         "function Print callin \"ExpDebugOut\"\nfunction Dawdle callin \"ExpDawdle\"\n"
         "function Main(args)\n  Print(\"child waiting\")\n  Dawdle()\n  Print(\"child went on\")\n");
  std::string parent = Script("PARENT.EXP",
                              "function Print callin \"ExpDebugOut\"\nfunction ExecWait callin \"ExpExecWait\"\n"
                              "function Main(args)\n  Print(ExecWait(\"child.exp\"))\n  Print(\"parent went on\")\n");
  test::ChildProcess program = Run(parent);
  ASSERT_TRUE(program.started());
  EXPECT_TRUE(program.ReadUntil([&] { return program.out().find("child waiting\n") != std::string::npos; }))
      << program.err();
  program.Signal(SIGINT);
  test::ProcessResult r = program.Finish();

  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.out, "child waiting\n");
  EXPECT_EQ(BesidesQuestions(r.err, {"CHILD.EXP", "PARENT.EXP"}), "") << r.err;
  EXPECT_EQ(r.status, 1);
}

TEST_F(InterruptTest, ASecondCtrlCEndsARunThatDoesNotStop) {
  std::string script = Script("HANG.EXP", std::string("library Stuck = \"") + TVX_HANG_TESTLIB +
                                              "\"\nfunction Hang callin Stuck @ \"ExpHang\"\n"
                                              "function Main(args)\n  Hang()\n");
  test::ChildProcess program = Run(script);
  ASSERT_TRUE(program.started());
  EXPECT_TRUE(program.ReadUntil([&] { return program.out().find("hanging\n") != std::string::npos; }))
      << program.err();
  program.Signal(SIGINT);
  // The abort is asked for and answered, and still the script hangs.
  EXPECT_TRUE(program.ReadUntil([&] { return program.err() == Question("HANG.EXP"); })) << program.err();
  program.Signal(SIGINT);
  test::ProcessResult r = program.Finish();

  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.out, "hanging\n");
  EXPECT_EQ(r.err, Question("HANG.EXP") + "tarvix: interrupted again, ending at once\n");
  EXPECT_EQ(r.status, 130);
}

}  // namespace
}  // namespace tvx
