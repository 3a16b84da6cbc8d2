// Rows appended by the cook thread reaching the plot, as the published
// display list shows them: one stamp per row drawn, through incremental
// paints, rescales, clears and a table that fills up.
#include "platform/status_bar.h"
#include "tarvix/curve.h"
#include "tests/curves/test_curve.h"

namespace tvx::test {
namespace {

using CurveRowsTest = CurveHarness;

// Runs one curve of 500 rows with a Y axis labelled "Current" and a title built from "Run " and 1.
// The script then parks in Dawdle so the window stays up while the display is checked.
TEST_F(CurveRowsTest, RowsFromTheCookThreadAreStampedOnceEach) {
  auto o = RunMain("ROWS.EXP",
                   "  c = TESTCURVE.New(\"IVT\", 1)\n"
                   "  c.SetAxis(1, 1, 0, NIL, \"Current\", \"A\")\n"
                   "  c.SetTitle(\"Run \", 1)\n"
                   "  c.Activate()\n"
                   "  c.Run(500)\n"
                   "  DebugOut(\"ran \", c.Count())\n"
                   "  Dawdle()\n");
  auto d = Display();
  ASSERT_TRUE(d);
  // Run returns only after the cook thread's end of measurement, so the count is 500. The stamps
  // may still be on their way to the display, hence the separate wait.
  ASSERT_TRUE(WaitForLine("ran 500"));
  EXPECT_TRUE(WaitForStamps(d, 500));
  auto texts = TextsOf(d->Snapshot());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Run 1"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Current"), texts.end());
  // A full paint starts the list afresh: it holds the stamps of one paint.
  plat::PostMessage(WaitForWindow("VEX_CURVE"), WM_PAINT, 0, 0);
  // The version is read before the paint lands, so the wait below passes only on a list published
  // after WM_PAINT. The old list also holds 500 stamps and would otherwise satisfy the check.
  uint64_t version = d->version();
  ASSERT_TRUE(WaitUntil([&] { return d->version() > version; }));
  EXPECT_EQ(StampCount(d->Snapshot()), 500u);
  Continue(o);
  ASSERT_TRUE(Ended(o));
  // The streamed message is evaluated only when the check fails, so indexing box 0 happens only
  // when a box exists.
  EXPECT_TRUE(BoxTexts().empty()) << BoxTexts()[0];
}

// 100 rows with every tenth hidden leave 90 stamps. Red is counted over all fills, not only over
// stamps.
TEST_F(CurveRowsTest, HiddenRowsAreLeftOutAndOverloadedOnesAreRed) {
  // Every tenth row hidden; the one after it overloaded.
  auto o = RunMain("HIDDEN.EXP",
                   "  c = TESTCURVE.New(\"IVT\", 1)\n"
                   "  c.Activate()\n"
                   "  c.Run(100, 10)\n"
                   "  Dawdle()\n");
  auto d = Display();
  ASSERT_TRUE(d);
  ASSERT_TRUE(WaitForStamps(d, 90));
  size_t red = 0;
  for (const plat::DrawOp& op : d->Snapshot().ops)
    if (const auto* f = std::get_if<plat::draw::FillRect>(&op); f && f->color == plat::Rgb(200, 0, 0)) ++red;
  EXPECT_EQ(red, 9u);
  Continue(o);
  ASSERT_TRUE(Ended(o));
}

// Counts SB_SETICON messages reaching the status bar. It is atomic because the test thread reads
// it while the bar's window procedure increments it.
std::atomic<int> g_icon_sets{0};
WNDPROC g_status_proc = nullptr;
LRESULT CountIcons(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == SB_SETICON) ++g_icon_sets;
  // Every message goes on to the original procedure, so the bar keeps working while it is counted.
  return plat::CallWindowProc(g_status_proc, w, m, wp, lp);
}

// A batch of rows, some overloaded, changes the overload icons once: three
// parts set for the batch's last row, not three for every row.
TEST_F(CurveRowsTest, TheOverloadDisplayChangesOncePerBatch) {
  auto o = RunMain("BURST.EXP",
                   "  c = TESTCURVE.New(\"IVT\", 1)\n"
                   "  Dawdle()\n"
                   "  c.Burst(201)\n"
                   "  DebugOut(\"rows \", c.Count())\n"
                   "  Dawdle()\n");
  // The script is held in its first Dawdle, so the bar is subclassed before Burst runs. Only the
  // batch's icon changes are counted.
  HWND bar = plat::GetDlgItem(WindowOf(o), runner::kStatusBarId);
  ASSERT_NE(bar, 0u);
  // Reset before the subclass is installed, so no earlier count leaks in.
  g_icon_sets = 0;
  g_status_proc = reinterpret_cast<WNDPROC>(
      plat::SetWindowLongPtr(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountIcons)));
  Continue(o);
  ASSERT_TRUE(WaitForLine("rows 201"));
  EXPECT_EQ(g_icon_sets.load(), 3);
  auto status = plat::StatusBarSnapshot(bar);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->parts[1].icon, runner::kOverloadIcons[0]);  // row 200 is overloaded
  EXPECT_EQ(status->parts[2].icon, 0u);
  Continue(o);
  ASSERT_TRUE(Ended(o));
  EXPECT_TRUE(BoxTexts().empty()) << BoxTexts()[0];
}

