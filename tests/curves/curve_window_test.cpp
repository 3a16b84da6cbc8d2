// What reaches the curve window from outside: the runner's print request
// (its plots on one page, larger black stamps, the runner's headline above
// them), a new size, and the mouse.
#include <mutex>

#include "host/runner/stdout_print.h"
#include "platform/window.h"
#include "tarvix/curve.h"
#include "tests/curves/test_curve.h"

namespace tvx::test {
namespace {

// Records what the print path hands it: the document name, every page's display list, and whether
// EndDoc was reached. The test polls it under mutex; AbortDoc records nothing.
class PagePrinter final : public Printer {
 public:
  bool StartDoc(const std::string& name) override {
    std::lock_guard lock(mutex);
    doc = name;
    return true;
  }
  // Takes the page by value and moves it into pages.
  bool PrintPage(plat::DisplayList page) override {
    std::lock_guard lock(mutex);
    pages.push_back(std::move(page));
    return true;
  }
  void EndDoc() override {
    std::lock_guard lock(mutex);
    ended = true;
  }
  void AbortDoc() override {}

  std::mutex mutex;
  std::string doc;
  std::vector<plat::DisplayList> pages;
  bool ended = false;
};

using CurveWindowTest = CurveHarness;

// Returns the first Text op with exactly this text, or null.
const plat::draw::Text* FindText(const plat::DisplayList& list, const std::string& text) {
  for (const plat::DrawOp& op : list.ops)
    if (const auto* t = std::get_if<plat::draw::Text>(&op); t && t->text == text) return t;
  return nullptr;
}

// Two plots of 20 rows each, titled "Scan", with the runner's headline "Cell 4".
TEST_F(CurveWindowTest, TheShownCurvePrintsItsPlotsUnderThePrintTitle) {
  auto o = RunMain("PRINT.EXP",
                   "  c = TESTCURVE.New(\"IVTX1\", 2)\n"
                   "  c.SetTitle(\"Scan\")\n"
                   "  Headline(\"Cell 4\")\n"
                   "  c.Activate()\n"
                   "  c.Run(20)\n"
                   "  Dawdle()\n");
  auto d = Display();
  ASSERT_TRUE(d);
  ASSERT_TRUE(WaitForStamps(d, 40));
  auto printer = std::make_shared<PagePrinter>();
  // The request travels as a raw pointer in the message's LPARAM. The test keeps no pointer to it.
  auto* job = new PrintJobRequest{PrintSetup{1, false, 2000, 1600, 300, printer}};
  ASSERT_TRUE(plat::PostMessage(WindowOf(o), runner::kPrint, 0, reinterpret_cast<LPARAM>(job)));
  ASSERT_TRUE(WaitUntil([&] {
    std::lock_guard lock(printer->mutex);
    return printer->ended;
  }));
  {
    std::lock_guard lock(printer->mutex);
    EXPECT_EQ(printer->doc, "IVT");
    ASSERT_EQ(printer->pages.size(), 1u);
    const plat::DisplayList& page = printer->pages[0];
    EXPECT_EQ(page.width, 2000);
    size_t black = 0;
    for (const plat::DrawOp& op : page.ops)
      if (const auto* f = std::get_if<plat::draw::FillRect>(&op))
        if (f->rect.right - f->rect.left == 15 && f->rect.bottom - f->rect.top == 15 && f->color == 0) ++black;
    EXPECT_EQ(black, 40u);  // two plots
    const plat::draw::Text* title = FindText(page, "Scan");
    const plat::draw::Text* print_title = FindText(page, "Cell 4");
    ASSERT_TRUE(title);
    ASSERT_TRUE(print_title);
    // A smaller y lies higher on the page, so the headline sits above the plot title.
    EXPECT_LT(print_title->at.y, title->at.y);
  }
  // The screen is painted again whole: its rows are still each drawn once.
  EXPECT_TRUE(WaitForStamps(d, 40));
  Continue(o);
  ASSERT_TRUE(Ended(o));
  EXPECT_TRUE(BoxTexts().empty()) << BoxTexts()[0];
}

TEST_F(CurveWindowTest, AResizedWindowIsPaintedAgainAtItsNewSize) {
  auto o = RunMain("SIZE.EXP",
                   "  c = TESTCURVE.New(\"IVT\", 1)\n"
                   "  c.Activate()\n"
                   "  c.Run(30)\n"
                   "  Dawdle()\n");
  auto d = Display();
  ASSERT_TRUE(d);
  ASSERT_TRUE(WaitForStamps(d, 30));
  HWND curve = WaitForWindow("VEX_CURVE");
  plat::MoveWindow(curve, 0, 40, 321, 234, TRUE);  // sent to the runner thread
  // Passes only once the list is published at the new size and still stamps each of the 30 rows
  // once.
  ASSERT_TRUE(WaitUntil([&] {
    plat::DisplayList l = d->Snapshot();
    return l.width == 321 && l.height == 234 && StampCount(l) == 30;
  }));
  Continue(o);
  ASSERT_TRUE(Ended(o));
}

// A dotted pen marks the crosshair.
bool HasCrosshair(const plat::DisplayList& list) {
  for (const plat::DrawOp& op : list.ops)
    if (const auto* p = std::get_if<plat::draw::SelectPen>(&op); p && p->pen.style == plat::PenStyle::kDot) return true;
  return false;
}

TEST_F(CurveWindowTest, ALeftClickPlacesTheCursorAndARightClickRemovesIt) {
  auto o = RunMain("CLICK.EXP",
                   "  c = TESTCURVE.New(\"IVT\", 1)\n"
                   "  c.Activate()\n"
                   "  c.Run(40)\n"
                   "  Dawdle()\n");
  auto d = Display();
  ASSERT_TRUE(d);
  ASSERT_TRUE(WaitForStamps(d, 40));
  EXPECT_FALSE(HasCrosshair(d->Snapshot()));
  // On the 21st stamp's centre: inside the plot.
  plat::Point at;
  int seen = 0;
  for (const plat::DrawOp& op : d->Snapshot().ops)
    if (const auto* f = std::get_if<plat::draw::FillRect>(&op); f && f->rect.right - f->rect.left == 5 && ++seen == 21)
      at = {f->rect.left + 2, f->rect.top + 2};
  HWND curve = WaitForWindow("VEX_CURVE");
  plat::PostMessage(curve, WM_LBUTTONDOWN, 0, MAKELPARAM(at.x, at.y));
  // The stamp count must stay 40, so drawing the cursor does not stamp rows again.
  EXPECT_TRUE(WaitUntil([&] { return HasCrosshair(d->Snapshot()) && StampCount(d->Snapshot()) == 40; }));
  plat::PostMessage(curve, WM_RBUTTONDOWN, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return !HasCrosshair(d->Snapshot()) && StampCount(d->Snapshot()) == 40; }));
  Continue(o);
  ASSERT_TRUE(Ended(o));
}

}  // namespace
}  // namespace tvx::test
