// What a curve's plots draw on a full and on an incremental paint, read
// from the recorded display list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "host/plot/frame.h"
#include "tests/plot/plot_fixture.h"

namespace tvx::plot::test {
namespace {

using plat::Point;
using plat::draw::Line;

class PaintTest : public PlotFixture {
 protected:
  // Rows 0…1 in both directions: colour indices 0 and 2, and one white.
  void SmallCurve() {
    rows_.Add(0, 0, 0, 0x00);
    rows_.Add(1, 1, 2, 0x80);
    rows_.Add(0.5f, 0.5f, 1, 0x02);
  }
};

bool HasLine(const plat::DisplayList& list, Point a, Point b) {
  for (const Line& l : LinesOf(list))
    if ((l.from == a && l.to == b) || (l.from == b && l.to == a)) return true;
  return false;
}

TEST_F(PaintTest, FullPaintDrawsFrameLabelsCaptionsAndOneStampPerRow) {
  SmallCurve();
  View(1);
  plat::DisplayList list = Paint(true);

  // The drawable area: 72…570 across, 439 up to 69 (a text line of 20
  // pixels kept free below the top margin of 50).
  EXPECT_TRUE(HasLine(list, {570, 439}, {570, 69}));
  EXPECT_TRUE(HasLine(list, {72, 69}, {570, 69}));
  EXPECT_TRUE(HasLine(list, {72, 439}, {72, 69}));
  EXPECT_TRUE(HasLine(list, {72, 439}, {570, 439}));
  // Ticks point out: below the bottom side, left of the left side.
  EXPECT_TRUE(HasLine(list, {72, 439}, {72, 439 + 6}));    // 1.5 % of 370
  EXPECT_TRUE(HasLine(list, {72, 439}, {72 - 5, 439}));    // 1 % of 498
  EXPECT_TRUE(HasLine(list, {570, 69}, {570, 69 - 6}));    // top side, upward
  EXPECT_TRUE(HasLine(list, {570, 69}, {570 + 5, 69}));    // right side, outward

  for (const char* text : {"0.000 V", "0.200 V", "0.400 V", "0.600 V", "0.800 V", "1.000 V", "0.000 A",
                           "0.200 A", "1.000 A", "Potential", "Current", "Cyclic sweep"})
    EXPECT_TRUE(HasText(list, text)) << text;
  EXPECT_FALSE(HasText(list, "Charge"));  // plot 2 is not shown

  std::vector<Stamp> stamps = StampsOf(list);
  ASSERT_EQ(stamps.size(), 3u);
  EXPECT_EQ(stamps[0].at, (Point{72, 439}));
  EXPECT_EQ(stamps[0].color, kPointColors[0]);
  EXPECT_EQ(stamps[1].at, (Point{570, 69}));
  EXPECT_EQ(stamps[1].color, kPointColors[2]);
  EXPECT_EQ(stamps[2].at, PixelOf(1, 2));
  EXPECT_EQ(stamps[2].color, kWhite);
  for (const Stamp& s : stamps) EXPECT_EQ(s.size, kStampSize);
  for (uint8_t f : rows_.flags) EXPECT_TRUE(f & kRowDrawn);
  EXPECT_TRUE(plots_->frame_valid());
  EXPECT_TRUE(plots_->painted());
  EXPECT_EQ(invalidations_, 0);
}

TEST_F(PaintTest, IncrementalPaintStampsOnlyTheNewRows) {
  SmallCurve();
  View(1);
  Paint(true);
  rows_.Add(0.25f, 0.75f, 0, 0x40);
  rows_.Add(0.75f, 0.25f, 0, 0xC0);
  plat::DisplayList list = Paint(false, {3, 5});

  std::vector<Stamp> stamps = StampsOf(list);
  ASSERT_EQ(stamps.size(), 2u);
  EXPECT_EQ(stamps[0].at, PixelOf(1, 3));
  EXPECT_EQ(stamps[0].color, kPointColors[1]);
  EXPECT_EQ(stamps[1].at, PixelOf(1, 4));
  EXPECT_EQ(stamps[1].color, kPointColors[3]);
  EXPECT_TRUE(TextsOf(list).empty());
  EXPECT_TRUE(LinesOf(list).empty());
  EXPECT_TRUE(rows_.flags[3] & kRowDrawn);
  EXPECT_TRUE(rows_.flags[4] & kRowDrawn);

  // Rows already drawn are not drawn again, whatever the range says.
  EXPECT_TRUE(StampsOf(Paint(false, {0, 5})).empty());
  EXPECT_EQ(invalidations_, 0);
}

TEST_F(PaintTest, IncrementalPaintAfterAClearDrawsOnlyRowsThatExist) {
  SmallCurve();
  View(1);
  Paint(true);
  rows_ = Rows{};
  rows_.Add(0.5f, 0.5f);
  // A range from before the clear, past the single row left.
  EXPECT_EQ(StampsOf(Paint(false, {0, 70000})).size(), 1u);
  EXPECT_EQ(invalidations_, 0);
}

TEST_F(PaintTest, AnEmptyTableOnlyErasesTheWindow) {
  View(1);
  plat::DisplayList list = Paint(true);
  std::vector<plat::draw::FillRect> fills = FillsOf(list);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].rect.right, kWidth);
  EXPECT_EQ(fills[0].rect.bottom, kHeight);
  EXPECT_EQ(fills[0].color, kWhite);
  EXPECT_TRUE(TextsOf(list).empty());
  EXPECT_TRUE(LinesOf(list).empty());
  EXPECT_FALSE(plots_->painted());
}

