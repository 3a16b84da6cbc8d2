/*
 * Tests how includes find and read files: the search order across the script directory, the main
 * script's own directory and the system directory; names matched without case and with
 * backslashes; byte-order marks; a nesting limit of five; and which file and line errors and code
 * markers name. IncludeTest points the two process-wide directory settings at scratch
 * subdirectories and puts them back in TearDown.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "host/config/settings.h"
#include "tests/compiler/compiler_fixture.h"

namespace tvx::test {
namespace {

// The script lives in main/; scripts/ and system/ stand for the settings.
class IncludeTest : public CompilerFixture {
 protected:
  void SetUp() override {
    // The base SetUp runs first because it creates dir_, which the paths below use.
    CompilerFixture::SetUp();
    std::memcpy(saved_script_, GszScriptDir, sizeof saved_script_);
    std::memcpy(saved_system_, GszSystemDir, sizeof saved_system_);
    SetDirectory(GszScriptDir, (dir_ + "scripts").c_str());
    SetDirectory(GszSystemDir, (dir_ + "system").c_str());
  }
  void TearDown() override {
    // The settings are restored before the base TearDown deletes the directories they point to.
    std::memcpy(GszScriptDir, saved_script_, sizeof saved_script_);
    std::memcpy(GszSystemDir, saved_system_, sizeof saved_system_);
    CompilerFixture::TearDown();
  }

  // Like Compile, but the script sits in main/, so its own directory differs from scripts/ and
  // system/.
  int CompileMain(const std::string& text) {
    std::string path = Write("main/TEST.EXP", text);
    std::snprintf(runner_.script_path, sizeof runner_.script_path, "%s", path.c_str());
    return ScriptCompile(0);
  }

  const char* From() {
    const Evalue* v = Global("from");
    return v ? EvalueString(v) : "<none>";
  }

  char saved_script_[TVX_MAX_PATH];
  char saved_system_[TVX_MAX_PATH];
};

TEST_F(IncludeTest, SearchOrderIsScriptsThenOwnDirectoryThenSystem) {
  Write("scripts/inc.exp", "global from = \"scripts\"\n");
  Write("main/inc.exp", "global from = \"own\"\n");
  Write("system/inc.exp", "global from = \"system\"\n");
  struct Case {
    const char* name;
    const char* remove;  // file removed before the case
    const char* from;
  };
  const Case cases[] = {
      {"all three", nullptr, "scripts"},
      {"own and system", "scripts/inc.exp", "own"},
      {"system only", "main/inc.exp", "system"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the heap is rebuilt, not the directory, so files removed by earlier rows stay gone and
    // the rows build on each other.
    ChHeapDestroy(&runner_);
    ASSERT_NE(ChHeapInit(&runner_), nullptr);
    if (c.remove) std::filesystem::remove(dir_ + c.remove);
    ASSERT_EQ(CompileMain("include \"inc.exp\"\n"), 1) << Box();
    EXPECT_STREQ(From(), c.from);
  }
  std::filesystem::remove(dir_ + "system/inc.exp");
  ChHeapDestroy(&runner_);
  ASSERT_NE(ChHeapInit(&runner_), nullptr);
  // With all three copies removed the include fails, and the message gives the name as written.
  EXPECT_EQ(CompileMain("include \"inc.exp\"\n"), 0);
  EXPECT_EQ(Message(), "Can't find include file inc.exp");
}

TEST_F(IncludeTest, NamesAreMatchedWithoutCaseAndWithBackslashes) {
  Write("main/sub/inc.exp", "global from = \"sub\"\n");
  // The C++ literal puts two backslashes into the script string; the name still finds
  // main/sub/inc.exp despite the case differences.
  ASSERT_EQ(CompileMain("include \"SUB\\\\Inc.EXP\"\n"), 1) << Box();
  EXPECT_STREQ(From(), "sub");
}

// A file saved with a UTF-8 byte-order mark reads as if it had none; only at
// the start of a file is it one.
TEST_F(IncludeTest, ByteOrderMarksStartingTheScriptAndAnIncludeAreSkipped) {
  const std::string mark = "\xEF\xBB\xBF";
  Write("main/inc.exp", mark + "global from = \"marked\"\n");
  ASSERT_EQ(CompileMain(mark + "include \"inc.exp\"\n"), 1) << Box();
  EXPECT_STREQ(From(), "marked");
  ChHeapDestroy(&runner_);
  ASSERT_NE(ChHeapInit(&runner_), nullptr);
  // A mark after the first line isn't skipped, so it spoils the second declaration.
  EXPECT_EQ(CompileMain("global a\n" + mark + "global b\n"), 0);
  EXPECT_EQ(Message(), "Expecting a declaration");
}

// main includes inc1, inc1 includes inc2, and so on.
TEST_F(IncludeTest, NestingDepth) {
  // Writes inc1 to incN, each including the next, and the last only defining its global.
  auto chain = [&](int depth) {
    for (int k = 1; k <= depth; ++k) {
      std::string next = k < depth ? "include \"inc" + std::to_string(k + 1) + ".exp\"\n" : "";
      Write("main/inc" + std::to_string(k) + ".exp", next + "global g" + std::to_string(k) + " = " + std::to_string(k) + "\n");
    }
    return CompileMain("include \"inc1.exp\"\nglobal after = 1\n");
  };
  // Five levels compile, and the main file continues after the include returns, since after is
  // defined.
  ASSERT_EQ(chain(5), 1) << Box();
  EXPECT_NE(Global("g5"), nullptr);
  EXPECT_NE(Global("after"), nullptr);
  TearDown();
  SetUp();
  // Six levels fail at inc5's include line, as the box shows.
  EXPECT_EQ(chain(6), 0);
  EXPECT_EQ(Box(), "Script Error -- inc5.exp (1):\ninclude \"inc6.exp\" \nToo many nested include files");
}

TEST_F(IncludeTest, ReportsNameTheIncludeFileAndItsLine) {
  Write("main/inc.exp", "global a = 1\nglobal b = -2\n");
  EXPECT_EQ(CompileMain("include \"inc.exp\"\n"), 0);
  // Inside an include, the caption names that file and counts lines within it.
  EXPECT_EQ(Box(), "Script Error -- inc.exp (2):\nglobal b = -2 \nNeed constant initializer for global");
  TearDown();
  SetUp();
  Write("main/inc.exp", "global a = 1\n");
  EXPECT_EQ(CompileMain("; comment\ninclude \"inc.exp\"\nglobal b = -2\n"), 0);
  EXPECT_EQ(Box(), "Script Error -- TEST.EXP (3):\nglobal b = -2 \nNeed constant initializer for global");
}

// A body left open at the end of an include goes on in the including file;
// its code names each file as its tokens come from it.
TEST_F(IncludeTest, FileMarkersFollowTheFiles) {
  Write("main/inc.exp", "function f()\n  a\n");
  // f's body opens in inc.exp and takes the indented b from the main file; in the listing, SETFN
  // marks each switch of file and globals a and b get indices 0 and 1 in order of use.
  ASSERT_EQ(CompileMain("include \"inc.exp\"\n  b\n"), 1) << Box();
  EXPECT_EQ(Listing("f"),
            "0000 PUSH\n"
            "0001 LSPACE 0\n"
            "0003 SETFN inc.exp\n"
            "0008 SETLN 1\n"
            "000B SETLN 2\n"
            "000E GLO 0 a\n"
            "0011 SETFN TEST.EXP\n"
            "0016 SETLN 2\n"
            "0019 GLO 1 b\n"
            "001C SETLN 2\n"
            "001F RETURN\n");
}

}  // namespace
}  // namespace tvx::test
