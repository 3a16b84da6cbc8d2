// Libraries that scripts load: where a name is looked for, and what the
// native table keeps of a library once the last runner that loaded it ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "host/config/settings.h"
#include "host/script/interpreter/host_exports.h"
#include "host/script/values/symlist.h"
#include "tests/support/runner_fixture.h"

namespace tvx::test {
namespace {

namespace fs = std::filesystem;

class Libraries : public RunnerFixture {
 protected:
  void SetUp() override {
    RunnerFixture::SetUp();
    std::strcpy(saved_system_, GszSystemDir);
    std::strcpy(saved_scripts_, GszScriptDir);
    saved_cwd_ = fs::current_path();
  }
  void TearDown() override {
    fs::current_path(saved_cwd_);
    std::strcpy(GszSystemDir, saved_system_);
    std::strcpy(GszScriptDir, saved_scripts_);
    RunnerFixture::TearDown();
  }

  // A second runner on this thread, for a library loaded twice.
  struct OtherRunner {
    RunnerRec rec{};
    OtherRunner() { ChHeapInit(&rec); }
    ~OtherRunner() {
      if (rec.heap) ChHeapDestroy(&rec);
    }
  };
  LibraryRec* LoadIn(RunnerRec* runner, const char* file) {
    TvxSetCurrentRunner(runner);
    LibraryRec* lib = LibraryNew(file);
    TvxSetCurrentRunner(&runner_);
    return lib;
  }
  void EndRunner(RunnerRec* runner) {
    TvxSetCurrentRunner(runner);
    ChHeapDestroy(runner);
    TvxSetCurrentRunner(&runner_);
  }

  char saved_system_[TVX_MAX_PATH];
  char saved_scripts_[TVX_MAX_PATH];
  fs::path saved_cwd_;
};

// The entries the table holds for the library while it is loaded.
struct Entries {
  TvxAnyFn probe, skill;
  uint32_t native, capability;
};

Entries Bind(LibraryRec* lib) {
  Entries e{};
  e.probe = TvxLibraryExport(lib, "ExpProbe");
  e.skill = TvxLibraryExport(lib, "ProbeSkill");
  e.native = TvxNativeIndex(e.probe);
  e.capability = TvxNativeIndex(e.skill);
  return e;
}

void ExpectKnown(const Entries& e) {
  EXPECT_EQ(TvxNativeAt(e.native), e.probe);
  EXPECT_EQ(TvxNativeAt(e.capability), e.skill);
  EXPECT_EQ(e.native & kCapabilityBit, 0u);
  EXPECT_NE(e.capability & kCapabilityBit, 0u);
  EXPECT_EQ(TvxHostExport("ExpProbeByName"), e.probe);
  EXPECT_NE(FindClassHook("ProbeClass"), nullptr);
}

void ExpectForgotten(const Entries& e) {
  EXPECT_EQ(TvxNativeAt(e.native), nullptr);
  EXPECT_EQ(TvxNativeAt(e.capability), nullptr);
  EXPECT_EQ(TvxHostExport("ExpProbeByName"), nullptr);
  EXPECT_EQ(FindClassHook("ProbeClass"), nullptr);
}

TEST_F(Libraries, TheLastRunnerToEndTakesTheLibrarysEntriesWithIt) {
  OtherRunner other;
  ASSERT_NE(other.rec.heap, nullptr);
  LibraryRec* mine = LoadIn(&runner_, TVX_UNLOAD_TESTLIB);
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(LoadIn(&other.rec, TVX_UNLOAD_TESTLIB), nullptr);
  Entries e = Bind(mine);
  ExpectKnown(e);

  EndRunner(&other.rec);
  {
    SCOPED_TRACE("the library is still loaded by the test's runner");
    ExpectKnown(e);
  }
  EndRunner(&runner_);
  ASSERT_NE(ChHeapInit(&runner_), nullptr);
  {
    SCOPED_TRACE("no runner has it loaded");
    ExpectForgotten(e);
  }
  EXPECT_NE(TvxHostExport("ExpAbs"), nullptr) << "the host's own natives stay";

  // Loaded again, it is bound afresh and works.
  LibraryRec* again = LoadIn(&runner_, TVX_UNLOAD_TESTLIB);
  ASSERT_NE(again, nullptr);
  Entries f = Bind(again);
  EXPECT_NE(f.capability & kCapabilityBit, 0u);
  EXPECT_EQ(f.native & kCapabilityBit, 0u);
  Evalue result{};
  reinterpret_cast<NativeFn>(TvxNativeAt(f.native))(&result, 0, nullptr);
  EXPECT_EQ(result.type, EV_INDEX);
  EXPECT_EQ(result.p.i, 7);
}

TEST_F(Libraries, LibraryDeleteForgetsAsTheRunnersEndDoes) {
  LibraryRec* lib = LibraryNew(TVX_UNLOAD_TESTLIB);
  ASSERT_NE(lib, nullptr);
  Entries e = Bind(lib);
  ExpectKnown(e);
  // The runner's list holds the only reference; dropping the list deletes it.
  SymListFree(runner_.libraries);
  runner_.libraries = SymListNew(runner_.heap);
  ExpectForgotten(e);
}

// A bare name is looked for in the system and script directories only,
// never in the current directory; a path the script spells out may be.
TEST_F(Libraries, ABareNameIsNeverFoundInTheCurrentDirectory) {
  const fs::path built = TVX_UNLOAD_TESTLIB;
  const fs::path root = fs::temp_directory_path() / ("tvx_libsearch_" + std::to_string(getpid()));
  fs::remove_all(root);
  for (const char* d : {"system", "scripts", "cwd", "cwd/sub", "empty"}) fs::create_directories(root / d);
  fs::copy_file(built, root / "cwd" / "HERE.so");
  fs::copy_file(built, root / "cwd" / "sub" / "SUB.so");
  fs::copy_file(built, root / "system" / "SYS.so");
  fs::copy_file(built, root / "scripts" / "SCR.so");
  fs::current_path(root / "cwd");
  const std::string sys = (root / "system").string() + "/", scr = (root / "scripts").string() + "/";
  const std::string empty = (root / "empty").string() + "/", absolute = (root / "cwd" / "HERE.so").string();
  const struct {
    const char* system;
    const char* scripts;
    const char* name;
    bool found;
  } rows[] = {
      {sys.c_str(), scr.c_str(), "SYS.DLL", true},
      {sys.c_str(), scr.c_str(), "scr.dll", true},
      {sys.c_str(), scr.c_str(), "HERE.DLL", false},
      {"", "", "HERE.DLL", false},          // unset directories are not "."
      {"./", "sub/", "HERE.DLL", false},    // nor are relative ones
      {"./", "sub/", "SUB.DLL", false},
      {empty.c_str(), empty.c_str(), "./HERE.DLL", true},
      {empty.c_str(), empty.c_str(), "sub\\SUB.DLL", true},
      {empty.c_str(), empty.c_str(), absolute.c_str(), true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " with system dir '" + row.system + "', script dir '" + row.scripts + "'");
    SetDirectory(GszSystemDir, row.system);
    SetDirectory(GszScriptDir, row.scripts);
    LibraryRec* lib = LibraryNew(row.name);
    EXPECT_EQ(lib != nullptr, row.found);
  }
  fs::current_path(saved_cwd_);
  EndRunner(&runner_);
  ASSERT_NE(ChHeapInit(&runner_), nullptr);
  fs::remove_all(root);
}

}  // namespace
}  // namespace tvx::test