TEST_F(PaintTest, NoPlotDrawsNothing) {
  SmallCurve();
  View(0);
  plat::DisplayList list = Paint(true);
  EXPECT_TRUE(FillsOf(list).empty());
  EXPECT_TRUE(TextsOf(list).empty());
  EXPECT_TRUE(LinesOf(list).empty());
}

TEST_F(PaintTest, TwoPlotsShareTheXAxisAndDrawTheUpperFirst) {
  SmallCurve();
  View(2);
  plat::DisplayList list = Paint(true);
  // X labels and caption on the lower plot only; each plot its Y caption;
  // the title once, above the upper plot.
  auto texts = TextsOf(list);
  auto count = [&](const std::string& s) { return std::count_if(texts.begin(), texts.end(), [&](auto& t) { return t.text == s; }); };
  EXPECT_EQ(count("0.200 V"), 1);
  EXPECT_EQ(count("Potential"), 1);
  EXPECT_EQ(count("Current"), 1);
  EXPECT_EQ(count("Charge"), 1);
  EXPECT_EQ(count("Cyclic sweep"), 1);
  EXPECT_EQ(count("2.000 C"), 1);
  for (const auto& t : texts) {
    if (t.text == "Cyclic sweep") {
      EXPECT_EQ(t.at.y, plots_->plot(2)->plot_rect.top);
    }
  }
  EXPECT_LT(plots_->plot(2)->plot_rect.bottom, plots_->plot(1)->plot_rect.top + 1);

  std::vector<Stamp> stamps = StampsOf(list);
  ASSERT_EQ(stamps.size(), 6u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(stamps[i].at, PixelOf(2, uint32_t(i)));
    EXPECT_EQ(stamps[3 + i].at, PixelOf(1, uint32_t(i)));
  }

  rows_.Add(0.25f, 0.25f, 0.5f);
  std::vector<Stamp> added = StampsOf(Paint(false, {3, 4}));
  ASSERT_EQ(added.size(), 2u);
  EXPECT_EQ(added[0].at, PixelOf(2, 3));
  EXPECT_EQ(added[1].at, PixelOf(1, 3));
}

TEST_F(PaintTest, LayoutFollowsTheMarginsOfEachView) {
  struct Case {
    int view, number;
    RECT rect;
  } const cases[] = {
      {1, 1, {72, 50, 570, 440}},
      {2, 1, {72, 250, 570, 440}},
      {2, 2, {72, 50, 570, 250}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "view " << c.view << " plot " << c.number);
    View(c.view);
    const RECT& r = plots_->plot(c.number)->plot_rect;
    EXPECT_EQ(r.left, c.rect.left);
    EXPECT_EQ(r.top, c.rect.top);
    EXPECT_EQ(r.right, c.rect.right);
    EXPECT_EQ(r.bottom, c.rect.bottom);
  }
  View(1);
  EXPECT_FALSE(plots_->SetView(3, kWidth, kHeight));
  EXPECT_EQ(plots_->view(), 0);
  EXPECT_EQ(plots_->plot(1), nullptr);
}

