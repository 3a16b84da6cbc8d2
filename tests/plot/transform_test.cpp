// Between axis units and pixels: flips, logarithmic axes, the readout line.
#include "host/plot/transform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tvx::plot {
namespace {

AxisScale Linear(float low, float high) {
  AxisScale a;
  a.data_low = a.low = low;
  a.data_high = a.high = high;
  return a;
}

AxisScale Log(int low_decade, int high_decade, float floor) {
  AxisScale a;
  a.log = true;
  a.low = float(low_decade);
  a.high = float(high_decade);
  a.data_low = std::pow(10.0f, a.low);
  a.data_high = std::pow(10.0f, a.high);
  a.decades = high_decade - low_decade;
  a.floor = floor;
  return a;
}

// Plot rectangle 100…500 × 50…450 and 16-pixel text: the origin is
// (100, 449), 400 pixels wide and 380 high on a screen (one text line of
// 20 kept free), 340 on a printer (three lines).
constexpr RECT kPlot{100, 50, 500, 450};
constexpr int kText = 16;

struct PixelCase {
  const char* name;
  bool x_flipped, y_flipped, printing;
  float x, y;  // data units
  int px, py;
};

TEST(TransformTest, DataToPixels) {
  const PixelCase cases[] = {
      {"origin", false, false, false, 0, 0, 100, 449},
      {"far corner", false, false, false, 10, 1, 500, 69},
      {"middle", false, false, false, 5, 0.5f, 300, 259},
      {"X flipped: low end at the right", true, false, false, 0, 0, 500, 449},
      {"X flipped: high end at the left", true, false, false, 10, 1, 100, 69},
      {"Y flipped: low end at the top", false, true, false, 0, 0, 100, 69},
      {"Y flipped: high end at the bottom", false, true, false, 10, 1, 500, 449},
      {"both flipped", true, true, false, 2.5f, 0.25f, 400, 164},
      {"printer keeps three lines", false, false, true, 10, 1, 500, 109},
  };
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(c.name);
    AxisScale x = Linear(0, 10), y = Linear(0, 1);
    Transform t = MakeTransform(kPlot, kText, c.printing, x, c.x_flipped, y, c.y_flipped);
    plat::Point p = t.ToPixel(ToAxisUnits(c.x, x), ToAxisUnits(c.y, y));
    EXPECT_EQ(p.x, c.px);
    EXPECT_EQ(p.y, c.py);
    // And back to the data, within a pixel.
    EXPECT_NEAR(FromAxisUnits(t.AxisX(p.x), x), c.x, 10.0 / 400);
    EXPECT_NEAR(FromAxisUnits(t.AxisY(p.y), y), c.y, 1.0 / 380);
  }
}

TEST(TransformTest, LogarithmicAxesPlaceDecadesEvenly) {
  AxisScale x = Log(-3, 0, 1e-6f), y = Log(0, 2, 1e-6f);
  Transform t = MakeTransform(kPlot, kText, false, x, false, y, true);
  EXPECT_EQ(t.PixelX(ToAxisUnits(1e-3f, x)), 100);
  EXPECT_EQ(t.PixelX(ToAxisUnits(1e-2f, x)), 233);
  EXPECT_EQ(t.PixelX(ToAxisUnits(1, x)), 500);
  EXPECT_EQ(t.PixelY(ToAxisUnits(1, y)), 69);  // flipped: the low decade at the top
  EXPECT_EQ(t.PixelY(ToAxisUnits(10, y)), 259);
  EXPECT_NEAR(FromAxisUnits(t.AxisX(233), x), 1e-2f, 1e-4f);
  // Below the floor a value sits on the floor.
  EXPECT_FLOAT_EQ(ToAxisUnits(1e-9f, x), -6);
}

TEST(TransformTest, PixelsSaturateToSixteenBits) {
  Transform t = MakeTransform(kPlot, kText, false, Linear(0, 1), false, Linear(0, 1), false);
  EXPECT_EQ(t.PixelX(1e30f), 32767);
  EXPECT_EQ(t.PixelX(-1e30f), -32768);
  EXPECT_EQ(t.PixelY(1e30f), -32768);
}

TEST(TransformTest, EmptyWhenNothingCanBePlaced) {
  EXPECT_TRUE(MakeTransform(kPlot, kText, false, Linear(1, 1), false, Linear(0, 1), false).Empty());
  EXPECT_TRUE(MakeTransform(RECT{100, 50, 100, 450}, kText, false, Linear(0, 1), false, Linear(0, 1), false).Empty());
  // A plot lower than its readout line has no drawable height.
  EXPECT_TRUE(MakeTransform(RECT{0, 0, 100, 10}, kText, false, Linear(0, 1), false, Linear(0, 1), false).Empty());
  Transform t = MakeTransform(kPlot, kText, false, Linear(0, 0), false, Linear(0, 1), false);
  EXPECT_EQ(t.AxisX(300), 0);  // no division by a zero span
}

}  // namespace
}  // namespace tvx::plot
