// The Setup dialog's procedure, run on the test's thread: what each button
// does to the widgets, where widget commands go, GInDialog while it is open,
// and saving and restoring sets through the front end's answer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/setup/set_choice.h"
#include "host/setup/setup_dialog.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/profile.h"
#include "platform/window.h"
#include "tarvix/dialog_template.h"

namespace tvx::setup {
namespace {

namespace fs = std::filesystem;
using plat::IDCANCEL;
using plat::IDOK;

// A widget of two controls that logs the dialog's calls and, once open,
// posts the clicks and commands of a script of user actions.
struct Widget {
  std::string tag = "V";
  std::string value = "created";
  std::vector<std::string> log;
  // Posted by Init, in this order.
  std::vector<std::pair<int, WORD>> actions;  // a button, or 1000 + an offset from its first id; a notification
  HWND dialog = 0;
  // GInDialog as Init saw it, checked against the dialog handle.
  HWND in_dialog_at_init = 0;
  std::string title_at_init;
  // Text of control 1, the OK button, while the dialog is open.
  std::string ok_text;
};

SetupEntry Entry(Widget* w) {
  SetupEntry e{};
  e.item.object = w;
  // Two controls: Create fills template items item and item+1 with identifiers id and id+1, side
  // by side in a 100 by 11 area.
  e.item.control_count = 2;
  e.item.Width = [](void*) { return 100; };
  e.item.Height = [](void*) { return 11; };
  e.item.Create = [](void*, void* t, uint32_t id, uint32_t item, int x, int y) {
    DialogSetWidget(t, int(item), int(id), 0x82, 0, x, y, 40, 8);
    DialogSetWidget(t, int(item + 1), int(id + 1), 0x81, WS_BORDER | WS_TABSTOP, x + 45, y, 50, 10);
  };
  e.item.Init = [](void* o, HWND d, uint32_t first) {
    auto* w = static_cast<Widget*>(o);
    w->log.push_back("Init " + std::to_string(first));
    w->dialog = d;
    w->in_dialog_at_init = GInDialog;
    w->title_at_init = plat::GetWindowTextString(d);
    w->ok_text = plat::GetWindowTextString(plat::GetDlgItem(d, 1));
    // The actions are posted, not sent, so the dialog handles them after its own setup, in script
    // order. Ids of 500 and up become WM_COMMAND for first + id − 1000, so kOwn − 2 reaches the
    // control two before this widget's first; lower ids are button clicks.
    for (auto [id, code] : w->actions)
      if (id >= 500)
        plat::PostMessage(d, WM_COMMAND, MAKEWPARAM(int(first) + id - 1000, code), 0);
      else
        plat::PostMessage(plat::GetDlgItem(d, id), BM_CLICK, 0, 0);
  };
  e.item.Show = [](void* o, HWND, uint32_t) { static_cast<Widget*>(o)->log.push_back("Show"); };
  e.item.ShowDefault = [](void* o, HWND, uint32_t) { static_cast<Widget*>(o)->log.push_back("ShowDefault"); };
  e.item.Read = [](void* o, HWND, uint32_t) {
    auto* w = static_cast<Widget*>(o);
    w->log.push_back("Read");
    // "read" shows whether Read ran.
    w->value = "read";
  };
  e.item.Focus = [](void* o, HWND, uint32_t) { static_cast<Widget*>(o)->log.push_back("Focus"); };
  e.item.Command = [](void* o, HWND, uint32_t, uint32_t offset, WPARAM wp) {
    // Logs the offset and notification code, so EN_KILLFOCUS appears as 512.
    static_cast<Widget*>(o)->log.push_back("Command " + std::to_string(offset) + " " + std::to_string(HIWORD(wp)));
    return 1;
  };
  e.item.Save = [](void* o, const char* file, const char* set) {
    auto* w = static_cast<Widget*>(o);
    w->log.push_back(std::string("Save ") + set);
    plat::WritePrivateProfileString(set, w->tag.c_str(), w->value.c_str(), file);
  };
  e.item.Restore = [](void* o, const char* file, const char* set) {
    auto* w = static_cast<Widget*>(o);
    w->log.push_back(std::string("Restore ") + set);
    // A key missing from the set gives "?".
    w->value = plat::LoadProfile(file).Value(set, w->tag).value_or("?");
  };
  e.tag = "V";
  return e;
}

enum : int { kOk = 1, kCancel = 2, kDefault = 8, kSave = 9, kRestore = 10 };
constexpr int kOwn = 1000;  // kOwn + k: the widget's control k

class SetupDialogRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tarvix-setupdlg-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Records each box as "caption: text" and answers OK, so no box waits for a user.
    plat::SetMessageBoxHandler([this](const plat::MessageBoxRequest& r) {
      boxes_.push_back(r.caption + ": " + r.text);
      return plat::IDOK;
    });
  }
  void TearDown() override {
    // Both handlers capture this fixture, so they are cleared before it is gone.
    SetSetChoiceHandler(nullptr);
    plat::SetMessageBoxHandler(nullptr);
    fs::remove_all(dir_);
  }
  // Every question is answered with the file and the set given.
  void AnswerSets(const std::string& set) {
    // Records title, OK text and filter joined by blanks, and answers every question with D.SET in
    // the test directory and the given set.
    SetSetChoiceHandler([this, set](const SetChoiceRequest& r) -> std::optional<SetChoice> {
      questions_.push_back(r.title + " " + r.ok_text + " " + r.filter);
      return SetChoice{(dir_ / "D.SET").string(), set};
    });
  }

