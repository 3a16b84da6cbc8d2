// The console's command line: what it accepts and what it refuses.
#include <gtest/gtest.h>

#include "host/console/console_options.h"
#include "platform/message_box.h"

namespace tvx {
namespace {

using namespace std::chrono_literals;

std::optional<ConsoleOptions> Parse(std::vector<const char*> argv, std::string* error = nullptr) {
  std::string ignored;
  argv.insert(argv.begin(), "tarvix");
  return ParseConsoleOptions(int(argv.size()), argv.data(), error ? error : &ignored);
}

TEST(ConsoleOptionsTest, AcceptsTheDrivingOptionsBeforeTheScript) {
  auto o = Parse({"run", "--clock=50", "--press=F2@3s", "--press=f1@500ms", "--answer=Abort Experiment=yes",
                  "--answer=Question=No", "--show-status", "--print-to=/tmp/p.txt", "--config-dir=/tmp/cfg", "S.EXP",
                  "--press=F3@1s", "-7"});
  ASSERT_TRUE(o);
  EXPECT_FALSE(o->test_only);
  EXPECT_EQ(o->clock_factor, 50);
  ASSERT_EQ(o->presses.size(), 2u);  // in time order
  EXPECT_EQ(o->presses[0].key, 1);
  EXPECT_EQ(o->presses[0].at, 500ms);
  EXPECT_EQ(o->presses[1].key, 2);
  EXPECT_EQ(o->presses[1].at, 3s);
  ASSERT_EQ(o->answers.size(), 2u);
  EXPECT_EQ(o->answers[0].caption, "Abort Experiment");
  EXPECT_EQ(o->answers[0].button, plat::IDYES);
  EXPECT_EQ(o->answers[1].button, plat::IDNO);
  EXPECT_TRUE(o->show_status);
  EXPECT_EQ(o->print_to, "/tmp/p.txt");
  EXPECT_EQ(o->config_dir, "/tmp/cfg");
  EXPECT_EQ(o->script, "S.EXP");
  // After the script everything is the script's.
  EXPECT_EQ(o->args, (std::vector<std::string>{"--press=F3@1s", "-7"}));
}

TEST(ConsoleOptionsTest, TimesTakeMillisecondsOrSecondsAndAnswersTheLastEquals) {
  auto o = Parse({"run", "--press=F4@1.5s", "--press=F3@0ms", "--answer=a=b=Cancel", "--", "--odd.exp"});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->presses[0].at, 0ms);
  EXPECT_EQ(o->presses[1].at, 1500ms);
  EXPECT_EQ(o->answers[0].caption, "a=b");
  EXPECT_EQ(o->answers[0].button, plat::IDCANCEL);
  EXPECT_EQ(o->script, "--odd.exp");
}

TEST(ConsoleOptionsTest, RefusesWhatItDoesNotKnow) {
  const std::vector<std::vector<const char*>> cases = {
      {},
      {"debug", "S.EXP"},
      {"run"},
      {"run", "--clock=0", "S.EXP"},
      {"run", "--clock=fast", "S.EXP"},
      {"run", "--press=F5@1s", "S.EXP"},
      {"run", "--press=F1@1", "S.EXP"},
      {"run", "--press=F1@-1s", "S.EXP"},
      {"run", "--press=F1", "S.EXP"},
      {"run", "--answer=Box=Maybe", "S.EXP"},
      {"run", "--answer==Yes", "S.EXP"},
      {"run", "--verbose", "S.EXP"},
      {"test", "S.EXP", "extra"},
  };
  for (const auto& argv : cases) {
    std::string trace;
    for (const char* a : argv) trace += std::string(a) + " ";
    SCOPED_TRACE(trace);
    std::string error;
    EXPECT_FALSE(Parse(argv, &error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace tvx
