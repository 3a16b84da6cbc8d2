// The end of curves with their runner: a runner that ends, or is aborted,
// while its cook thread is busy; a run-time error on a cook thread; and the
// same again and again (these are the tests to run under ThreadSanitizer).
#include "tarvix/curve.h"
#include "tests/curves/test_curve.h"

namespace tvx::test {
namespace {

using CurveEndTest = CurveHarness;

TEST_F(CurveEndTest, AScriptThatEndsWhileRowsArriveTakesItsCurveWithIt) {
  auto o = RunMain("END.EXP",
                   "  c = TESTCURVE.New(\"IVT\", 1)\n"
                   "  c.Activate()\n"
                   "  c.Start(1000000, 20)\n"
                   "  Sleepms(50)\n");
  HWND cook = WaitForWindow(CURVE_COOK_CLASS);
  ASSERT_TRUE(Ended(o));
  EXPECT_FALSE(plat::IsWindow(cook));
  EXPECT_TRUE(BoxTexts().empty()) << BoxTexts()[0];
}

TEST_F(CurveEndTest, AnAbortEndsTheMeasurementAndTheRunner) {
  auto o = RunMain("ABORT.EXP",
                   "  c = TESTCURVE.New(\"IVT\", 1)\n"
                   "  c.Activate()\n"
                   "  c.Run(10000000)\n"
                   "  DebugOut(\"after run\")\n");
  HWND runner = WindowOf(o);
  HWND curve = WaitForWindow("VEX_CURVE");
  ASSERT_TRUE(WaitUntil([&] {
    CurveHeader* c = CurveFromWindow(curve);
    return c && CurveCount(c) > 100;
  }));
  plat::PostMessage(runner, runner::kAbort, 0, 0);
  ASSERT_TRUE(Ended(o));
  EXPECT_FALSE(plat::IsWindow(curve));
  for (const auto& l : Lines()) EXPECT_NE(l, "after run");
}

TEST_F(CurveEndTest, AnErrorOnTheCookThreadIsReportedAndAbortsTheRunner) {
  auto o = RunMain("COOKERR.EXP",
                   "  c = TESTCURVE.New(\"IVT\", 1)\n"
                   "  c.Fail()\n"
                   "  Dawdle()\n"
                   "  DebugOut(\"went on\")\n");
  ASSERT_TRUE(Ended(o));
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("Cook failure 7"), std::string::npos) << boxes[0].text;
  EXPECT_NE(boxes[0].caption.find("COOKERR.EXP"), std::string::npos) << boxes[0].caption;
  for (const auto& l : Lines()) EXPECT_NE(l, "went on");
  // The process goes on: another curve runs.
  auto again = RunMain("AGAIN.EXP", "  c = TESTCURVE.New(\"IVT\", 1)\n  c.Run(10)\n  DebugOut(\"again \", c.Count())\n");
  ASSERT_TRUE(Ended(again));
  EXPECT_TRUE(WaitForLine("again 10"));
}

// The window may go before its object (closed by the runner): the cook
// thread goes with it, and the object's functions and end still work.
TEST_F(CurveEndTest, ACurveWhoseWindowWasClosedLivesOnWithoutIt) {
  auto o = RunMain("CLOSED.EXP",
                   "  c = TESTCURVE.New(\"IVT\", 1)\n"
                   "  c.Activate()\n"
                   "  c.Run(25)\n"
                   "  Dawdle()\n"
                   "  c.Clear()\n"
                   "  c.SetPlotView(2)\n"
                   "  c.SetTitle(\"after\")\n"
                   "  DebugOut(c.Count(), \" \", c.DataValue(NIL, 0))\n");
  HWND curve = WaitForWindow("VEX_CURVE");
  HWND cook = WaitForWindow(CURVE_COOK_CLASS);
  ASSERT_TRUE(WaitUntil([&] {
    CurveHeader* c = CurveFromWindow(curve);
    return c && CurveCount(c) == 25;
  }));
  plat::SendMessage(curve, WM_CLOSE, 0, 0);
  EXPECT_FALSE(plat::IsWindow(curve));
  EXPECT_FALSE(plat::IsWindow(cook));
  Continue(o);
  ASSERT_TRUE(Ended(o));
  EXPECT_TRUE(WaitForLine("0 NIL"));
  EXPECT_TRUE(BoxTexts().empty()) << BoxTexts()[0];
}

// Runners that end or are aborted at every moment of a curve's life.
TEST_F(CurveEndTest, StressEndingAndAbortingWhileRowsArrive) {
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    bool abort = round % 2 == 0;
    auto o = RunMain("STRESS" + std::to_string(round) + ".EXP",
                     "  c = TESTCURVE.New(\"A\", 2)\n"
                     "  d = TESTCURVE.New(\"B\", 1)\n"
                     "  c.Activate()\n"
                     "  d.Start(1000000, 0)\n"
                     "  c.Clear()\n" +
                         std::string(abort ? "  c.Run(10000000)\n" : "  c.Run(" + std::to_string(round * 300) + ")\n"));
    if (abort) {
      HWND runner = WindowOf(o);
      std::this_thread::sleep_for(std::chrono::milliseconds(round * 3));
      plat::PostMessage(runner, runner::kAbort, 0, 0);
    }
    ASSERT_TRUE(Ended(o));
  }
  EXPECT_TRUE(BoxTexts().empty()) << BoxTexts()[0];
}

}  // namespace
}  // namespace tvx::test
