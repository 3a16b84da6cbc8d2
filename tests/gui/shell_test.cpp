// The main window in the Qt front end: message boxes from script threads,
// the Named Script command and the recent list kept in KORVEL.INI, and
// leaving the program while runners run.
#include <QFileDialog>
#include <QLineEdit>

#include "host/config/shell_link.h"
#include "platform/message_box.h"
#include "tests/gui/gui_fixture.h"

namespace tvx::test {
namespace {

using SB = QMessageBox::StandardButton;

// Passes args[0] as the style, prints Box's answer as the script's only line, then waits so the
// answer can be read before the runner ends.
constexpr const char* kAsker =
    "function Box callin \"ExpMessageBox\"\n"
    "function Print callin \"ExpDebugOut\"\n"
    "function Dawdle callin \"ExpDawdle\"\n"
    "function Main(args)\n"
    "  Print(Box(\"Question\", \"Go on?\", args[0]))\n"
    "  Dawdle()\n";

// Only waits, so the runner stays alive until it is answered or aborted.
constexpr const char* kWaiter =
    "function Dawdle callin \"ExpDawdle\"\n"
    "function Main(args)\n"
    "  Dawdle()\n";

struct BoxCase {
  const char* name;
  const char* style;  // BITS, as the script passes it
  std::vector<SB> buttons;
  int key;         // pressed on the box, or 0
  SB click;        // clicked when no key is given
  // The text the script must print, which is Box's return value.
  const char* answer;
};

class ShellTest : public GuiTest {};

TEST_F(ShellTest, ScriptMessageBoxesAreWindowModalAndAnswerTheScript) {
  // A case with a key leaves click as NoButton. In the third case, Return presses the default
  // second button, No, and the script prints 7.
  const BoxCase kCases[] = {
      {"ok only", "0x0", {SB::Ok}, 0, SB::Ok, "1"},
      {"yes or no, question icon", "0x24", {SB::Yes, SB::No}, 0, SB::No, "7"},
      {"second button is the default", "0x103", {SB::Yes, SB::No, SB::Cancel}, Qt::Key_Return, SB::NoButton, "7"},
      {"escape cancels", "0x5", {SB::Retry, SB::Cancel}, Qt::Key_Escape, SB::NoButton, "2"},
      {"abort, retry, ignore", "0x2", {SB::Abort, SB::Retry, SB::Ignore}, 0, SB::Ignore, "5"},
  };
  for (const BoxCase& c : kCases) {
    SCOPED_TRACE(c.name);
    auto o = Run(Script("ASK.EXP", kAsker), {c.style});
    auto* box = WaitForShown<QMessageBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->windowTitle(), "Question");
    EXPECT_EQ(box->text(), "Go on?");
    std::vector<SB> buttons;
    // Both lists are sorted before the comparison, because QMessageBox may lay its buttons out in
    // an order other than the case's.
    for (QAbstractButton* b : box->buttons()) buttons.push_back(box->standardButton(b));
    std::sort(buttons.begin(), buttons.end());
    std::vector<SB> want = c.buttons;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(buttons, want);
    // The key is stored as an int and cast back to Qt::Key for the press.
    if (c.key) QTest::keyClick(box, Qt::Key(c.key));
    else box->button(c.click)->click();
    gui::RunnerView* v = ViewOf(o);
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return v->panel()->stdout_list()->Lines() == QStringList{c.answer}; }));
    ASSERT_TRUE(WaitUntil([&] { return v->panel()->button(1)->isEnabled(); }));
    v->panel()->button(1)->click();
    // Each case ends its runner before the next one starts, so WaitForShown finds that case's own
    // box.
    ASSERT_TRUE(Gone(o));
  }
}

TEST_F(ShellTest, ACompileErrorIsShownForTheRunnerThread) {
  auto o = Run(Script("BAD.EXP", "function Main(args)\n  x = (\n"));
  auto* box = WaitForShown<QMessageBox>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->windowTitle().startsWith("Script Error -- BAD.EXP")) << box->windowTitle().toStdString();
  // While the box is shown, the runner has not ended, because the runner thread waits for the
  // answer.
  EXPECT_FALSE(o->Get().ended);  // the runner thread waits for the answer
  box->button(SB::Ok)->click();
  // After OK the runner ends within 20 s, and its window stays 0, since none was made.
  ASSERT_TRUE(o->WaitFor([](const RunnerOutcome::State& s) { return s.ended; }, 20s));
  EXPECT_EQ(o->Get().window, 0u);
}

