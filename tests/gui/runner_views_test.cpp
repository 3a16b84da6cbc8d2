// Runner windows in the Qt front end: what their views show of the models,
// and the user's clicks, keys and answers reaching the runners.
#include <future>

#include "host/runner/runner_window.h"
#include "host/shell/main_menu.h"
#include "host/config/shell_link.h"
#include "platform/combo_box.h"
#include "platform/wall_clock.h"
#include "platform/window.h"
#include "tarvix/runner_window.h"
#include "tests/gui/gui_fixture.h"

namespace tvx::test {
namespace {

// Shows lines, status texts and a headline, then waits for F2 twice.
constexpr const char* kShowAndWait =
    "function Print callin \"ExpDebugOut\"\n"
    "function Notify callin \"ExpNotify\"\n"
    "function Notify2 callin \"ExpNotify2\"\n"
    "function Headline callin \"ExpHeadline\"\n"
    "function Dawdle callin \"ExpDawdle\"\n"
    "function Main(args)\n"
    "  Print(\"first line\")\n"
    "  Print(\"second line \", args[0])\n"
    "  Print(\"5 \xB5" "A\")\n"
    "  Notify(\"Measuring\")\n"
    "  Notify2(\"Cell 1\")\n"
    "  Headline(\"Potential sweep\")\n"
    "  Dawdle()\n"
    "  Print(\"after F2\")\n"
    "  Dawdle()\n";

// Prints one line, then waits once in Dawdle. A single click on button 1 (F2) lets Main return, so
// the runner ends.
constexpr const char* kWaiter =
    "function Print callin \"ExpDebugOut\"\n"
    "function Dawdle callin \"ExpDawdle\"\n"
    "function Main(args)\n"
    "  Print(\"waiting\")\n"
    "  Dawdle()\n";

// Button indices start at 0: 0 is F1, 1 is F2, as the labels checked in the first test show.
QStringList Lines(gui::RunnerView* v) { return v->panel()->stdout_list()->Lines(); }
bool Enabled(gui::RunnerView* v, int b) { return v->panel()->button(b)->isEnabled(); }
QString ButtonText(gui::RunnerView* v, int b) { return v->panel()->button(b)->text(); }

// False both when the frame's menu has no action for the command and when that action is disabled.
bool MenuEnabled(gui::MainFrame& f, WORD command) {
  QAction* a = f.menu()->Action(command);
  return a && a->isEnabled();
}

class RunnerViewsTest : public GuiTest {};

TEST_F(RunnerViewsTest, ViewsShowTheirRunnersAndTheUserEndsThem) {
  auto a = Run(Script("A.EXP", kShowAndWait), {"42"});
  gui::RunnerView* va = ViewOf(a);
  ASSERT_NE(va, nullptr);
  // The headline is set just before the first Dawdle, so waiting for it and for an enabled F2
  // means the earlier Print and Notify calls have all reached the view.
  ASSERT_TRUE(WaitUntil([&] { return Enabled(va, 1) && va->panel()->headline()->text() == "Potential sweep"; }));
  // Script text is Latin-1: \xB5 is the micro sign.
  EXPECT_EQ(Lines(va), (QStringList{"first line", "second line 42", QString::fromUtf8("5 \u00B5A")}));
  EXPECT_EQ(Frame().windowTitle(), "Korvel Instruments Tarvix");
  // The runner window title is the script name followed by " - ", with nothing after it here.
  EXPECT_EQ(va->windowTitle(), "A.EXP - ");
  // While the script waits, only F1 and F2 carry a text and are enabled; F3 and F4 show just their
  // key label and stay off.
  for (auto [b, text, enabled] : {std::tuple{0, "F&1-ABORT", true}, {1, "F&2-Skip", true}, {2, "F&3-", false},
                                  {3, "F&4-", false}}) {
    SCOPED_TRACE(b);
    EXPECT_EQ(ButtonText(va, b), text);
    EXPECT_EQ(Enabled(va, b), enabled);
  }
  gui::StatusBarView* status = va->panel()->status();
  // Notify fills part 0 and Notify2 fills part 4. Parts 1 to 3 hold overload icons and stay empty
  // until an overload is reported.
  ASSERT_EQ(status->PartCount(), 5);
  EXPECT_EQ(status->PartText(0), "Measuring");
  EXPECT_EQ(status->PartText(4), "Cell 1");
  for (int part = 1; part <= 3; ++part) EXPECT_EQ(status->PartIcon(part), 0);
  // The selector starts on ACTIVE. Choosing STDOUT is tested in
  // SelectorChoicesAndF5ReachTheRunner.
  QComboBox* selector = va->panel()->selector();
  ASSERT_EQ(selector->count(), 2);
  EXPECT_EQ(selector->itemText(0), "ACTIVE");
  EXPECT_EQ(selector->itemText(1), "STDOUT");
  EXPECT_EQ(selector->currentIndex(), 0);
  // With a runner window open, Close and the Window menu are on; the end of this test checks that
  // both turn off once the last runner is gone.
  EXPECT_TRUE(MenuEnabled(Frame(), shell::kCmdClose));
  EXPECT_TRUE(Frame().menu()->Menu(kMenuWindow)->isEnabled());

  auto b = Run(Script("B.EXP", kWaiter));
  gui::RunnerView* vb = ViewOf(b);
  ASSERT_NE(vb, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return Enabled(vb, 1) && Lines(vb) == QStringList{"waiting"}; }));
  // Overloads 1 and 4 as a curve's cook thread reports them.
  auto overload = std::async(std::launch::async, [w = a->Get().window] {
    return RunnerSetStatusOverload(w, [](void*, uint32_t, int which) { return which != 2 ? 1 : 0; }, nullptr, 0);
  });
  // The icon is awaited while WaitUntil keeps the event loop running; the async result is read
  // only after that.
  ASSERT_TRUE(WaitUntil([&] { return status->PartIcon(3) != 0; }));
  EXPECT_EQ(overload.get(), 1);
  EXPECT_EQ(status->PartIcon(1), runner::kOverloadIcons[0]);
  EXPECT_EQ(status->PartIcon(2), 0);
  EXPECT_EQ(status->PartIcon(3), runner::kOverloadIcons[2]);
  // Tile must place the two runner views side by side with no overlap.
  Frame().menu()->Action(shell::kCmdTile)->trigger();
  EXPECT_FALSE(va->geometry().intersects(vb->geometry()));
  // A short wait lets the tiled layout paint before the frame is grabbed and saved to
  // TVX_GUI_SCREENSHOT.
  QTest::qWait(50);
  EXPECT_TRUE(Frame().grab().save(TVX_GUI_SCREENSHOT));

