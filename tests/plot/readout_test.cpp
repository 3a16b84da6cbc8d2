// The last-point readout and its timer, re-initialisation before a run,
// and printer plots.
#include <gtest/gtest.h>

#include "tests/plot/plot_fixture.h"

namespace tvx::plot::test {
namespace {

class ReadoutTest : public PlotFixture {
 protected:
  void SetUp() override {
    PlotFixture::SetUp();
    rows_.Add(0, 0, 0, 0x02);
    rows_.Add(1, 1, 2, 0x80);
    rows_.Add(0.5f, 0.25f, 1, kRowHidden);
  }
  plat::DisplayList Timer() {
    dc_.Take();
    plots_->TimerReadouts(Data());
    return dc_.Take();
  }
};

TEST_F(ReadoutTest, LastPointReadoutFollowsPaints) {
  View(1);
  plots_->SetLastPoint(1);
  plat::DisplayList list = Paint(true);
  const RECT& r = plots_->plot(1)->plot_rect;
  bool found = false;
  for (const auto& t : TextsOf(list))
    if (t.text == "1.000 V, 1.000 A ") found = t.at == plat::Point{r.right, r.top};
  EXPECT_TRUE(found);
  // On a white background over the right half of the top line.
  bool cleared = false;
  for (const auto& f : FillsOf(list))
    cleared |= f.color == kWhite && f.rect.left == (r.left + r.right) / 2 && f.rect.right == r.right && f.rect.top == r.top;
  EXPECT_TRUE(cleared);

  // The timer redraws it once per paint.
  EXPECT_TRUE(HasText(Timer(), "1.000 V, 1.000 A "));
  EXPECT_FALSE(plots_->painted());
  EXPECT_TRUE(TextsOf(Timer()).empty());
  rows_.Add(0.25f, 0.5f);
  plots_->SetLastPoint(3);
  Paint(false, {3, 4});
  EXPECT_TRUE(HasText(Timer(), "250.0mV, 500.0mA "));
}

TEST_F(ReadoutTest, NoReadoutForAHiddenOrAMissingRow) {
  View(1);
  plots_->SetLastPoint(2);  // hidden
  Paint(true);
  EXPECT_TRUE(TextsOf(Timer()).empty());
  plots_->SetLastPoint(70000);  // beyond the rows, as after a clear
  Paint(true);
  EXPECT_TRUE(TextsOf(Timer()).empty());
}

TEST_F(ReadoutTest, ReInitForgetsCursorsAndTheLastPoint) {
  View(2);
  Paint(true);
  plots_->SetLastPoint(1);
  plots_->Click(Data(), PixelOf(1, 1), SnapMode::kGlobal);
  ASSERT_TRUE(plots_->plot(2)->cursor_shown);
  plots_->ReInit();
  for (int n : {1, 2}) {
    EXPECT_FALSE(plots_->plot(n)->cursor_shown);
    EXPECT_EQ(plots_->plot(n)->last_point, -1);
  }
  Paint(true);
  EXPECT_TRUE(TextsOf(Timer()).empty());
}

TEST_F(ReadoutTest, PrinterPlotsStampLargeAndBlackAndKeepTheCursor) {
  View(2);
  Paint(true);
  plots_->Click(Data(), PixelOf(1, 1), SnapMode::kGlobal);
  plots_->SetFlip(2, true);
  plat::RecordingDC page(2400, 3000);
  std::unique_ptr<CurvePlots> printer = plots_->ForPrinter(page, 2400, 3000);
  ASSERT_NE(printer, nullptr);
  ASSERT_EQ(printer->view(), 2);
  EXPECT_TRUE(printer->plot(2)->y.flipped);
  EXPECT_TRUE(printer->plot(1)->cursor_shown);
  EXPECT_EQ(printer->plot(2)->cursor_row, 1u);

  printer->Paint(Data(), true);
  plat::DisplayList list = page.Take();
  std::vector<Stamp> stamps = StampsOf(list);
  ASSERT_EQ(stamps.size(), 4u);  // two rows on each plot; the hidden row not
  for (const Stamp& s : stamps) {
    EXPECT_EQ(s.size, kStampSize * 3);
    EXPECT_EQ(s.color, kBlack);  // the white row too
  }
  for (const auto& f : FillsOf(list)) EXPECT_NE(f.rect.right, 2400) << "a printer page is not erased";
  // Three text lines kept free at the top.
  const Plot& p = *printer->plot(1);
  Transform t = p.MakeTransform();
  EXPECT_EQ(t.height, p.plot_rect.bottom - p.plot_rect.top - 60);
  EXPECT_TRUE(HasText(list, "1.000 V, 1.000 A "));  // the cursor readout
  EXPECT_EQ(invalidations_, 2);  // the click and the flip; printing asks the window for nothing
}

}  // namespace
}  // namespace tvx::plot::test