class RecentListTest : public GuiTest {
 protected:
  // The ini starts with one recent script in slot EXPT0.
  std::string IniText() const override { return "[Tarvix]\nEXPT0=/old/one.exp\n"; }
};

TEST_F(RecentListTest, NamedScriptRunsTheChosenFileAndExitKeepsTheList) {
  QAction* first = Frame().menu()->Action(shell::kCmdFirstRecentScript);
  ASSERT_NE(first, nullptr);
  // Recent entries are numbered with an & accelerator, starting at 1.
  EXPECT_EQ(first->text(), "&1 /old/one.exp");
  std::string path = Script("NAMED.EXP", "function Main(args)\n  TRUE\n");

  // Ctrl+N on the frame's area opens the Named Script dialog.
  QTest::keyClick(Frame().area(), Qt::Key_N, Qt::ControlModifier);
  auto* dialog = WaitForShown<QFileDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "Select a script to run");
  EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
  EXPECT_EQ(dialog->nameFilters(), QStringList{"Scripts (*.exp *.EXP)"});
  // Typed as a user types it, so that the dialog need not have read the folder.
  auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(name, nullptr);
  name->setText(QString::fromStdString(path));
  // Calling accept through the meta-object takes the typed name as the chosen file.
  QMetaObject::invokeMethod(dialog, "accept");

  // Paths keep their case: file names here are case-sensitive.
  const std::string& kept = path;
  ASSERT_TRUE(WaitUntil([&] {
    QAction* a = Frame().menu()->Action(shell::kCmdFirstRecentScript);
    return a && a->text().toStdString() == "&1 " + kept;
  })) << Frame().menu()->Action(shell::kCmdFirstRecentScript)->text().toStdString();
  // The new path takes the first place, and the old entry moves to the second.
  EXPECT_EQ(Frame().menu()->Action(shell::kCmdFirstRecentScript + 1)->text(), "&2 /old/one.exp");
  // NAMED.EXP returns at once. Waiting until no runner lives makes Exit leave without an abort
  // question.
  ASSERT_TRUE(WaitUntil([] { return RunnerLiveCount() == 0; }));

  Frame().menu()->Action(shell::kCmdExit)->trigger();
  ASSERT_TRUE(WaitUntil([&] { return ended_; }));
  std::string ini = IniFile();
  EXPECT_NE(ini.find("EXPT0=" + kept + "\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("EXPT1=/old/one.exp\n"), std::string::npos) << ini;
  // An empty EXPT7 line shows that unused slots are written too, up to EXPT7.
  EXPECT_NE(ini.find("EXPT7=\n"), std::string::npos) << ini;
}

// With a runner alive, Exit shows the abort question; No keeps both the program and the runner.
TEST_F(ShellTest, LeavingAsksEveryRunnerAndNoKeepsTheProgram) {
  auto o = Run(Script("W.EXP", kWaiter));
  ASSERT_NE(ViewOf(o), nullptr);
  Frame().menu()->Action(shell::kCmdExit)->trigger();
  auto* question = WaitForShown<gui::AbortDialogView>();
  ASSERT_NE(question, nullptr);
  question->no()->click();
  ASSERT_TRUE(WaitUntil([&] { return Frame().AbortViews().empty(); }));
  // A 100 ms grace shows that No ended neither the program nor the runner later.
  QTest::qWait(100);
  EXPECT_FALSE(ended_);
  EXPECT_FALSE(o->Get().ended);

  Frame().close();  // the frame's own close asks the same way
  question = WaitForShown<gui::AbortDialogView>();
  ASSERT_NE(question, nullptr);
  question->yes()->click();
  EXPECT_TRUE(Gone(o));
  EXPECT_TRUE(WaitUntil([&] { return ended_; }));
}

}  // namespace
}  // namespace tvx::test