  // F2 through the button: the first wait ends, the second begins.
  va->panel()->button(1)->click();
  // "after F2" together with F2 enabled again means the script reached its second Dawdle; the
  // second click then lets Main return, and runner A goes away.
  ASSERT_TRUE(WaitUntil([&] { return Lines(va).contains("after F2") && Enabled(va, 1); }));
  va->panel()->button(1)->click();
  EXPECT_TRUE(Gone(a));

  // F1 in the other runner asks; Yes aborts it.
  ASSERT_TRUE(WaitUntil([&] { return ActiveChild() == b->Get().window && MainMenuSnapshot().accelerators; }));
  // F1 does not abort at once: it opens a window-modal question naming the script.
  QTest::keyClick(vb->panel()->stdout_list(), Qt::Key_F1);
  auto* question = WaitForShown<gui::AbortDialogView>();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->windowTitle(), "Abort Experiment");
  EXPECT_EQ(question->windowModality(), Qt::WindowModal);
  QStringList texts;
  // The labels come in order: the question with B's title "B.EXP - " in it, then the warning.
  for (QLabel* l : question->findChildren<QLabel*>()) texts << l->text();
  EXPECT_EQ(texts, (QStringList{"Quit experiment B.EXP - ?", "Warning! Data may be lost!"}));
  question->yes()->click();
  EXPECT_TRUE(Gone(b));
  EXPECT_TRUE(WaitUntil([&] { return Frame().AbortViews().empty(); }));
  // An abort leaves the runner's final result as a boolean false.
  EXPECT_EQ(b->Get().final_result.type, EV_BOOL);
  EXPECT_EQ(b->Get().final_result.p.u, 0u);
  // Once the last runner is gone, Close and the Window menu turn off.
  EXPECT_TRUE(WaitUntil([&] { return !MenuEnabled(Frame(), shell::kCmdClose); }));
  EXPECT_FALSE(Frame().menu()->Menu(kMenuWindow)->isEnabled());
}

// The ini's [Tarvix] keys replace the abort dialog's title, question and statement; %s in the
// question takes the window title.
class ConfiguredQuestionTest : public GuiTest {
 protected:
  std::string IniText() const override {
    return "[Tarvix]\nAbortTitle=Stop the run\nAbortQuestion=Stop %s now?\nAbortStatement=Nothing is saved.\n";
  }
};

TEST_F(ConfiguredQuestionTest, NoToTheAbortQuestionLeavesTheScriptRunning) {
  auto o = Run(Script("W.EXP", kWaiter));
  gui::RunnerView* v = ViewOf(o);
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return Enabled(v, 1); }));
  v->close();  // the title bar's close button asks as F1 does
  auto* question = WaitForShown<gui::AbortDialogView>();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->windowTitle(), "Stop the run");
  QStringList texts;
  for (QLabel* l : question->findChildren<QLabel*>()) texts << l->text();
  // %s is replaced by "W.EXP - ", so two spaces stand before "now?".
  EXPECT_EQ(texts, (QStringList{"Stop W.EXP -  now?", "Nothing is saved."}));
  question->no()->click();
  ASSERT_TRUE(WaitUntil([&] { return Frame().AbortViews().empty(); }));
  // A 100 ms grace shows that No did not end the runner later, and that the same view still
  // belongs to its window.
  QTest::qWait(100);
  EXPECT_FALSE(o->Get().ended);
  EXPECT_EQ(Frame().RunnerViewOf(o->Get().window), v);
  v->panel()->button(1)->click();
  EXPECT_TRUE(Gone(o));
}