  fs::path dir_;
  std::vector<std::string> boxes_;
  std::vector<std::string> questions_;
};

TEST_F(SetupDialogRun, ButtonsDriveTheWidgets) {
  struct Row {
    const char* name;
    std::vector<std::pair<int, WORD>> actions;
    int result;
    std::vector<std::string> log;  // after Init, Show and Focus
    const char* value;
  } rows[] = {
      {"ok reads", {{kOk, 0}}, IDOK, {"Read"}, "read"},
      {"cancel does not", {{kCancel, 0}}, IDCANCEL, {}, "created"},
      {"default shows the default", {{kDefault, 0}, {kOk, 0}}, IDOK, {"ShowDefault", "Read"}, "read"},
      {"commands go to the widget", {{kOwn + 1, EN_KILLFOCUS}, {kOwn, 0}, {kCancel, 0}}, IDCANCEL,
       {"Command 1 512", "Command 0 0"}, "created"},
      // A save that nobody answers reads nothing.
      {"save cancelled", {{kSave, 0}, {kCancel, 0}}, IDCANCEL, {}, "created"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Widget w;
    w.actions = r.actions;
    std::vector<SetupEntry> entries{Entry(&w)};
    // The result is the identifier of the button that closed the dialog.
    EXPECT_EQ(RunSetupDialog(entries, "Widgets"), r.result);
    // Every run starts with Init at first identifier 512, then Show and Focus.
    std::vector<std::string> log = {"Init 512", "Show", "Focus"};
    log.insert(log.end(), r.log.begin(), r.log.end());
    EXPECT_EQ(w.log, log);
    EXPECT_EQ(w.value, r.value);
    EXPECT_NE(w.dialog, 0u);
    EXPECT_EQ(w.in_dialog_at_init, w.dialog);
    EXPECT_EQ(w.title_at_init, "Widgets");
    EXPECT_EQ(w.ok_text, "&OK");
    // GInDialog is the dialog only while it is open; afterwards it is 0 and the window is
    // destroyed.
    EXPECT_EQ(GInDialog, 0u);
    EXPECT_FALSE(plat::IsWindow(w.dialog));
  }
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(SetupDialogRun, SaveReadsFirstAndACancelDoesNotUndoIt) {
  AnswerSets("Mine");
  Widget w;
  w.actions = {{kSave, 0}, {kCancel, 0}};
  std::vector<SetupEntry> entries{Entry(&w)};
  EXPECT_EQ(RunSetupDialog(entries, "Widgets"), IDCANCEL);
  // Read comes before Save, so the file holds what the controls showed; the later cancel leaves
  // both the file and "read" as they are.
  EXPECT_EQ(w.log, (std::vector<std::string>{"Init 512", "Show", "Focus", "Read", "Save Mine"}));
  EXPECT_EQ(w.value, "read");
  EXPECT_EQ(questions_, std::vector<std::string>{"Save Setup &Save Setup Files (*.set)"});
  plat::IniDocument doc = plat::LoadProfile(dir_ / "D.SET");
  // The index entry of a set holds an empty value.
  EXPECT_EQ(doc.Value("INDEX", "Mine"), "");
  EXPECT_EQ(doc.Value("Mine", "V"), "read");
}

TEST_F(SetupDialogRun, ASaveThatCannotHappenReadsNothing) {
  AnswerSets("Mine");
  Widget w;
  w.tag = "V=1";
  w.actions = {{kSave, 0}, {kCancel, 0}};
  SetupEntry e = Entry(&w);
  // Entry set the tag to "V"; pointing it at w.tag makes the refused tag the one checked.
  e.tag = w.tag.c_str();
  std::vector<SetupEntry> entries{e};
  EXPECT_EQ(RunSetupDialog(entries, "Widgets"), IDCANCEL);
  // The refusal comes before any Read: the value stays "created" and no file is made.
  EXPECT_EQ(w.value, "created");
  EXPECT_EQ(boxes_, std::vector<std::string>{"Setup Error: Tag \"V=1\" cannot be kept in a set file: a tag may not "
                                             "hold '=' or line breaks, nor begin with ';' or '[', nor begin or end "
                                             "with a blank."});
  EXPECT_FALSE(fs::exists(dir_ / "D.SET"));
}

TEST_F(SetupDialogRun, RestoreShowsTheSetOrSaysItIsMissing) {
  // The file is made by hand: an index entry and a section for set Kept.
  ASSERT_TRUE(plat::WritePrivateProfileString("INDEX", "Kept", "", (dir_ / "D.SET").c_str()));
  ASSERT_TRUE(plat::WritePrivateProfileString("Kept", "V", "from file", (dir_ / "D.SET").c_str()));
  struct Row {
    const char* set;
    std::vector<std::string> log;
    const char* value;
    std::vector<std::string> boxes;
  } rows[] = {
      {"kept", {"Restore kept", "Show"}, "from file", {}},
      {"Other", {}, "created", {"Setup Error: Set Other not found."}},
      {"", {}, "created", {"Error: Set name not specified"}},
      {"a=b", {}, "created",
       {"Setup Error: Set name \"a=b\" cannot be used: a set name may not hold brackets, '=' or line breaks, nor "
        "begin with ';'."}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.set);
    boxes_.clear();
    AnswerSets(r.set);
    Widget w;
    w.actions = {{kRestore, 0}, {kCancel, 0}};
    std::vector<SetupEntry> entries{Entry(&w)};
    EXPECT_EQ(RunSetupDialog(entries, "Widgets"), IDCANCEL);
    std::vector<std::string> log = {"Init 512", "Show", "Focus"};
    log.insert(log.end(), r.log.begin(), r.log.end());
    EXPECT_EQ(w.log, log);
    EXPECT_EQ(w.value, r.value);
    EXPECT_EQ(boxes_, r.boxes);
  }
}

TEST_F(SetupDialogRun, CommandsGoToTheWidgetThatOwnsTheControl) {
  Widget a, b;
  // kOwn − 2 from b's first identifier 514 lands on 512, a's first control; kOwn + 1 is 515, b's
  // own offset 1.
  b.actions = {{kOwn - 2, EN_KILLFOCUS}, {kOwn + 1, EN_KILLFOCUS}, {kCancel, 0}};
  std::vector<SetupEntry> entries{Entry(&a), Entry(&b)};
  EXPECT_EQ(RunSetupDialog(entries, "Two"), IDCANCEL);
  // b's Init posts relative to its own first identifier, 514: 512 is a's.
  EXPECT_EQ(a.log, (std::vector<std::string>{"Init 512", "Show", "Focus", "Command 0 512"}));
  // Only the first widget gets Focus.
  EXPECT_EQ(b.log, (std::vector<std::string>{"Init 514", "Show", "Command 1 512"}));
}

TEST_F(SetupDialogRun, ADialogNoTemplateHoldsIsNotMade) {
  Widget w;
  SetupEntry e = Entry(&w);
  // A height no template can hold makes RunSetupDialog return −1 before any callback runs.
  e.item.Height = [](void*) { return 40000; };
  std::vector<SetupEntry> entries{e};
  EXPECT_EQ(RunSetupDialog(entries, "Tall"), -1);
  EXPECT_TRUE(w.log.empty());
}

TEST(SetChoiceAnswer, FileThenSetName) {
  struct Row {
    const char* text;
    std::optional<std::pair<std::string, std::string>> choice;
  } rows[] = {
      {"IVT.SET|Fast", {{"IVT.SET", "Fast"}}},
      {"dir|with|bars.set|Fast", {{"dir|with|bars.set", "Fast"}}},
      {"IVT.SET|", {{"IVT.SET", ""}}},  // the dialog then says the name is missing
      {"|Fast", std::nullopt},
      {"IVT.SET", std::nullopt},
      {"", std::nullopt},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    // The answer splits at its last '|': a file part is required, while an empty set name is
    // accepted and left for the dialog to refuse.
    std::optional<SetChoice> c = ParseSetChoiceAnswer(r.text);
    ASSERT_EQ(c.has_value(), r.choice.has_value());
    if (c) EXPECT_EQ(std::make_pair(c->file, c->set), *r.choice);
  }
}

}  // namespace
}  // namespace tvx::setup
