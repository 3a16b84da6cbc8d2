// The runner window as other threads see and drive it: its controls, the
// button bindings and labels, the status texts, the overload icons and the
// output windows. Each test keeps a script waiting in a dawdle window and
// calls the runner functions from the test's thread.
#include "host/runner/runner_window.h"
#include "host/shell/main_menu.h"
#include "host/config/shell_link.h"
#include "platform/button.h"
#include "platform/combo_box.h"
#include "platform/status_bar.h"
#include "tarvix/runner_window.h"
#include "tests/runner/runner_harness.h"

namespace tvx::test {
namespace {

// The script stays in a dawdle until aborted, keeping the runner alive while tests drive its
// window.
constexpr const char* kWaiter =
    "function Dawdle callin \"ExpDawdle\"\n"
    "function Main(args)\n"
    "  Dawdle()\n";

class WindowTest : public RunnerHarness {
 protected:
  // Returns once the dawdle window exists and F2 is enabled, so the runner has settled. The
  // outcome is kept in outcome_ for tests that end the runner.
  HWND StartWaiter(const char* name = "WAITER.EXP") {
    outcome_ = Start(Script(name, kWaiter));
    HWND w = WindowOf(outcome_);
    EXPECT_NE(WaitForWindow("VEX_RUNDAWDLE"), 0u);
    EXPECT_TRUE(WaitUntil([&] { return Info(Control(w, runner::kFirstButtonId + 1)).enabled; }));
    return w;
  }

  static HWND Control(HWND w, int id) { return plat::GetDlgItem(w, id); }
  // A missing window yields a default WindowInfo, so later checks fail instead of touching an
  // empty optional.
  static plat::WindowInfo Info(HWND w) { return plat::GetWindowInfo(w).value_or(plat::WindowInfo{}); }
  static std::string ButtonText(HWND w, int b) { return Info(Control(w, runner::kFirstButtonId + b)).text; }
  static plat::StatusBarState Status(HWND w) {
    return plat::StatusBarSnapshot(Control(w, runner::kStatusBarId)).value_or(plat::StatusBarState{});
  }
  static plat::ComboBoxState Selector(HWND w) {
    return plat::ComboBoxSnapshot(Control(w, runner::kSelectorId)).value_or(plat::ComboBoxState{});
  }