// 100000 rows are asked for, but the table keeps 65535 and drops the rest. The longer waits leave
// room for feeding and drawing that many rows.
TEST_F(CurveRowsTest, AFullTableDropsTheRestAndEveryRowKeptIsDrawn) {
  auto o = RunMain("FULL.EXP",
                   "  c = TESTCURVE.New(\"IVT\", 1)\n"
                   "  c.Activate()\n"
                   "  c.Run(100000)\n"
                   "  DebugOut(\"ran \", c.Count(), \" \", c.DataValue(NIL, 0))\n"
                   "  Dawdle()\n");
  auto d = Display();
  ASSERT_TRUE(d);
  ASSERT_TRUE(WaitForLine("ran 65535 65534", std::chrono::seconds(120)));
  EXPECT_TRUE(WaitForStamps(d, 65535, std::chrono::seconds(120)));
  Continue(o);
  ASSERT_TRUE(Ended(o, std::chrono::seconds(60)));
  EXPECT_TRUE(BoxTexts().empty()) << BoxTexts()[0];
}

// A producer feeds 20000 rows with no pause while the script clears the table about 20 times, 2 ms
// apart. How many rows remain is unknown, so only an upper bound is checked, and the display must
// show exactly that many stamps.
TEST_F(CurveRowsTest, ClearingWhileRowsArriveLeavesOnlyTheRowsThatExist) {
  auto o = RunMain("CLEAR.EXP",
                   "  c = TESTCURVE.New(\"IVT\", 1)\n"
                   "  c.Activate()\n"
                   "  c.Start(20000, 0)\n"
                   "  k = 0\n"
                   "  while k lt 20\n"
                   "    c.Clear()\n"
                   "    Sleepms(2)\n"
                   "    k = k + 1\n"
                   "  c.Wait()\n"
                   "  DebugOut(\"left \", c.Count())\n"
                   "  Dawdle()\n");
  auto d = Display();
  ASSERT_TRUE(d);
  // The count is unknown in advance, so the fallback scans the logged lines for the "left " prefix
  // for up to 60 s.
  ASSERT_TRUE(WaitForLine("left ", std::chrono::seconds(0)) || WaitUntil([&] {
    for (const auto& l : Lines())
      if (l.rfind("left ", 0) == 0) return true;
    return false;
  }, std::chrono::seconds(60)));
  size_t left = 0;
  for (const auto& l : Lines())
    if (l.rfind("left ", 0) == 0) left = std::stoul(l.substr(5));
  EXPECT_LE(left, 20000u);
  EXPECT_TRUE(WaitForStamps(d, left)) << StampCount(d->Snapshot()) << " stamps for " << left << " rows";
  Continue(o);
  ASSERT_TRUE(Ended(o));
  EXPECT_TRUE(BoxTexts().empty()) << BoxTexts()[0];
}

// View 2 gives two plots: 50 rows stamp 100 times. After SetPlotView(0) the list shrinks below 20
// ops, with no stamps and no text.
TEST_F(CurveRowsTest, PlotViewZeroDrawsNothingAndTwoStampsEachRowTwice) {
  auto o = RunMain("VIEW.EXP",
                   "  c = TESTCURVE.New(\"IVT\", 2)\n"
                   "  c.Activate()\n"
                   "  c.Run(50)\n"
                   "  Dawdle()\n"
                   "  c.SetPlotView(0)\n"
                   "  Dawdle()\n");
  auto d = Display();
  ASSERT_TRUE(d);
  ASSERT_TRUE(WaitForStamps(d, 100));
  Continue(o);
  // The first Continue ends the Dawdle before SetPlotView(0).
  EXPECT_TRUE(WaitUntil([&] { return d->Snapshot().ops.size() < 20 && StampCount(d->Snapshot()) == 0; }));
  EXPECT_TRUE(TextsOf(d->Snapshot()).empty());
  Continue(o);
  ASSERT_TRUE(Ended(o));
}

