// The console's command line: what it accepts and what it refuses.
#include <gtest/gtest.h>

#include "host/console/console_options.h"
#include "platform/message_box.h"

namespace tvx {

// Lets gtest print a KeyPress in failure messages, since gtest finds a PrintTo overload in the
// value's own namespace. It prints the key, then "@start" or "@wait:" with the window number, then
// the delay's raw count with the suffix ns; {2, kStart, 1, 3s} prints as "F2@start+" followed by
// that count and "ns".
void PrintTo(const KeyPress& p, std::ostream* os) {
  *os << "F" << p.key << (p.after == KeyPress::After::kStart ? "@start" : "@wait:" + std::to_string(p.nth)) << "+"
      << p.delay.count() << "ns";
}

namespace {

using namespace std::chrono_literals;
using After = KeyPress::After;

// Puts the program name in front as argv[0], the way a real command line has it. When the caller
// wants no error text, a scratch string is passed, so the parser always gets somewhere to write
// one.
std::optional<ConsoleOptions> Parse(std::vector<const char*> argv, std::string* error = nullptr) {
  std::string ignored;
  argv.insert(argv.begin(), "tarvix");
  return ParseConsoleOptions(int(argv.size()), argv.data(), error ? error : &ignored);
}

// Joins the arguments, each followed by a space, to label a case. An empty command line gives an
// empty label.
std::string Trace(const std::vector<const char*>& argv) {
  std::string trace;
  for (const char* a : argv) trace += std::string(a) + " ";
  return trace;
}

// Options count only before the script, which is the first argument that is not an option. The key
// letter may be lower case ("f1"), and every argument after the script goes to args unparsed, even
// ones that look like options.
TEST(ConsoleOptionsTest, AcceptsTheDrivingOptionsBeforeTheScript) {
  auto o = Parse({"run", "--clock=50", "--press=F2@3s", "--press=f1@500ms", "--answer=Abort Experiment=yes",
                  "--answer=Question=No", "--show-status", "--print-to=/tmp/p.txt", "--save-curves=/tmp/pics",
                  "--config-dir=/tmp/cfg", "S.EXP", "--press=F3@1s", "-7"});
  ASSERT_TRUE(o);
  EXPECT_FALSE(o->test_only);
  EXPECT_EQ(o->clock_factor, 50);
  // As given: the driver orders them by when they fall due.
  EXPECT_EQ(o->presses, (std::vector<KeyPress>{{2, After::kStart, 1, 3s}, {1, After::kStart, 1, 500ms}}));
  // "yes" and "No" both map to their buttons, so button names are matched without regard to case.
  ASSERT_EQ(o->answers.size(), 2u);
  EXPECT_EQ(o->answers[0].caption, "Abort Experiment");
  EXPECT_EQ(o->answers[0].button, plat::IDYES);
  EXPECT_EQ(o->answers[1].button, plat::IDNO);
  EXPECT_TRUE(o->show_status);
  EXPECT_EQ(o->print_to, "/tmp/p.txt");
  EXPECT_EQ(o->save_curves, "/tmp/pics");
  EXPECT_EQ(o->config_dir, "/tmp/cfg");
  EXPECT_EQ(o->script, "S.EXP");
  // After the script everything is the script's.
  EXPECT_EQ(o->args, (std::vector<std::string>{"--press=F3@1s", "-7"}));
}

// Valid press forms. A time is digits with an optional point, and digits may be missing on one
// side: ".5s" is 500ms and "2.s" is 2s. The unit is s or ms, and 1000000000s is the largest
// accepted. "wait" may be in any case, ":n" picks the nth wait window (1 if left out), and
// "+delay" takes the same time form.
TEST(ConsoleOptionsTest, PressesFollowATimeOrAWaitWindow) {
  struct Case {
    const char* option;
    KeyPress want;
  };
  const Case cases[] = {
      {"--press=F4@1.5s", {4, After::kStart, 1, 1500ms}},
      {"--press=F3@0ms", {3, After::kStart, 1, 0ms}},
      {"--press=F1@.5s", {1, After::kStart, 1, 500ms}},
      {"--press=F1@2.s", {1, After::kStart, 1, 2s}},
      {"--press=F2@1000000000s", {2, After::kStart, 1, 1'000'000'000s}},
      {"--press=F2@wait", {2, After::kWaitWindow, 1, 0ms}},
      {"--press=f2@WAIT", {2, After::kWaitWindow, 1, 0ms}},
      {"--press=F1@wait:3", {1, After::kWaitWindow, 3, 0ms}},
      {"--press=F2@wait+250ms", {2, After::kWaitWindow, 1, 250ms}},
      {"--press=F4@wait:12+1.5s", {4, After::kWaitWindow, 12, 1500ms}},
      {"--press=F2@wait:1+0s", {2, After::kWaitWindow, 1, 0ms}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    auto o = Parse({"run", c.option, "S.EXP"});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->presses, std::vector<KeyPress>{c.want});
  }
}

// The caption ends at the last '=', so "a=b=Cancel" gives caption "a=b" and button Cancel. "--"
// makes the next argument the script even though it starts with dashes.
TEST(ConsoleOptionsTest, AnswersTakeTheLastEqualsAndDashDashEndsTheOptions) {
  auto o = Parse({"run", "--answer=a=b=Cancel", "--", "--odd.exp"});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->answers[0].caption, "a=b");
  EXPECT_EQ(o->answers[0].button, plat::IDCANCEL);
  EXPECT_EQ(o->script, "--odd.exp");
}

// Refused: an empty line, an unknown verb, a missing script, a clock of zero or a word, keys
// outside F1–F4, times with no unit, with a sign, a space, an exponent, two points or no digits,
// or over 1000000000s. Also refused: wait indexes that are empty, zero, signed, trailing text or
// too large, and delays with no unit or in the wrong place.
TEST(ConsoleOptionsTest, RefusesWhatItDoesNotKnow) {
  const std::vector<std::vector<const char*>> cases = {
      {},
      {"debug", "S.EXP"},
      {"run"},
      {"run", "--clock=0", "S.EXP"},
      {"run", "--clock=fast", "S.EXP"},
      {"run", "--press=F5@1s", "S.EXP"},
      {"run", "--press=F0@1s", "S.EXP"},
      {"run", "--press=G1@1s", "S.EXP"},
      {"run", "--press=F1@1", "S.EXP"},
      {"run", "--press=F1@-1s", "S.EXP"},
      {"run", "--press=F1@+1s", "S.EXP"},
      {"run", "--press=F1@ 1s", "S.EXP"},
      {"run", "--press=F1@1e3ms", "S.EXP"},
      {"run", "--press=F1@1.2.3s", "S.EXP"},
      {"run", "--press=F1@.s", "S.EXP"},
      {"run", "--press=F1@1000000001s", "S.EXP"},
      {"run", "--press=F1", "S.EXP"},
      {"run", "--press=F1@", "S.EXP"},
      {"run", "--press=F2@waiting", "S.EXP"},
      {"run", "--press=F2@wait:", "S.EXP"},
      {"run", "--press=F2@wait:0", "S.EXP"},
      {"run", "--press=F2@wait:-1", "S.EXP"},
      {"run", "--press=F2@wait:+2", "S.EXP"},
      {"run", "--press=F2@wait:2x", "S.EXP"},
      {"run", "--press=F2@wait:99999999999", "S.EXP"},
      {"run", "--press=F2@wait+", "S.EXP"},
      {"run", "--press=F2@wait+1", "S.EXP"},
      {"run", "--press=F2@wait+1s:2", "S.EXP"},
      {"run", "--press=F2@wait+-1s", "S.EXP"},
      {"run", "--press=F2@wait2", "S.EXP"},
      {"run", "--answer=Box=", "S.EXP"},
      {"run", "--dialog=Box", "S.EXP"},
      {"run", "--dialog=:F=1", "S.EXP"},
      {"run", "--dialog=Box:=1", "S.EXP"},
      {"run", "--dialog=Box:F", "S.EXP"},
      {"run", "--answer==Yes", "S.EXP"},
      {"run", "--verbose", "S.EXP"},
      {"run", "--save-curves=", "S.EXP"},
      {"run", "--save-curves", "S.EXP"},
      {"test", "S.EXP", "extra"},
  };
  // Each refusal must also leave a message in error, not just return nothing.
  for (const auto& argv : cases) {
    SCOPED_TRACE(Trace(argv));
    std::string error;
    EXPECT_FALSE(Parse(argv, &error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace tvx