  std::shared_ptr<RunnerOutcome> outcome_;
};

TEST_F(WindowTest, ControlsSitInOneRowAboveTheOutputAndTheStatusBar) {
  HWND w = StartWaiter();
  ScreenFont f = RunnerScreenFont();
  // A control row is 14/8 of the font height, using integer division; for example, a height of 16
  // gives 28.
  int row = f.h * 14 / 8;
  for (int b = 0; b < 4; ++b) {
    SCOPED_TRACE(b);
    RECT r = Info(Control(w, runner::kFirstButtonId + b)).rect;
    // Each of the four buttons is ten character widths wide and placed side by side, so the
    // selector label starts at 40 widths.
    EXPECT_EQ(r.left, f.w * 10 * b);
    EXPECT_EQ(r.right - r.left, f.w * 10);
    EXPECT_EQ(r.bottom - r.top, row);
  }
  EXPECT_EQ(Info(Control(w, runner::kSelectorLabelId)).text, "F&5");
  EXPECT_EQ(Info(Control(w, runner::kSelectorLabelId)).rect.left, f.w * 40);
  EXPECT_EQ(Info(Control(w, runner::kHeadlineId)).rect.top, row);
  EXPECT_EQ(Info(Control(w, runner::kStdoutId)).rect.top, 2 * row);
  std::vector<int> edges;
  for (const auto& p : Status(w).parts) edges.push_back(p.right_edge);
  EXPECT_EQ(edges, (std::vector<int>{300, 354, 412, 478, -1}));
  auto sel = Selector(w);
  ASSERT_EQ(sel.items.size(), 2u);
  EXPECT_EQ(sel.items[0].text, "ACTIVE");
  // ACTIVE carries data -1 rather than a window; entries for curve windows carry their window as
  // data.
  EXPECT_EQ(sel.items[0].data, -1);
  EXPECT_EQ(sel.items[1].text, "STDOUT");
  EXPECT_EQ(sel.selection, 0);
  // The title is the script name, " - ", and a caption that is still empty.
  EXPECT_EQ(Info(w).text, "WAITER.EXP - ");
  EXPECT_TRUE(WaitUntil([&] { return ActiveChild() == w; })) << "the shell activates it in its own time";
}

TEST_F(WindowTest, ButtonsCarryTheirKeyAndTheLabelOfTheirCode) {
  // The INI file is written before the runner starts, so the labels are read from KORVEL.INI in
  // the scratch directory.
  Ini("[Tarvix]\nAbort=STOP\nSkip=Jump\nPoint=ABCDEFGHIJKL\n");
  HWND w = StartWaiter();
  EXPECT_EQ(ButtonText(w, 0), "F&1-STOP");
  EXPECT_EQ(ButtonText(w, 1), "F&2-Jump");
  // F3 has no binding, so its label is just "F&3-" and it is disabled.
  EXPECT_EQ(ButtonText(w, 2), "F&3-");
  EXPECT_FALSE(Info(Control(w, runner::kFirstButtonId + 2)).enabled);

  struct Case {
    HWND target;
    int code;
    const char* text;
    bool enabled;
  };
  const Case cases[] = {
      {w, RUNNER_POINT, "F&4-ABCDEFGHI", true},  // labels hold 9 characters
      {0, RUNNER_POINT, "F&4-ABCDEFGHI", false},  // no target: disabled, label kept
      {w, RUNNER_PAUSE, "F&4-Pause", true},
      {w, RUNNER_BLANK, "F&4-", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The button is enabled only when a target window is given; the label follows the code even
    // without a target.
    RunnerButtonEnable(w, 3, c.target, c.code);
    EXPECT_EQ(ButtonText(w, 3), c.text);
    EXPECT_EQ(Info(Control(w, runner::kFirstButtonId + 3)).enabled, c.enabled);
  }
}

TEST_F(WindowTest, StatusTextsAndTheirCopy) {
  HWND w = StartWaiter();
  RunnerSetStatus(w, "ready");
  RunnerSetStatus2(w, "second");
  RunnerTitle(w, "Headline");
  EXPECT_EQ(Status(w).parts[0].text, "ready");
  EXPECT_EQ(Status(w).parts[4].text, "second");
  EXPECT_EQ(Info(Control(w, runner::kHeadlineId)).text, "Headline");

  char buf[16] = "unchanged";
  // The result is the length copied. A limit smaller than the text copies nothing, returns 0 and
  // leaves buf as it was.
  EXPECT_EQ(RunnerGetStatus(w, buf, 5), 5);  // exactly the length fits
  EXPECT_STREQ(buf, "ready");
  std::strcpy(buf, "unchanged");
  EXPECT_EQ(RunnerGetStatus(w, buf, 4), 0);  // one past does not
  EXPECT_STREQ(buf, "unchanged");

  // Only the part after " - " changes; the script name stays.
  RunnerSetCaption(w, "step 2");
  EXPECT_EQ(Info(w).text, "WAITER.EXP - step 2");
}

// A stand-in for a device's overload query: the status bits are the
// conditions that hold.
int FakeOverloadQuery(void* device, uint32_t status, int which) {
  // device points to an int that counts the queries made. The function reports whether any bit of
  // `which` is set in status.
  ++*static_cast<int*>(device);
  return (status & uint32_t(which)) != 0;
}

TEST_F(WindowTest, OverloadIconsShowTheConditionsThatHold) {
  HWND w = StartWaiter();
  struct Case {
    uint16_t status;
    HICON icons[3];
    int any;
  };
  // any is the return value: 1 when a shown condition holds. Status 8 sets only a bit that is
  // never queried, so no icon appears and the result is 0.
  const Case cases[] = {
      {0, {0, 0, 0}, 0},
      {1, {117, 0, 0}, 1},
      {6, {0, 118, 119}, 1},
      {7, {117, 118, 119}, 1},
      {8, {0, 0, 0}, 0},  // not a condition the runner shows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    int asked = 0;
    EXPECT_EQ(RunnerSetStatusOverload(w, FakeOverloadQuery, &asked, c.status), c.any);
    // All three conditions are queried every time, whatever the status.
    EXPECT_EQ(asked, 3);
    auto parts = Status(w).parts;
    for (int k = 0; k < 3; ++k) EXPECT_EQ(parts[size_t(k + 1)].icon, c.icons[k]) << k;
  }
  int asked = 0;
  RunnerSetStatusOverload(w, FakeOverloadQuery, &asked, 7);
  // Clearing resets all three icon parts to no icon.
  RunnerClearStatusOverload(w);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(Status(w).parts[size_t(k)].icon, 0) << k;
}

// Curve windows that count the runner's messages to them, by their place
// after STDOUT (1 for the first curve).
std::atomic<int> g_ticks[3], g_deleted[3];
// The place is the control id's offset from STDOUT, so the first curve (kStdoutId + 1) is at place
// 1.
int Place(HWND curve) { return plat::GetDlgCtrlID(curve) - runner::kStdoutId; }
void Count(std::atomic<int> (&counts)[3], HWND curve) {
  // Only places 1 and 2 are counted; slot 0 is never used.
  if (int k = Place(curve); k > 0 && k < 3) ++counts[k];
}
LRESULT CountingCurveProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == RUNNER_WM_CURVE_TICK) Count(g_ticks, w);
  if (m == RUNNER_WM_CURVE_DELETED) Count(g_deleted, w);
  return plat::DefWindowProc(w, m, wp, lp);
}

TEST_F(WindowTest, CurveWindowsJoinTheSelectorAndTickWhileShown) {
  HWND w = StartWaiter();
  // These counters are globals that outlive a test, so they are reset first.
  for (size_t k = 0; k < std::size(g_ticks); ++k) g_ticks[k] = g_deleted[k] = 0;
  // With RUNNER_DEFAULT for the position and size, the curve spans the output area's height and
  // the runner's full width.
  HWND curve = RunnerCreateCurveWindow(w, CountingCurveProc, "IVT", 0, RUNNER_DEFAULT, RUNNER_DEFAULT, RUNNER_DEFAULT,
                                       RUNNER_DEFAULT, nullptr);
  ASSERT_NE(curve, 0u);
  plat::WindowInfo ci = Info(curve);
  EXPECT_EQ(ci.id, runner::kStdoutId + 1);
  EXPECT_EQ(ci.class_name, "VEX_CURVE");
  EXPECT_TRUE(ci.style & WS_CHILD);
  RECT area = RunnerOutputArea(w);
  EXPECT_EQ(ci.rect.top, area.top);
  EXPECT_EQ(ci.rect.bottom, area.bottom);
  EXPECT_EQ(ci.rect.right - ci.rect.left, Info(w).rect.right - Info(w).rect.left);
  auto sel = Selector(w);
  ASSERT_EQ(sel.items.size(), 3u);
  EXPECT_EQ(sel.items[2].text, "IVT");
  EXPECT_EQ(HWND(sel.items[2].data), curve);

  // Not shown: not ticked. A second curve, shown, proves the timer ran meanwhile.
  HWND witness = RunnerCreateCurveWindow(w, CountingCurveProc, "OCV", 0, RUNNER_DEFAULT, RUNNER_DEFAULT,
                                         RUNNER_DEFAULT, RUNNER_DEFAULT, nullptr);
  ASSERT_EQ(Place(witness), 2);
  RunnerActivateCurve(w, witness);
  // Curve 2 ticking at least twice proves the timer ran, while curve 1, never shown, got no tick.
  ASSERT_TRUE(WaitUntil([] { return g_ticks[2].load() >= 2; }));
  EXPECT_EQ(g_ticks[1].load(), 0);

  // Activated while ACTIVE is selected: shown, ticking, and the other hidden.
  RunnerActivateCurve(w, curve);
  EXPECT_TRUE(Info(curve).visible);
  EXPECT_FALSE(Info(witness).visible);
  EXPECT_FALSE(Info(Control(w, runner::kStdoutId)).visible);
  EXPECT_TRUE(WaitUntil([] { return g_ticks[1].load() >= 2; }));
  // RUNNER_WM_PRINT_KIND answers 3 while a curve is shown and 2 once STDOUT is shown again.
  EXPECT_EQ(plat::SendMessage(w, RUNNER_WM_PRINT_KIND, 0, 0), 3);

  // Deleted: told so, gone from the selector, and ACTIVE shows STDOUT again.
  RunnerDeleteCurveWindow(w, "OCV", witness);
  // The deleted curve is told so exactly once, through RUNNER_WM_CURVE_DELETED.
  EXPECT_EQ(g_deleted[2].load(), 1);
  EXPECT_TRUE(Info(curve).visible) << "deleting a hidden curve leaves the shown one";
  RunnerDeleteCurveWindow(w, "IVT", curve);
  EXPECT_EQ(g_deleted[1].load(), 1);
  EXPECT_EQ(Selector(w).items.size(), 2u);
  EXPECT_TRUE(Info(Control(w, runner::kStdoutId)).visible);
  EXPECT_EQ(plat::SendMessage(w, RUNNER_WM_PRINT_KIND, 0, 0), 2);
}

TEST_F(WindowTest, StdoutActivateMakesStdoutTheActiveOutputAgain) {
  HWND w = StartWaiter();
  HWND out = Control(w, runner::kStdoutId);
  // SendMessage delivers the three lines before the curve is made, so the list holds items 0 to 2.
  for (const char* line : {"a", "b", "c"}) plat::SendMessage(w, runner::kStdoutLine, 0, LPARAM(line));
  // An explicit position and size are used here instead of RUNNER_DEFAULT.
  HWND curve = RunnerCreateCurveWindow(w, nullptr, "OCV", 0, 0, 0, 10, 10, nullptr);
  RunnerActivateCurve(w, curve);
  ASSERT_FALSE(Info(out).visible);
  struct Case {
    bool to_end;
    int top;
  };
  // to_end false leaves the list's top at item 0; true scrolls it so the last of the three lines,
  // index 2, is at the top.
  for (Case c : {Case{false, 0}, Case{true, 2}}) {
    SCOPED_TRACE(c.to_end);
    // The curve is shown again at the start of each case, so each case starts with STDOUT hidden.
    RunnerActivateCurve(w, curve);
    plat::SendMessage(w, runner::kStdoutActivate, c.to_end, 0);
    EXPECT_TRUE(Info(out).visible);
    EXPECT_FALSE(Info(curve).visible);
    EXPECT_EQ(plat::ListBoxSnapshot(out)->top_index, c.top);
  }
}

TEST_F(WindowTest, ChoosingASelectorEntryShowsItsWindow) {
  HWND w = StartWaiter();
  HWND curve = RunnerCreateCurveWindow(w, nullptr, "OCV", 0, 0, 100, 200, 50, nullptr);
  ASSERT_NE(curve, 0u);
  EXPECT_EQ(Info(curve).rect.top, 100);
  HWND selector = Control(w, runner::kSelectorId);
  // wParam is the selector index: 0 is ACTIVE, 1 is STDOUT, and 2 is the first curve made.
  plat::PostMessage(selector, TVX_WM_USERSELECT, 2, 0);  // the user picks "OCV"
  EXPECT_TRUE(WaitUntil([&] { return Info(curve).visible; }));
  EXPECT_FALSE(Info(Control(w, runner::kStdoutId)).visible);
  plat::PostMessage(selector, TVX_WM_USERSELECT, 0, 0);  // back to ACTIVE: STDOUT
  EXPECT_TRUE(WaitUntil([&] { return !Info(curve).visible; }));
  EXPECT_TRUE(Info(Control(w, runner::kStdoutId)).visible);
}

TEST_F(WindowTest, TheActiveRunnerSetsTheMainMenu) {
  HWND w = StartWaiter();
  // The shell thread sets the menu item by item: wait for the last of them.
  EXPECT_TRUE(WaitUntil([] {
    auto keys = MainMenuSnapshot().accelerators;
    return !MenuItemEnabled(shell::kCmdSave) && MenuItemEnabled(shell::kCmdPrint) && MenuItemEnabled(shell::kCmdClose) &&
           keys && !keys->entries().empty() && keys->entries().front().command == runner::kFirstButtonId;
  }));
  // While a runner is active, Save and Test Script are disabled, Print and Close are enabled, and
  // F1's button leads the accelerators.
  EXPECT_FALSE(MenuItemEnabled(shell::kCmdSave));
  EXPECT_FALSE(MenuItemEnabled(shell::kCmdTestScript));
  EXPECT_TRUE(MenuItemEnabled(shell::kCmdPrint));
  EXPECT_TRUE(MenuItemEnabled(shell::kCmdClose));
  EXPECT_EQ(MainMenuSnapshot().accelerators->entries().front().command, runner::kFirstButtonId);
  plat::PostMessage(w, runner::kAbort, 0, 0);
  ASSERT_TRUE(Ended(outcome_));
  // After the runner ends, Close becomes disabled again.
  EXPECT_TRUE(WaitUntil([] { return !MenuItemEnabled(shell::kCmdClose); }));
}

}  // namespace
}  // namespace tvx::test