// A front end that follows the window from the middle of a run sees what
// the published list holds: the whole list first, then continuations.
TEST_F(CurveRowsTest, AWatcherGetsTheWholeListThenWhatContinuesIt) {
  // 300 rows are drawn before the watcher attaches. Start(700, 50) then feeds 700 more with 50 µs
  // pauses, so the watcher should reach 1000 stamps through continuations.
  auto o = RunMain("WATCH.EXP",
                   "  c = TESTCURVE.New(\"IVT\", 1)\n"
                   "  c.Activate()\n"
                   "  c.Run(300)\n"
                   "  Dawdle()\n"
                   "  c.Start(700, 50)\n"
                   "  c.Wait()\n"
                   "  Dawdle()\n");
  auto d = Display();
  ASSERT_TRUE(d);
  ASSERT_TRUE(WaitForStamps(d, 300));
  std::mutex m;
  plat::DisplayList shown;
  int restarts = 0, continuations = 0;
  // The callback may run on another thread, so the copy and the counters are guarded by m. A
  // restart replaces the copy whole; a continuation appends its ops.
  ASSERT_TRUE(curves::WatchCurve(WaitForWindow("VEX_CURVE"), [&](const plat::DisplayList& l, bool restart) {
    std::lock_guard lock(m);
    if (restart) {
      shown = l;
      ++restarts;
    } else {
      shown.ops.insert(shown.ops.end(), l.ops.begin(), l.ops.end());
      ++continuations;
    }
  }));
  ASSERT_TRUE(WaitUntil([&] {
    std::lock_guard lock(m);
    return StampCount(shown) == 300;
  }));
  Continue(o);
  ASSERT_TRUE(WaitUntil([&] {
    std::lock_guard lock(m);
    return StampCount(shown) == 1000 && StampCount(d->Snapshot()) == 1000;
  }));
  // Once nothing more is drawn, the watcher's list is the published one.
  EXPECT_TRUE(WaitUntil([&] {
    std::lock_guard lock(m);
    return shown.ops.size() == d->Snapshot().ops.size();
  }));
  {
    std::lock_guard lock(m);
    EXPECT_GE(restarts, 1);
    EXPECT_GE(continuations, 1);
  }
  Continue(o);
  ASSERT_TRUE(Ended(o));
  EXPECT_TRUE(BoxTexts().empty()) << BoxTexts()[0];
}

// The stamps' X positions, in drawing order.
std::vector<int> StampXs(const plat::DisplayList& list) {
  std::vector<int> xs;
  for (const plat::DrawOp& op : list.ops)
    if (const auto* f = std::get_if<plat::draw::FillRect>(&op))
      if (int w = f->rect.right - f->rect.left; w == f->rect.bottom - f->rect.top && w <= 15) xs.push_back(f->rect.left);
  return xs;
}

TEST_F(CurveRowsTest, AFlippedXAxisRunsRightToLeftUntilAnAxisIsSetAgain) {
  auto o = RunMain("FLIP.EXP",
                   "  c = TESTCURVE.New(\"IVT\", 1)\n"
                   "  c.Activate()\n"
                   "  c.Run(10)\n"
                   "  Dawdle()\n"
                   "  c.FlipAxis(0, TRUE)\n"
                   "  Dawdle()\n"
                   "  c.SetAxis(1, NIL, NIL, NIL, NIL, NIL)\n"
                   "  Dawdle()\n");
  auto d = Display();
  ASSERT_TRUE(d);
  // X grows with the row: the first row drawn lies left of the last, or
  // right of it when flipped.
  auto rising = [&](bool want) {
    return WaitUntil([&] {
      std::vector<int> xs = StampXs(d->Snapshot());
      return xs.size() == 10 && (xs.front() < xs.back()) == want;
    });
  };
  EXPECT_TRUE(rising(true));
  Continue(o);
  EXPECT_TRUE(rising(false));
  Continue(o);
  EXPECT_TRUE(rising(true));
  Continue(o);
  ASSERT_TRUE(Ended(o));
  EXPECT_TRUE(BoxTexts().empty()) << BoxTexts()[0];
}

// The cases straddle 65535 and reach 0xFFFFFFFF, so both halves of the LPARAM must keep all 32
// bits.
TEST(CurveNewRowsTest, RowRangesKeepAllThirtyTwoBits) {
  const uint32_t cases[][2] = {{0, 1}, {65535, 65536}, {70000, 100000}, {0xFFFFFFFEu, 0xFFFFFFFFu}};
  for (const auto& c : cases) {
    LPARAM lp = CurveNewRows(c[0], c[1]);
    EXPECT_EQ(CurveNewRowsFirst(lp), c[0]);
    EXPECT_EQ(CurveNewRowsEnd(lp), c[1]);
  }
}

}  // namespace
}  // namespace tvx::test
