// When painting rescales: a point outside the axes asks once for a full
// paint that takes it in; rows that cannot be scaled never do.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/plot/plot_fixture.h"

namespace tvx::plot::test {
namespace {

class RescaleTest : public PlotFixture {
 protected:
  // The window's side of an invalidation: each one is answered by a full
  // paint, as WM_PAINT does. Returns how many were needed before the plots
  // stopped asking (at most `limit`).
  int PaintUntilSettled(int limit = 5) {
    int rounds = 0;
    while (invalidations_ > answered_ && rounds < limit) {
      answered_ = invalidations_;
      Paint(true);
      ++rounds;
    }
    return rounds;
  }
  int answered_ = 0;
};

TEST_F(RescaleTest, APointOutsideTheAxesAsksOnceForARescale) {
  rows_.Add(0, 0);
  rows_.Add(1, 1);
  View(1);
  Paint(true);
  rows_.Add(0.5f, 0.5f);
  rows_.Add(3, 0.5f);  // beyond the X range of 0 … 1
  rows_.Add(0.25f, 0.25f);
  plat::DisplayList list = Paint(false, {2, 5});
  // The pass stopped at the row outside.
  EXPECT_EQ(StampsOf(list).size(), 1u);
  EXPECT_EQ(invalidations_, 1);
  EXPECT_FALSE(plots_->frame_valid());

  EXPECT_EQ(PaintUntilSettled(), 1);
  EXPECT_EQ(invalidations_, 1);
  EXPECT_TRUE(plots_->frame_valid());
  EXPECT_GE(plots_->plot(1)->x.scale.high, 3);
  for (uint8_t f : rows_.flags) EXPECT_TRUE(f & kRowDrawn);
}

TEST_F(RescaleTest, HiddenRowsScaleButAreNotDrawn) {
  rows_.Add(0, 0);
  rows_.Add(1, 1);
  rows_.Add(10, 5, 0, kRowHidden);
  View(1);
  plat::DisplayList list = Paint(true);
  EXPECT_EQ(plots_->plot(1)->x.scale.high, 10);  // autoscaling took the hidden row in
  EXPECT_EQ(StampsOf(list).size(), 2u);
  EXPECT_FALSE(rows_.flags[2] & kRowDrawn);

  // A hidden row outside the axes is not drawn, so it asks for nothing.
  rows_.Add(50, 50, 0, kRowHidden);
  EXPECT_TRUE(StampsOf(Paint(false, {3, 4})).empty());
  EXPECT_EQ(invalidations_, 0);
}

TEST_F(RescaleTest, ShowHiddenPointsDrawsHiddenRows) {
  WriteIni("[DEBUG]\nShowHiddenPoints=1\n");
  rows_.Add(0, 0);
  rows_.Add(10, 5, 0, kRowHidden | 0x80);
  View(1);
  std::vector<Stamp> stamps = StampsOf(Paint(true));
  ASSERT_EQ(stamps.size(), 2u);
  EXPECT_EQ(stamps[1].color, kPointColors[2]);
  // And a hidden row outside the axes now asks for a rescale.
  rows_.Add(50, 50, 0, kRowHidden);
  Paint(false, {2, 3});
  EXPECT_EQ(invalidations_, 1);
  EXPECT_EQ(PaintUntilSettled(), 1);
}

TEST_F(RescaleTest, ValuesThatCannotBeScaledNeverAskForARescale) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    bool log_y;
    float x, y;
  } const cases[] = {
      {"NaN X", false, nan, 0.5f},         {"NaN Y", false, 0.5f, nan},
      {"infinite X", false, inf, 0.5f},    {"minus infinite Y", false, 0.5f, -inf},
      {"zero on a log axis", true, 0.5f, 0}, {"negative on a log axis", true, 0.5f, -2},
      {"NaN on a log axis", true, 0.5f, nan},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rows_ = Rows{};
    invalidations_ = answered_ = 0;
    SetAxis(1, 4, "Current", "A", c.log_y, 1e-6f);
    rows_.Add(0, 1);
    rows_.Add(1, 10);
    View(1);
    Paint(true);
    AxisScale before = plots_->plot(1)->y.scale;
    rows_.Add(c.x, c.y);
    EXPECT_TRUE(StampsOf(Paint(false, {2, 3})).empty());
    EXPECT_EQ(invalidations_, 0);
    // Nor does a full paint over them, however often it comes.
    plat::DisplayList list = Paint(true);
    EXPECT_EQ(StampsOf(list).size(), 2u);
    EXPECT_EQ(invalidations_, 0);
    EXPECT_EQ(plots_->plot(1)->y.scale.low, before.low);
    EXPECT_EQ(plots_->plot(1)->y.scale.high, before.high);
  }
}

TEST_F(RescaleTest, ALogAxisKeepsValuesBelowItsFloorOnTheFloor) {
  SetAxis(1, 4, "Current", "A", true, 1e-3f);
  rows_.Add(0, 1);
  rows_.Add(1, 10);
  View(1);
  Paint(true);
  rows_.Add(0.5f, 1e-9f);  // far below the floor of 1e-3
  std::vector<Stamp> stamps = StampsOf(Paint(false, {2, 3}));
  // Outside the decades shown (1 … 100), so a rescale to the floor, once.
  EXPECT_TRUE(stamps.empty());
  EXPECT_EQ(invalidations_, 1);
  EXPECT_EQ(PaintUntilSettled(), 1);
  EXPECT_EQ(plots_->plot(1)->y.scale.low, -3);
  Transform t = plots_->plot(1)->MakeTransform();
  EXPECT_EQ(StampsOf(Paint(true))[2].at.y, t.origin_y);
}

TEST_F(RescaleTest, ACurvePastSixteenBitsOfRowsDrawsAndRescales) {
  constexpr uint32_t kRows = 100000;
  for (uint32_t i = 0; i < kRows; ++i) rows_.Add(float(i), std::sin(float(i) / 1000), 0, uint8_t((i % 4) << 6));
  View(1);
  std::vector<Stamp> stamps = StampsOf(Paint(true));
  ASSERT_EQ(stamps.size(), kRows);
  EXPECT_EQ(stamps[kRows - 1].at, PixelOf(1, kRows - 1));
  EXPECT_EQ(stamps[70001].color, kPointColors[1]);
  EXPECT_TRUE(rows_.flags[kRows - 1] & kRowDrawn);
  EXPECT_EQ(plots_->plot(1)->x.scale.high, 100000);

  rows_.Add(float(kRows), 0.5f);
  EXPECT_EQ(StampsOf(Paint(false, {kRows, kRows + 1})).size(), 1u);
  EXPECT_EQ(invalidations_, 0);

  rows_.Add(250000, 3);
  EXPECT_TRUE(StampsOf(Paint(false, {kRows + 1, kRows + 2})).empty());
  EXPECT_EQ(invalidations_, 1);
  EXPECT_EQ(PaintUntilSettled(), 1);
  EXPECT_EQ(plots_->plot(1)->x.scale.high, 250000);
  EXPECT_EQ(StampsOf(Paint(true)).size(), kRows + 2);

  // The cursor snaps to a row past 65535.
  plots_->Click(Data(), PixelOf(1, 80000), SnapMode::kLocal);
  const Plot& p = *plots_->plot(1);
  ASSERT_TRUE(p.cursor_shown);
  EXPECT_EQ(PixelOf(1, p.cursor_row), PixelOf(1, 80000));
  EXPECT_GT(p.cursor_row, 65535u);
}

}  // namespace
}  // namespace tvx::plot::test
