// The settings read at start-up: numbers out of their range and settings
// files that are no regular files keep the defaults, and one message box
// says what was wrong; where the configuration and the scripts are found.
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/config/config_dir.h"
#include "host/config/settings.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "tests/support/deadline.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;

// Each test gets its own directory from mkdtemp. Message boxes are recorded as "caption\ntext" in
// boxes_ instead of being shown. The handler returns the style's default answer so that loading
// goes on.
class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "tvx_settings_XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    plat::SetMessageBoxHandler([this](const plat::MessageBoxRequest& r) {
      boxes_.push_back(r.caption + "\n" + r.text);
      return plat::DefaultAnswer(r.style);
    });
    // Starts from the defaults so that globals left by another test in this process cannot affect
    // the expectations.
    SettingsDefaults();
  }
  // Undoes what tests set on the platform layer and in the globals, so later tests start clean.
  // remove_all takes an error_code so that a failed removal does not throw.
  void TearDown() override {
    plat::SetMessageBoxHandler(nullptr);
    plat::SetProfileDirectory({});
    plat::SetRegistryFile({});
    SettingsDefaults();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Restores the defaults before every load. A row that expects a default, such as LineFreq 60,
  // then proves the bad value was rejected and not merely left over from the row before.
  void Load(const std::string& ini) {
    std::ofstream(dir_ / "KORVEL.INI") << ini;
    boxes_.clear();
    SettingsDefaults();
    SettingsLoad(dir_);
  }

  fs::path dir_;
  std::vector<std::string> boxes_;
};

constexpr const char* kBox = "Configuration Error\n";

// LineFreq accepts 1 to 1000 inclusive, including fractions and a quoted "50". An empty value
// keeps 60 with no box. NaN, infinity, 1e400 and text after the number are each rejected with a
// box. TabStops must be 1 to 8, with 4 as the default. AutoRunSuppress takes any integer,
// including -1.
TEST_F(Settings, NumbersOutOfTheirRangeKeepTheDefaultAndSaySo) {
  const struct {
    const char* ini;
    float line_freq;
    int tabs, auto_run;
    const char* message;  // the box's text; none when empty
  } rows[] = {
      {"[Tarvix]\nLineFreq=50\n", 50, 4, 0, ""},
      {"[Tarvix]\nLineFreq=16.7\n", 16.7f, 4, 0, ""},
      {"[Tarvix]\nLineFreq=\"50\"\n", 50, 4, 0, ""},
      {"[Tarvix]\nLineFreq=1\n", 1, 4, 0, ""},
      {"[Tarvix]\nLineFreq=1000\n", 1000, 4, 0, ""},
      {"[Tarvix]\nLineFreq=\n", 60, 4, 0, ""},
      {"[Tarvix]\nLineFreq=0.999\n", 60, 4, 0,
       "LineFreq \"0.999\" in KORVEL.INI is not a frequency from 1 to 1000 Hz; 60 Hz is used."},
      {"[Tarvix]\nLineFreq=1000.5\n", 60, 4, 0,
       "LineFreq \"1000.5\" in KORVEL.INI is not a frequency from 1 to 1000 Hz; 60 Hz is used."},
      {"[Tarvix]\nLineFreq=0\n", 60, 4, 0,
       "LineFreq \"0\" in KORVEL.INI is not a frequency from 1 to 1000 Hz; 60 Hz is used."},
      {"[Tarvix]\nLineFreq=-50\n", 60, 4, 0,
       "LineFreq \"-50\" in KORVEL.INI is not a frequency from 1 to 1000 Hz; 60 Hz is used."},
      {"[Tarvix]\nLineFreq=nan\n", 60, 4, 0,
       "LineFreq \"nan\" in KORVEL.INI is not a frequency from 1 to 1000 Hz; 60 Hz is used."},
      {"[Tarvix]\nLineFreq=inf\n", 60, 4, 0,
       "LineFreq \"inf\" in KORVEL.INI is not a frequency from 1 to 1000 Hz; 60 Hz is used."},
      {"[Tarvix]\nLineFreq=1e400\n", 60, 4, 0,
       "LineFreq \"1e400\" in KORVEL.INI is not a frequency from 1 to 1000 Hz; 60 Hz is used."},
      {"[Tarvix]\nLineFreq=fifty\n", 60, 4, 0,
       "LineFreq \"fifty\" in KORVEL.INI is not a frequency from 1 to 1000 Hz; 60 Hz is used."},
      {"[Tarvix]\nLineFreq=50Hz\n", 60, 4, 0,
       "LineFreq \"50Hz\" in KORVEL.INI is not a frequency from 1 to 1000 Hz; 60 Hz is used."},
      {"[Tarvix]\nTabStops=8\n", 60, 8, 0, ""},
      {"[Tarvix]\nTabStops=1\n", 60, 1, 0, ""},
      {"[Tarvix]\nTabStops=9\n", 60, 4, 0, "TabStops \"9\" in KORVEL.INI is not from 1 to 8; 4 is used."},
      {"[Tarvix]\nTabStops=0\n", 60, 4, 0, "TabStops \"0\" in KORVEL.INI is not from 1 to 8; 4 is used."},
      {"[Tarvix]\nTabStops=wide\n", 60, 4, 0, "TabStops \"wide\" in KORVEL.INI is not from 1 to 8; 4 is used."},
      {"[DEBUG]\nAutoRunSuppress=1\n", 60, 4, 1, ""},
      {"[DEBUG]\nAutoRunSuppress=-1\n", 60, 4, -1, ""},
      {"[DEBUG]\nAutoRunSuppress=yes\n", 60, 4, 0,
       "AutoRunSuppress \"yes\" in KORVEL.INI is not a number; 0 is used."},
      // Every problem of the file in one box.
      {"[Tarvix]\nLineFreq=0\nTabStops=12\n", 60, 4, 0,
       "LineFreq \"0\" in KORVEL.INI is not a frequency from 1 to 1000 Hz; 60 Hz is used.\n"
       "TabStops \"12\" in KORVEL.INI is not from 1 to 8; 4 is used."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.ini);
    Load(row.ini);
    EXPECT_FLOAT_EQ(GrLineFreq, row.line_freq);
    EXPECT_EQ(GTabStops, row.tabs);
    EXPECT_EQ(GbAutoCurveRunSuppress, row.auto_run);
    // An empty message in a row means that no box may appear.
    if (*row.message) {
      ASSERT_EQ(boxes_.size(), 1u);
      EXPECT_EQ(boxes_[0], std::string(kBox) + row.message);
    } else {
      // GoogleTest evaluates the streamed boxes_[0] only when the check fails, which is when there
      // is a box to show.
      EXPECT_TRUE(boxes_.empty()) << boxes_[0];
    }
  }
}

