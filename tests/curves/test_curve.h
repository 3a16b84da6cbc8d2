// A fixture experiment class, TESTCURVE, built on the curve machinery as
// every experiment class is: a table of X and Y, a queue of small records,
// and a cook procedure that drains the queue into the table. Its natives
// live in curve_new_test.cpp. The harness runs scripts that use it in
// runners of the test process, with the source tree's script library.
#pragma once
#include <string>
#include <variant>
#include <vector>

#include "host/config/settings.h"
#include "host/curves/curve_display.h"
#include "host/runner/wait_window.h"
#include "tests/runner/runner_harness.h"

namespace tvx::test {

// What the acquisition side hands the cook thread.
struct TestRecord {
  float x, y;
  uint32_t status;  // kTestHidden, kTestOverload
};
inline constexpr uint32_t kTestHidden = 0x1;
inline constexpr uint32_t kTestOverload = 0x2;

// The class as scripts declare it. New(tag, view); Run(n [, every]) feeds n
// rows (every: each that many a hidden one, and the next an overloaded one)
// and waits for the cook thread's end of measurement; Start(n, pause_us)
// feeds from a producer thread and returns; Wait() waits until that
// producer is done and the queue is drained; Fail() makes the cook
// procedure raise a run-time error; Burst(n) feeds n rows (every tenth
// hidden, the next overloaded) that the cook thread drains in one batch.
inline const std::string kTestCurveClass =
    "include \"lib/system.inc\"\n"
    "class TESTCURVE : CURVE\n"
    "  cfunction New callin \"TestCurveNew\"\n"
    "  ifunction Run callin \"TestCurveRun\"\n"
    "  ifunction Start callin \"TestCurveStart\"\n"
    "  ifunction Wait callin \"TestCurveWait\"\n"
    "  ifunction Fail callin \"TestCurveFail\"\n"
    "  ifunction Burst callin \"TestCurveBurst\"\n"
    "class NOTABLE\n"
    "  ivar Rows\n"
    "  cfunction New callin \"TestCurveNew\"\n";

// The stamps of a display list: the square fills no larger than a printer's.
inline size_t StampCount(const plat::DisplayList& list) {
  size_t n = 0;
  for (const plat::DrawOp& op : list.ops) {
    const auto* f = std::get_if<plat::draw::FillRect>(&op);
    if (!f) continue;
    int w = f->rect.right - f->rect.left, h = f->rect.bottom - f->rect.top;
    if (w == h && w <= 15) ++n;
  }
  return n;
}

inline std::vector<std::string> TextsOf(const plat::DisplayList& list) {
  std::vector<std::string> texts;
  for (const plat::DrawOp& op : list.ops)
    if (const auto* t = std::get_if<plat::draw::Text>(&op)) texts.push_back(t->text);
  return texts;
}

class CurveHarness : public RunnerHarness {
 protected:
  void SetUp() override {
    RunnerHarness::SetUp();
    SetDirectory(GszSystemDir, TVX_SOURCE_DIR "/scripts");
  }

  // A failure is easier to read with the boxes the scripts showed.
  void TearDown() override {
    if (HasFailure())
      for (const std::string& b : BoxTexts()) ADD_FAILURE() << "box: " << b;
    RunnerHarness::TearDown();
  }

  // A script of the fixture class whose Main is `body` (indented lines).
  std::shared_ptr<RunnerOutcome> RunMain(const std::string& name, const std::string& body) {
    return Start(Script(name, kTestCurveClass + "function Main(args)\n" + body));
  }

  // The display of the script's nth curve window.
  std::shared_ptr<curves::CurveDisplay> Display(size_t nth = 1) {
    HWND w = WaitForWindow("VEX_CURVE", nth);
    std::shared_ptr<curves::CurveDisplay> d;
    WaitUntil([&] { return w && (d = curves::FindCurveDisplay(w)) != nullptr; });
    return d;
  }

  // Ends the script's next Dawdle(): F2, once that dawdle has bound it.
  void Continue(const std::shared_ptr<RunnerOutcome>& o) {
    HWND r = WindowOf(o);
    HWND dawdle = WaitForWindow(kDawdleClass, ++dawdles_);
    ASSERT_NE(dawdle, 0u);
    ASSERT_TRUE(WaitUntil([r] {
      auto info = plat::GetWindowInfo(plat::GetDlgItem(r, runner::kFirstButtonId + 1));
      return info && info->enabled;
    }));
    PressKey(r, 2);
    ASSERT_TRUE(WaitUntil([dawdle] { return !plat::IsWindow(dawdle); }));
  }

  size_t dawdles_ = 0;  // ended by Continue

  // The texts of the message boxes shown so far, caption and text.
  std::vector<std::string> BoxTexts() {
    std::vector<std::string> out;
    for (const auto& b : Boxes()) out.push_back(b.caption + "|" + b.text);
    return out;
  }

  bool WaitForStamps(const std::shared_ptr<curves::CurveDisplay>& d, size_t n,
                     std::chrono::milliseconds t = std::chrono::seconds(60)) {
    return WaitUntil([&] { return StampCount(d->Snapshot()) == n; }, t);
  }
};

}  // namespace tvx::test