TEST_F(RunnerViewsTest, SelectorChoicesAndF5ReachTheRunner) {
  auto o = Run(Script("W.EXP", kWaiter));
  gui::RunnerView* v = ViewOf(o);
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return Enabled(v, 1) && ActiveChild() == o->Get().window; }));
  QComboBox* selector = v->panel()->selector();
  // Focus goes only to a widget of the active window, and the splash panel
  // may have taken and dropped the activation meanwhile.
  Frame().activateWindow();
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &Frame(); }));
  // F5 pressed in the output list moves the focus to the selector.
  QTest::keyClick(v->panel()->stdout_list(), Qt::Key_F5);
  EXPECT_TRUE(WaitUntil([&] { return selector->hasFocus() || QApplication::focusWidget() == selector; }));
  // Choosing STDOUT shows the same list: the model's selection follows.
  emit selector->activated(1);
  HWND model_selector = plat::GetDlgItem(o->Get().window, runner::kSelectorId);
  EXPECT_TRUE(WaitUntil([&] { return plat::ComboBoxSnapshot(model_selector)->selection == 1; }));
  EXPECT_TRUE(WaitUntil([&] { return selector->currentIndex() == 1; }));
  EXPECT_TRUE(v->panel()->stdout_list()->isVisible());
  v->panel()->button(1)->click();
  EXPECT_TRUE(Gone(o));
}

// The script thread sleeps on a clock that stands still: only the abort
// wakes it. Meanwhile the windows work on.
TEST_F(RunnerViewsTest, ALongNativeCallLeavesTheWindowsWorking) {
  // The clock never advances, so Sleepms(60000) does not return on its own during the test.
  constexpr const char* kSleeper =
      "function Print callin \"ExpDebugOut\"\n"
      "function Sleepms callin \"ExpSleepms\"\n"
      "function Main(args)\n"
      "  Print(\"sleeping\")\n"
      "  Sleepms(60000)\n";
  auto sleeper = Run(Script("SLEEPER.EXP", kSleeper));
  gui::RunnerView* vs = ViewOf(sleeper);
  ASSERT_NE(vs, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return Lines(vs) == QStringList{"sleeping"}; }));
  auto waiter = Run(Script("W.EXP", kWaiter));
  gui::RunnerView* vw = ViewOf(waiter);
  ASSERT_NE(vw, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return Lines(vw) == QStringList{"waiting"} && Enabled(vw, 1); }));
  // The second runner still answers F2 while the first runner's thread sleeps.
  vw->panel()->button(1)->click();
  EXPECT_TRUE(Gone(waiter));
  // F1 through button 0; Yes on the question must wake the sleeping thread so that the runner
  // ends.
  vs->panel()->button(0)->click();
  auto* question = WaitForShown<gui::AbortDialogView>();
  ASSERT_NE(question, nullptr);
  question->yes()->click();
  EXPECT_TRUE(Gone(sleeper));
}

TEST_F(RunnerViewsTest, ACountdownShowsInTheStatusBarAsTheClockRuns) {
  constexpr const char* kSleeper =
      "function Sleep callin \"ExpSleep\"\n"
      "function Main(args)\n"
      "  Sleep(args[0])\n";
  // The argument is the wall-clock time 100 s ahead, so the first status text reads 100 seconds.
  auto o = Run(Script("S.EXP", kSleeper), {std::to_string(WallClockSeconds() + 100)});
  gui::RunnerView* v = ViewOf(o);
  ASSERT_NE(v, nullptr);
  gui::StatusBarView* status = v->panel()->status();
  ASSERT_TRUE(WaitUntil([&] { return status->PartText(0) == "Remaining:100 seconds..."; }));
  // Each 1 s advance of the test clock lowers the count by one: 99, 98, then 97.
  for (int k = 1; k <= 3; ++k) {
    clock_->Advance(1s);
    QString want = QString("Remaining:%1 seconds...").arg(100 - k);
    ASSERT_TRUE(WaitUntil([&] { return status->PartText(0) == want; })) << want.toStdString();
  }
  // F2 ends the sleep before its deadline, which lets the runner finish.
  ASSERT_TRUE(WaitUntil([&] { return Enabled(v, 1); }));
  v->panel()->button(1)->click();
  EXPECT_TRUE(Gone(o));
}

}  // namespace
}  // namespace tvx::test