// A FIFO would block the start for good and /dev/zero never ends: neither
// is read, the defaults stand, and the box names each file.
TEST_F(Settings, SettingsFilesThatAreNoRegularFilesAreNotRead) {
  // KORVEL.INI is made a FIFO and registry.ini a symbolic link to /dev/zero. Neither is a regular
  // file.
  const fs::path ini = dir_ / "KORVEL.INI", registry = dir_ / "registry.ini";
  ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", registry);
  {
    // The Deadline exists only inside this block, so it covers the SettingsLoad call alone.
    test::Deadline deadline("loading the settings from a FIFO and /dev/zero");
    SettingsLoad(dir_);
  }
  EXPECT_FLOAT_EQ(GrLineFreq, 60);
  ASSERT_EQ(boxes_.size(), 1u);
  // Both files are reported in a single box, KORVEL.INI first.
  EXPECT_EQ(boxes_[0], std::string(kBox) + "Cannot read " + ini.string() +
                           ": not a regular file. Its defaults are used.\nCannot read " + registry.string() +
                           ": not a regular file. Its defaults are used.");
}

TEST_F(Settings, InTheBuildTreeTheShippedScriptsAreTheSourceTreesOnes) {
  // The sides are compared as paths, so the trailing '/' given by the build macros does not count
  // as a difference.
  EXPECT_EQ(fs::path(GszScriptDir), fs::path(TVX_SOURCE_DIR "/scripts/"));
  EXPECT_EQ(fs::path(GszSystemDir), fs::path(TVX_BIN_DIR "/"));
}

// Where the configuration lives; never the current directory by default.
TEST(ConfigDirectory, FollowsTheCommandLineThenTheEnvironment) {
  struct Env {
    const char* name;
    std::string saved;
    bool had;
  } env[] = {{"TARVIX_CONFIG_DIR", "", false}, {"XDG_CONFIG_HOME", "", false}, {"HOME", "", false}};
  for (Env& e : env)
    if (const char* v = getenv(e.name)) e.saved = v, e.had = true;
  const std::string cwd = fs::current_path().string();
  // Without a usable HOME, the password database's home.
  const passwd* entry = getpwuid(getuid());
  // The password database's home is used only when it is absolute. Otherwise the expected result
  // is an empty path.
  const std::string home = entry && entry->pw_dir && entry->pw_dir[0] == '/' ? entry->pw_dir : "";
  // Priority is command line, then TARVIX_CONFIG_DIR, then XDG_CONFIG_HOME plus "/tarvix", then
  // HOME plus "/.config/tarvix", then the database home. An empty command line or an empty
  // TARVIX_CONFIG_DIR is passed over. Relative names from the first two are made absolute against
  // cwd. Relative XDG or HOME values are skipped.
  const struct {
    const char *command_line, *tarvix, *xdg, *home;  // null: unset
    std::string want;
  } rows[] = {
      {"/etc/lab", "/t", "/x", "/h", "/etc/lab"},
      {"lab", "/t", "/x", "/h", cwd + "/lab"},  // named, so taken; made absolute once
      {"", "/t", "/x", "/h", "/t"},
      {"", "conf", "/x", "/h", cwd + "/conf"},
      {"", nullptr, "/x", "/h", "/x/tarvix"},
      {"", "", "x", "/h", "/h/.config/tarvix"},  // a relative XDG directory is ignored
      {"", nullptr, nullptr, "/h", "/h/.config/tarvix"},
      {"", nullptr, nullptr, ".", home.empty() ? "" : home + "/.config/tarvix"},  // nor is a relative home
      {"", nullptr, nullptr, nullptr, home.empty() ? "" : home + "/.config/tarvix"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.want);
    const char* values[] = {row.tarvix, row.xdg, row.home};
    // A null value in a row unsets the variable; any other value overwrites it.
    for (size_t k = 0; k < 3; ++k) values[k] ? setenv(env[k].name, values[k], 1) : unsetenv(env[k].name);
    EXPECT_EQ(ConfigDirectory(row.command_line), fs::path(row.want));
  }
  for (const Env& e : env) e.had ? setenv(e.name, e.saved.c_str(), 1) : unsetenv(e.name);
}

}  // namespace
}  // namespace tvx
