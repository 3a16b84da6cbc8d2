// Where data files go: the data directory that start-up reads from the
// registry, refused when it does not fit its buffer, and never the current
// directory in its place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "host/config/settings.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "tests/output/output_fixture.h"
#include "tests/support/process.h"

extern "C" void ExpOutputAnalyze(Evalue*, int, Evalue*);

namespace tvx::test {
namespace {

constexpr const char* kPathsKey = "HKEY_CURRENT_USER\\Software\\Korvel Instruments\\Korvel Tarvix\\Paths";

// The test's process works in `dir` until this goes.
class InDirectory {
 public:
  explicit InDirectory(const fs::path& dir) : saved_(fs::current_path()) { fs::current_path(dir); }
  ~InDirectory() { fs::current_path(saved_); }

 private:
  fs::path saved_;
};

class DataDirectory : public OutputFixture {
 protected:
  void SetUp() override {
    OutputFixture::SetUp();
    saved_registry_ = plat::RegistryFile();
    here_ = dir_ / "here";
    fs::create_directories(here_);
  }
  void TearDown() override {
    plat::SetRegistryFile(saved_registry_);
    plat::SetProfileDirectory({});
    OutputFixture::TearDown();
  }

  // An absolute directory name of exactly `length` characters.
  std::string NameOfLength(size_t length, bool closing_slash) const {
    std::string name = (dir_ / "d").string();
    name += std::string(length - name.size() - (closing_slash ? 1 : 0), 'x');
    return closing_slash ? name + "/" : name;
  }

  std::string LastBox() const { return boxes_.empty() ? "" : boxes_.back(); }

  fs::path saved_registry_;
  fs::path here_;  // the current directory while a test writes
};

// The buffer takes 259 characters with the closing slash: each side of that.
TEST_F(DataDirectory, StartUpRefusesADataDirLongerThanItsBuffer) {
  struct Case {
    const char* name;
    size_t length;
    bool closing_slash;
    bool fits;
  } cases[] = {
      {"258 and the slash added", 258, false, true},
      {"259 with its slash", 259, true, true},
      {"259 and the slash added", 259, false, false},
      {"260 with its slash", 260, true, false},
  };
  const fs::path config = dir_ / "config";
  fs::create_directories(config);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string value = NameOfLength(c.length, c.closing_slash);
    plat::SetRegistryFile(config / "registry.ini");
    ASSERT_TRUE(plat::RegSetString(kPathsKey, "DataDir", value));
    SetDirectory(GszDataDir, "/default/data");
    boxes_.clear();
    SettingsLoad(config);
    if (c.fits) {
      EXPECT_EQ(std::string(GszDataDir), c.closing_slash ? value : value + "/");
      EXPECT_TRUE(boxes_.empty());
    } else {
      EXPECT_STREQ(GszDataDir, "/default/data/");
      EXPECT_EQ(boxes_.size(), 1u);
      EXPECT_EQ(LastBox(),
                "Configuration Error\nDataDir in the registry is longer than 259 characters, its closing slash "
                "included; /default/data/ is used.");
    }
  }
}

// With no data directory, or one that names no full path, a relative name
// would land wherever the program happens to run: it is refused instead.
TEST_F(DataDirectory, WithoutAFullDataDirectoryRelativeNamesAreRefused) {
  InDirectory in(here_);
  struct Case {
    const char* name;
    const char* data_dir;
    NativeFn open;
  } cases[] = {
      {"none, opening", "", ExpOutputOpen},
      {"none, appending", "", ExpOutputAppend},
      {"a relative one, opening", "data", ExpOutputOpen},
      {"a relative one, appending", "data", ExpOutputAppend},
  };
  const std::string refusal =
      "RUN.DTA: there is no data directory. DataDir must be a full path of at most 259 characters.";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetDirectory(GszDataDir, c.data_dir);
    Evalue out = NewOutput("RUN.DTA");
    NativeResult r = Call(c.open, {out, Bool(true)});
    ASSERT_FALSE(r.error) << LastMessage();
    EXPECT_EQ(r.value.type, EV_BOOL);
    EXPECT_FALSE(r.value.p.u);
    EXPECT_EQ(LastBox(), "Output\nUnable to open " + refusal);
    EXPECT_EQ(runner_.output, nullptr);
    NativeResult analyze = Call(ExpOutputAnalyze, {out});
    EXPECT_FALSE(analyze.value.p.u);
    EXPECT_EQ(LastBox(), "Analysis\nUnable to open " + refusal);
    EXPECT_TRUE(fs::is_empty(here_)) << "nothing is written or made in the current directory";
  }
  // A full name needs no data directory.
  Evalue out = NewOutput((dir_ / "ABS.DTA").c_str());
  EXPECT_TRUE(Call(ExpOutputOpen, {out, Bool(true)}).value.p.u) << LastMessage();
  EXPECT_FALSE(Call(ExpPrintl, {Str("kept")}).error) << LastMessage();
  EXPECT_FALSE(Call(ExpOutputClose, {out}).error) << LastMessage();
  EXPECT_EQ(ReadFile(dir_ / "ABS.DTA"), "kept\r\n");
}

// The whole program: the box says what was refused, the data goes to the
// default directory, and nothing lands where the program was started.
TEST_F(DataDirectory, TheProgramKeepsTheDefaultForAnOverLongDataDir) {
  const fs::path config = dir_ / "config";
  fs::create_directories(config);
  plat::SetRegistryFile(config / "registry.ini");
  ASSERT_TRUE(plat::RegSetString(kPathsKey, "DataDir", NameOfLength(300, false)));
  const fs::path script = dir_ / "write.exp";
  WriteFile(script,
            "include \"lib/system.inc\"\n"
            "function Main(args)\n"
            "  out = OUTPUT.New(NIL, \"RUN.DTA\", \"Data File\")\n"
            "  if out.Open(TRUE)\n"
            "    Printl(\"kept\")\n"
            "    out.Close()\n");
  const fs::path home = dir_ / "home";
  fs::create_directories(home);
  ProcessResult run;
  {
    InDirectory in(here_);
    // Through env(1): an extra variable cannot replace the test's own HOME.
    run = RunProcess({"/usr/bin/env", "HOME=" + home.string(), "TARVIX_CONFIG_DIR=" + config.string(),
                      std::string(TVX_BIN_DIR) + "/tarvix", "run", script.string()});
  }
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(run.err, "Configuration Error\nDataDir in the registry is longer than 259 characters, its closing slash "
                     "included; " + (home / "tarvix-data").string() + "/ is used.\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadFile(home / "tarvix-data" / "RUN.DTA"), "kept\r\n");
  EXPECT_TRUE(fs::is_empty(here_));
}

}  // namespace
}  // namespace tvx::test