TEST_F(PaintTest, ResizeAndFlipForceAFullPaint) {
  SmallCurve();
  View(1);
  Paint(true);
  plots_->Relayout(300, 200);
  EXPECT_FALSE(plots_->frame_valid());
  EXPECT_EQ(invalidations_, 1);
  // An incremental paint now is a full one, on the new layout.
  plat::DisplayList list = Paint(false, {3, 3});
  EXPECT_EQ(StampsOf(list).size(), 3u);
  EXPECT_TRUE(HasText(list, "Potential"));
  EXPECT_EQ(plots_->plot(1)->plot_rect.right, 300 - 15);

  plots_->SetFlip(0, true);
  EXPECT_EQ(invalidations_, 2);
  list = Paint(true);
  Transform t = plots_->plot(1)->MakeTransform();
  EXPECT_EQ(StampsOf(list)[0].at, (Point{t.origin_x + t.width, t.origin_y}));  // x = 0 at the right
  for (const auto& text : TextsOf(list)) {
    if (text.text == "0.000 V") {
      EXPECT_EQ(text.at.x, t.origin_x + t.width);
    } else if (text.text == "1.000 V") {
      EXPECT_EQ(text.at.x, t.origin_x);
    }
  }
  plots_->SetFlip(7, true);
  EXPECT_EQ(invalidations_, 2);
}

TEST_F(PaintTest, AWindowWithNoAreaPaintsWithoutAskingAgain) {
  SmallCurve();
  View(1);
  plots_->Relayout(0, 0);
  invalidations_ = 0;
  Paint(true);
  rows_.Add(0.5f, 0.5f);
  Paint(false, {3, 4});
  EXPECT_EQ(invalidations_, 0);
  EXPECT_TRUE(plots_->frame_valid());
}

TEST_F(PaintTest, LogarithmicAxesTickEachDecade) {
  rows_.Add(0.002f, 1);
  rows_.Add(0.5f, 10);
  SetAxis(0, 0, "Current", "A", true, 1e-6f);
  View(1);
  plat::DisplayList list = Paint(true);
  for (const char* text : {"1.000mA", "10.00mA", "100.0mA", "1.000 A"}) EXPECT_TRUE(HasText(list, text)) << text;
  // Nine ticks a decade on the top and bottom sides; the decade boundaries
  // twice as long.
  AxisScale x = plots_->plot(1)->x.scale;
  EXPECT_EQ(x.decades, 3);
  std::vector<Tick> ticks = TicksOf(x, x.high);
  EXPECT_EQ(ticks.size(), 27u);
  EXPECT_EQ(std::count_if(ticks.begin(), ticks.end(), [](const Tick& t) { return t.major; }), 3);
  EXPECT_EQ(StampsOf(list).size(), 2u);
}

TEST_F(PaintTest, LinearTicksCountMinorDivisionsFromTheCorner) {
  AxisScale a = ScaleLinear(-3.2f, 7.9f, 0);  // -4 … 8, step 2, 4 minor
  for (float corner : {a.high, a.low}) {
    std::vector<Tick> ticks = TicksOf(a, corner);
    ASSERT_EQ(ticks.size(), 25u);
    EXPECT_FLOAT_EQ(ticks.front().at, corner);
    EXPECT_NEAR(std::fabs(ticks[1].at - ticks[0].at), 0.5, 1e-6);
  }
  std::vector<TickLabel> labels = LabelsOf(a);
  ASSERT_EQ(labels.size(), 7u);
  EXPECT_EQ(labels.front().value, -4);
  EXPECT_EQ(labels[2].value, 0);  // exactly, not a rounding error beside it
  EXPECT_EQ(labels.back().value, 8);
}

}  // namespace
}  // namespace tvx::plot::test
