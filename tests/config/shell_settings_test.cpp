// The settings the main window keeps in KORVEL.INI: read at start, written
// at exit in one rewrite and read back the same; the window's place scaled
// to another screen; the fonts' records; hostile values.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/config/log_font.h"
#include "host/config/settings.h"
#include "host/config/window_placement.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/registry.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;

// Unlike the Settings fixture, SetUp leaves the globals alone; Load restores the defaults itself.
// Load never clears boxes_, so boxes from several loads in one test add up unless the test clears
// them.
class ShellSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "tvx_shell_settings_XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    plat::SetMessageBoxHandler([this](const plat::MessageBoxRequest& r) {
      boxes_.push_back(r.caption + "\n" + r.text);
      return plat::DefaultAnswer(r.style);
    });
  }
  void TearDown() override {
    plat::SetMessageBoxHandler(nullptr);
    plat::SetProfileDirectory({});
    plat::SetRegistryFile({});
    SettingsDefaults();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void Load(const std::string& ini) {
    std::ofstream(dir_ / "KORVEL.INI") << ini;
    SettingsDefaults();
    SettingsLoad(dir_);
  }
  // Returns the whole file as it now is on disk, so tests can search the text that SettingsSave
  // wrote.
  std::string IniText() {
    std::ifstream in(dir_ / "KORVEL.INI");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_;
  std::vector<std::string> boxes_;
};

// A WindowPlacement holds the old screen's width and height, then left, top, right and bottom,
// then zoomed. The edges are first cut to the old screen, then scaled to the new one. For example,
// right 1200 is cut to 1024, and 1024 times 1280/1024 gives 1280. An empty rectangle is expected
// where the old screen is not positive or the window has no area.
TEST(WindowPlacement, IsScaledToTheScreenAndKeptOnIt) {
  struct Case {
    const char* name;
    WindowPlacement p;
    int screen_w, screen_h;
    ScreenRect expected;
  };
  const Case cases[] = {
      {"same screen", {1024, 768, 10, 20, 810, 620, false}, 1024, 768, {10, 20, 800, 600}},
      // right beyond the old screen is cut to its edge, then scaled
      {"right past the edge", {1024, 768, 0, 0, 1200, 768, false}, 1280, 1024, {0, 0, 1280, 1024}},
      {"left above the edge", {1024, 768, -50, -10, 512, 384, false}, 2048, 1536, {0, 0, 1024, 768}},
      {"half size screen", {2000, 1000, 1000, 500, 2000, 1000, false}, 1000, 500, {500, 250, 500, 250}},
      {"no old screen", {0, 0, 0, 0, 800, 600, true}, 1280, 1024, {}},
      {"negative old screen", {-1024, 768, 0, 0, 800, 600, true}, 1280, 1024, {}},
      {"empty window", {1024, 768, 500, 500, 400, 400, true}, 1280, 1024, {}},
      {"left past the old screen", {100, 100, INT_MAX, 0, INT_MAX, 100, false}, 1 << 30, 1 << 30, {}},
      {"huge values do not overflow", {1, 1, 0, 0, INT_MAX, INT_MAX, false}, INT_MAX, INT_MAX, {0, 0, INT_MAX, INT_MAX}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PlaceOnScreen(c.p, c.screen_w, c.screen_h), c.expected);
  }
  // The scaled right edge lands exactly on the new screen's edge: 0 + 1280.
  ScreenRect r = PlaceOnScreen({1024, 768, 0, 0, 1200, 768, false}, 1280, 1024);
  EXPECT_EQ(r.x + r.width, 1280);
}

TEST_F(ShellSettings, StartReadsTheKeysAndBadValuesKeepTheirDefaults) {
  struct Case {
    const char* ini;
    int restore, snap;
    WindowPlacement placement;
  };
  // The defaults are restore 1, snap 0, and a zero placement with zoomed true. SnapMode matches in
  // any case ("global" gives 2), and an unknown word gives 0. cx=99999999999999 is clamped to
  // INT_MAX. An empty zoomed keeps true.
  const Case cases[] = {
      {"", 1, 0, {0, 0, 0, 0, 0, 0, true}},
      {"[Tarvix]\nRestoreEditorState=0\nSnapMode=LOCAL\n", 0, 1, {0, 0, 0, 0, 0, 0, true}},
      {"[Tarvix]\nSnapMode=global\n[WINDOW]\ncx=1280\ncy=1024\nleft=5\ntop=6\nright=705\nbottom=506\nzoomed=0\n",
       1, 2, {1280, 1024, 5, 6, 705, 506, false}},
      {"[Tarvix]\nSnapMode=sideways\n[WINDOW]\ncx=99999999999999\nzoomed=\n", 1, 0, {INT_MAX, 0, 0, 0, 0, 0, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    Load(c.ini);
    EXPECT_EQ(GRestoreEditor, c.restore);
    EXPECT_EQ(GSnapMode, c.snap);
    WindowPlacement p = CurrentWindowPlacement();
    EXPECT_EQ(p.cx, c.placement.cx);
    EXPECT_EQ(p.cy, c.placement.cy);
    EXPECT_EQ(p.left, c.placement.left);
    EXPECT_EQ(p.right, c.placement.right);
    EXPECT_EQ(p.bottom, c.placement.bottom);
    EXPECT_EQ(p.zoomed, c.placement.zoomed);
    // Reading the placement from the file does not count as a front end reporting one.
    EXPECT_FALSE(WindowPlacementReported());
  }
}

TEST_F(ShellSettings, ANumberThatIsNoneKeepsItsDefaultAndSaysSo) {
  // Each value that is not a number gets one line in a single box, in file order, naming its key
  // and section. Weight=700 in the same section is still read.
  Load("[Tarvix]\nRestoreEditorState=yes\n[WINDOW]\ncx=1280\nzoomed=no\n[SETUP_FONT]\nHeight=big\nWeight=700\n");
  EXPECT_EQ(GRestoreEditor, 1);
  EXPECT_TRUE(CurrentWindowPlacement().zoomed);
  EXPECT_EQ(CurrentWindowPlacement().cx, 1280);
  EXPECT_EQ(SetupFont().height, 0);
  EXPECT_EQ(SetupFont().weight, 700);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0],
            "Configuration Error\n"
            "RestoreEditorState \"yes\" in [Tarvix] of KORVEL.INI is not a number; its default is used.\n"
            "zoomed \"no\" in [WINDOW] of KORVEL.INI is not a number; its default is used.\n"
            "Height \"big\" in [SETUP_FONT] of KORVEL.INI is not a number; its default is used.");
}

TEST_F(ShellSettings, FontRecordsReadTheirFieldsWithTheirDefaults) {
  Load("[EDITOR_FONT]\nHeight=-13\nWeight=700\nItalic=1\nFaceName=" + std::string(30, 'M') +
       "\n[SETUP_FONT]\nWidth=\nCharSet=0\n");
  LogFont editor = EditorFont();
  EXPECT_EQ(editor.height, -13);
  EXPECT_EQ(editor.weight, 700);
  EXPECT_EQ(editor.italic, 1);
  // A FaceName longer than LogFont::kFaceMax is cut to that length.
  EXPECT_EQ(editor.face, std::string(LogFont::kFaceMax, 'M'));
  LogFont setup = SetupFont();
  EXPECT_EQ(setup, LogFont{});
  EXPECT_EQ(setup.face, "0");
  // Without a front end the Setup dialogs get an estimate from the height.
  SetSetupFont(LogFont{.height = -16});
  EXPECT_EQ(SetupFontMetrics().text_height, 16);
  EXPECT_EQ(SetupFontMetrics().average_char_width, 7);
  // With base 20 by 9, dialog x 8 is 8*9/4 = 18 pixels and dialog y 8 is 8*20/8 = 20 pixels.
  SetSetupFontMetrics({20, 9});
  EXPECT_EQ(SetupFontMetrics().base_x(), 9);
  EXPECT_EQ(SetupFontMetrics().DialogXToPixels(8), 18);
  EXPECT_EQ(SetupFontMetrics().DialogYToPixels(8), 20);
  SetSetupFont(LogFont{.height = -20, .weight = 700});  // another font: measured anew
  EXPECT_EQ(SetupFontMetrics().text_height, 20);
  EXPECT_EQ(SetupFontMetrics().average_char_width, 9);
}

// The file holds keys this code does not manage: a comment, PACKAGE0, the [Pkg] section and
// [DEBUG]. Saving must keep them while it rewrites its own keys.
TEST_F(ShellSettings, ExitWritesEveryKeyInOneRewriteAndStartReadsItBack) {
  Load("; kept\n[Tarvix]\nLineFreq=50\nPACKAGE0=Pkg\n[Pkg]\nNAME=Mine\n[DEBUG]\nAutoRunSuppress=1\n");
  // This registry value is read by the SettingsLoad that follows, and SetDirectory then replaces
  // it with /data/y.
  plat::RegSetString("HKEY_CURRENT_USER\\Software\\Korvel Instruments\\Korvel Tarvix\\Paths", "DataDir", "/data/x");
  SettingsLoad(dir_);
  std::string scripts = (dir_ / "scripts/").string();
  SetDirectory(GszScriptDir, scripts.c_str());
  SetDirectory(GszSetsDir, "/sets/here");
  SetDirectory(GszDataDir, "/data/y");
  GTabStops = 6;
  GRestoreEditor = 0;
  GSnapMode = 2;
  SetWindowPlacement({1920, 1080, 10, 20, 1010, 720, false});
  SetEditorFont(LogFont{.height = -14, .weight = 400, .face = "Courier"});
  // The callback adds EXPT0 to the same document before it is written, so one rewrite carries both
  // the settings and the caller's key.
  ASSERT_TRUE(SettingsSave([](plat::IniDocument& ini) { ini.Set("Tarvix", "EXPT0", "/Mixed/Case.exp"); }));

  std::string text = IniText();
  // SetDirectory adds a trailing '/' ("SetsDir=/sets/here/"), and SnapMode 2 is written as the
  // word GLOBAL.
  for (const char* line : {"; kept\n", "LineFreq=50\n", "PACKAGE0=Pkg\n", "NAME=Mine\n", "AutoRunSuppress=1\n",
                           "SetsDir=/sets/here/\n", "TabStops=6\n", "RestoreEditorState=0\n", "SnapMode=GLOBAL\n",
                           "EXPT0=/Mixed/Case.exp\n", "[WINDOW]\n", "cx=1920\n", "right=1010\n", "zoomed=0\n",
                           "[EDITOR_FONT]\n", "Height=-14\n", "FaceName=Courier\n", "[SETUP_FONT]\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
  EXPECT_NE(text.find("ScriptDir=" + scripts + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find(std::string("SystemDir=") + GszSystemDir + "\n"), std::string::npos) << text;

  // Restores the defaults before reading again, so each value that matches must have come from the
  // saved file.
  SettingsDefaults();
  SettingsLoad(dir_);
  EXPECT_EQ(std::string(GszScriptDir), scripts);
  EXPECT_STREQ(GszSetsDir, "/sets/here/");
  EXPECT_STREQ(GszDataDir, "/data/y/");
  EXPECT_EQ(GTabStops, 6);
  EXPECT_EQ(GRestoreEditor, 0);
  EXPECT_EQ(GSnapMode, 2);
  EXPECT_EQ(CurrentWindowPlacement().right, 1010);
  EXPECT_FALSE(CurrentWindowPlacement().zoomed);
  EXPECT_EQ(EditorFont().face, "Courier");
  EXPECT_EQ(GrLineFreq, 50.0f);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(ShellSettings, AWindowPlaceIsWrittenOnlyWhenAFrontEndReportedOne) {
  Load("[WINDOW]\ncx=800\n");
  ASSERT_TRUE(SettingsSave());
  // With no front end report, the loaded [WINDOW] section is written back as it was, and no zoomed
  // key is added.
  EXPECT_NE(IniText().find("[WINDOW]\ncx=800\n"), std::string::npos) << IniText();
  EXPECT_EQ(IniText().find("zoomed"), std::string::npos) << IniText();
}

// Whatever bytes the file holds, start-up reads something and goes on.
TEST_F(ShellSettings, DamagedFilesGiveDefaultsAndNoCrash) {
  const std::string cases[] = {
      std::string("\0\0\0[Tarvix\0]\nTabStops=\xff\xfe\n", 25),
      "[WINDOW]\ncx=-2147483648\ncy=-1\nleft=2147483647\nright=-2147483647\n[EDITOR_FONT]\nHeight=-2147483648\n",
      "[Tarvix]\nSnapMode=\"LOCAL\n[[[[\n=\n==\n[SETUP_FONT]\nFaceName=\"\"\n",
      std::string(100000, '['),
  };
  for (const std::string& ini : cases) {
    Load(ini);  // what is wrong is said, in one box
    // A file with nothing wrong may give no box, so at most one is required rather than exactly
    // one.
    EXPECT_LE(boxes_.size(), 1u);
    boxes_.clear();
    EXPECT_GE(GTabStops, 1);
    EXPECT_LE(GTabStops, 8);
    // The result is not used; the call only has to finish on whatever placement was loaded.
    PlaceOnScreen(CurrentWindowPlacement(), 1280, 1024);
    EXPECT_GT(SetupFontMetrics().text_height, 0);
    EXPECT_GT(SetupFontMetrics().average_char_width, 0);
    EXPECT_TRUE(SettingsSave());
  }
}

// Writers in other processes lose nothing: each takes the lock beside the
// file for its read-change-write.
TEST_F(ShellSettings, ConcurrentWritersInSeveralProcessesLoseNoUpdate) {
  plat::SetProfileDirectory(dir_);
  constexpr int kWriters = 4, kKeys = 25;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      bool ok = true;
      for (int k = 0; k < kKeys; ++k) {
        std::string key = "W" + std::to_string(w) + "K" + std::to_string(k);
        // The write comes before "&& ok", so every key is still attempted after an earlier
        // failure.
        ok = plat::WritePrivateProfileString("Race", key.c_str(), "1", "KORVEL.INI") && ok;
      }
      // _exit ends the child without running atexit handlers, which avoids the GoogleTest shutdown
      // in the child process.
      _exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  plat::IniDocument ini = plat::LoadProfile(dir_ / "KORVEL.INI");
  auto keys = ini.KeyNames("Race");
  ASSERT_TRUE(keys.has_value());
  // 4 writers times 25 keys gives 100 distinct keys. A lost read-change-write would leave fewer.
  EXPECT_EQ(keys->size(), size_t(kWriters * kKeys));
  // The lock file is created beside KORVEL.INI and is still there after the writers finish.
  EXPECT_TRUE(fs::is_regular_file(dir_ / ".KORVEL.INI.lock"));
}

}  // namespace
}  // namespace tvx
