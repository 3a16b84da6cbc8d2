// The recent list as KORVEL.INI keeps it: read at start, written at exit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/shell/recent_list.h"
#include "host/config/settings.h"
#include "platform/profile.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;

class RecentListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tarvix-recent-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    // The profile directory does not exist yet, so Save must create it; Ini creates it when a test
    // needs a file there first.
    plat::SetProfileDirectory(dir_ / "not-yet");
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Ini(const std::string& text) {
    fs::create_directories(dir_ / "not-yet");
    std::ofstream(dir_ / "not-yet" / "KORVEL.INI") << text;
  }
  std::string IniText() {
    std::ifstream in(dir_ / "not-yet" / "KORVEL.INI");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_;
};

// Only EXPT0 to EXPT7 are read: EXPT8 is ignored. Empty values and paths longer than kMaxPath are
// skipped, and the kept entries close up, leaving three. MenuText numbers them from 1 and returns
// an empty string past the end.
TEST_F(RecentListTest, LoadKeepsPathsUpToTheLimitAndSkipsEmptyOrLongerOnes) {
  std::string at_limit = "/" + std::string(RecentList::kMaxPath - 1, 'a');
  std::string past_limit = at_limit + "b";
  Ini("[Tarvix]\nEXPT0=/one.exp\nEXPT1=\nEXPT2=" + past_limit + "\nEXPT3=" + at_limit + "\nEXPT7=/eight.exp\nEXPT8=/nine.exp\n");
  RecentList list;
  list.Load("EXPT");
  EXPECT_EQ(list.entries(), (std::vector<std::string>{"/one.exp", at_limit, "/eight.exp"}));
  EXPECT_EQ(list.MenuText(0), "&1 /one.exp");
  EXPECT_EQ(list.MenuText(2), "&3 /eight.exp");
  EXPECT_EQ(list.MenuText(3), "");
}

// The newest entry is first and the list holds eight, so S0 falls off. Adding S3 again moves it to
// the top without a duplicate. A later one-entry save must still write every key, since reading
// back finds only /only.exp.
TEST_F(RecentListTest, SaveWritesAllEightKeysAndMakesTheDirectory) {
  RecentList list;
  for (int k = 0; k < 9; ++k) list.Add("/S" + std::to_string(k) + ".EXP");
  list.Add("/S3.EXP");
  ASSERT_TRUE(list.Save("EXPT"));
  EXPECT_EQ(IniText(),
            "[Tarvix]\nEXPT0=/S3.EXP\nEXPT1=/S8.EXP\nEXPT2=/S7.EXP\nEXPT3=/S6.EXP\nEXPT4=/S5.EXP\n"
            "EXPT5=/S4.EXP\nEXPT6=/S2.EXP\nEXPT7=/S1.EXP\n");
  RecentList shorter;
  shorter.Add("/only.exp");
  ASSERT_TRUE(shorter.Save("EXPT"));
  RecentList read;
  read.Load("EXPT");
  EXPECT_EQ(read.entries(), std::vector<std::string>{"/only.exp"});
}

// File names are case-sensitive here: two spellings are two files.
TEST_F(RecentListTest, AddKeepsTheCaseAndMovesAnExactMatchToTheTop) {
  struct Case {
    const char* name;
    std::vector<std::string> added;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"the same script twice", {"/a/Run.exp", "/b.exp", "/a/Run.exp"}, {"/a/Run.exp", "/b.exp"}},
      {"case differs", {"/a/run.exp", "/a/Run.exp"}, {"/a/Run.exp", "/a/run.exp"}},
      {"over-long and empty are ignored", {"/x.exp", "", "/" + std::string(RecentList::kMaxPath, 'y')}, {"/x.exp"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecentList list;
    for (const std::string& p : c.added) list.Add(p);
    EXPECT_EQ(list.entries(), c.expected);
  }
}

TEST_F(RecentListTest, CommandsNameTheirEntriesAndPackageItems) {
  Ini("[Tarvix]\nANAL0=/d/One.DTA\nANAL1=/d/two.dta\nPACKAGE0=Cor\n[Cor]\nANAL0=Tafel,/p/tafel.dta\n");
  // Recent entries get commands from 308 and package items from 768, as PathOf shows: 310 and 769
  // lie beyond the two entries and the one item.
  RecentList anal("ANAL", 308, 768);
  anal.Load(plat::LoadProfile(plat::ProfilePath(GszProfile)));
  EXPECT_EQ(anal.MenuText(0), "&1 /d/One.DTA");
  EXPECT_EQ(anal.PathOf(308), "/d/One.DTA");
  EXPECT_EQ(anal.PathOf(309), "/d/two.dta");
  EXPECT_EQ(anal.PathOf(310), std::nullopt);
  EXPECT_EQ(anal.PathOf(768), "/p/tafel.dta");
  EXPECT_EQ(anal.PathOf(769), std::nullopt);
  plat::IniDocument out;
  anal.Write(out);
  EXPECT_EQ(out.Value("Tarvix", "ANAL0"), "/d/One.DTA");
  // The unused keys read back as empty.
  EXPECT_EQ(out.Value("Tarvix", "ANAL7"), "");
}

}  // namespace
}  // namespace tvx
