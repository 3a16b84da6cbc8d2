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

TEST_F(RecentListTest, SaveWritesAllEightKeysAndMakesTheDirectory) {
  RecentList list;
  for (int k = 0; k < 9; ++k) list.Add("/S" + std::to_string(k) + ".EXP");
  list.Add("/s3.exp");
  ASSERT_TRUE(list.Save("EXPT"));
  EXPECT_EQ(IniText(),
            "[Tarvix]\nEXPT0=/s3.exp\nEXPT1=/s8.exp\nEXPT2=/s7.exp\nEXPT3=/s6.exp\nEXPT4=/s5.exp\n"
            "EXPT5=/s4.exp\nEXPT6=/s2.exp\nEXPT7=/s1.exp\n");
  RecentList shorter;
  shorter.Add("/only.exp");
  ASSERT_TRUE(shorter.Save("EXPT"));
  RecentList read;
  read.Load("EXPT");
  EXPECT_EQ(read.entries(), std::vector<std::string>{"/only.exp"});
}

}  // namespace
}  // namespace tvx
