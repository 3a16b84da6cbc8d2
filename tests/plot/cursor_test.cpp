// The click cursor with two plots: snap modes, the other plot's cursor,
// removal, and the crosshair that the next full paint draws.
#include <gtest/gtest.h>

#include <optional>

#include "host/plot/plot_settings.h"
#include "tests/plot/plot_fixture.h"

namespace tvx::plot::test {
namespace {

using plat::Point;

// Row i has x = i, plot 1 y = i and plot 2 y = 9 - i. The two plots are set up and fully painted
// before any test clicks at their pixels.
class CursorTest : public PlotFixture {
 protected:
  // Ten rows: plot 1 rises, plot 2 falls.
  void SetUp() override {
    PlotFixture::SetUp();
    for (int i = 0; i < 10; ++i) rows_.Add(float(i), float(i), float(9 - i));
    View(2);
    Paint(true);
  }
  // Each readout text is wrapped in brackets, so the number and order of readouts compare as one
  // string.
  std::string ClickTexts(plat::DisplayList list) {
    std::string all;
    for (const auto& t : TextsOf(list)) all += "[" + t.text + "]";
    return all;
  }
  // The first Take drops anything recorded earlier, so the list returned holds only what the click
  // drew.
  plat::DisplayList Click(Point at, SnapMode mode) {
    dc_.Take();
    plots_->Click(Data(), at, mode);
    return dc_.Take();
  }
  const Plot& P(int n) { return *plots_->plot(n); }
};

// The click lands 3 pixels right of and 2 above the point, so snapping is exercised rather than an
// exact hit.
Point Near(Point p) { return {p.x + 3, p.y - 2}; }

// Local mode shows only the clicked plot's cursor. Global mode puts both cursors on the snapped
// row and lists the clicked plot's readout first. For example, row 7 on plot 2 has y = 9 - 7 = 2,
// giving "7.000 V, 2.000 C", and plot 1 then shows 7 A.
TEST_F(CursorTest, SnapModesWithTwoPlots) {
  struct Case {
    const char* name;
    SnapMode mode;
    int plot;      // clicked near a row of this plot
    uint32_t row;
    std::optional<uint32_t> row1, row2;  // where each plot's cursor ends, none: not shown
    std::string readouts;
  } const cases[] = {
      {"local on plot 1", SnapMode::kLocal, 1, 3, 3, std::nullopt, "[3.000 V, 3.000 A ]"},
      {"local on plot 2", SnapMode::kLocal, 2, 7, std::nullopt, 7, "[7.000 V, 2.000 C ]"},
      {"global from plot 1", SnapMode::kGlobal, 1, 3, 3, 3, "[3.000 V, 3.000 A ][3.000 V, 6.000 C ]"},
      {"global from plot 2", SnapMode::kGlobal, 2, 7, 7, 7, "[7.000 V, 2.000 C ][7.000 V, 7.000 A ]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Re-initialising between cases keeps one case's cursors from showing in the next.
    plots_->ReInit();
    int before = invalidations_;
    plat::DisplayList list = Click(Near(PixelOf(c.plot, c.row)), c.mode);
    // Each click that places a cursor asks for exactly one repaint.
    EXPECT_EQ(invalidations_, before + 1);
    EXPECT_EQ(ClickTexts(list), c.readouts);
    for (int n : {1, 2}) {
      std::optional<uint32_t> want = n == 1 ? c.row1 : c.row2;
      EXPECT_EQ(P(n).cursor_shown, want.has_value()) << "plot " << n;
      if (!want) continue;
      EXPECT_EQ(P(n).cursor_row, *want) << "plot " << n;
      EXPECT_EQ(P(n).cursor_x, float(*want));
      EXPECT_EQ(P(n).cursor_y, n == 1 ? float(*want) : float(9 - *want));
    }
  }
}

// With snapping off, the click pixel is mapped back through the transform. The y offset is
// subtracted because pixel y grows downward while the axis grows upward.
TEST_F(CursorTest, OffModePutsTheCursorWhereClicked) {
  Transform t = P(1).MakeTransform();
  Point at{t.origin_x + t.width / 4, t.origin_y - t.height / 2};
  Click(at, SnapMode::kOff);
  ASSERT_TRUE(P(1).cursor_shown);
  EXPECT_FALSE(P(2).cursor_shown);
  // The axes run 0 … 10: a quarter across, half-way up.
  EXPECT_NEAR(P(1).cursor_x, 2.5, 0.05);
  EXPECT_NEAR(P(1).cursor_y, 5, 0.05);
}

// PixelY takes the exponent -2, but the cursor must hold the data value 10^-2 = 0.01, not the
// exponent.
TEST_F(CursorTest, OffModeOnALogAxisGivesDataValues) {
  SetAxis(1, 4, "Current", "A", true, 1e-6f);
  rows_ = Rows{};
  rows_.Add(0, 1e-3f);
  rows_.Add(1, 0.5f);
  View(1);
  Paint(true);
  Transform t = P(1).MakeTransform();
  Click({t.origin_x + 10, t.PixelY(-2)}, SnapMode::kOff);  // the 10 mA line
  ASSERT_TRUE(P(1).cursor_shown);
  EXPECT_NEAR(P(1).cursor_y, 1e-2, 1e-3);
}

// These points lie in the window margins outside both plot rectangles, so no cursor appears and no
// repaint is asked for.
TEST_F(CursorTest, ClicksOffThePlotsAreIgnored) {
  for (Point at : {Point{2, 2}, Point{kWidth - 2, kHeight / 2}, Point{kWidth / 2, kHeight - 2}}) {
    Click(at, SnapMode::kGlobal);
    EXPECT_FALSE(P(1).cursor_shown);
    EXPECT_FALSE(P(2).cursor_shown);
  }
  EXPECT_EQ(invalidations_, 0);
}

// The click lands on hidden row 1 at (5,5). Rows 2 and 3 both sit at (4,4), at equal distance, and
// the earlier row 2 must win.
TEST_F(CursorTest, SnappingSkipsHiddenRowsAndPrefersTheFirstOfEqualDistances) {
  rows_ = Rows{};
  rows_.Add(0, 0);
  rows_.Add(5, 5, 0, kRowHidden);
  rows_.Add(4, 4);
  rows_.Add(4, 4);  // the same place as row 2
  rows_.Add(9, 9);
  View(1);
  Paint(true);
  Click(PixelOf(1, 1), SnapMode::kLocal);
  ASSERT_TRUE(P(1).cursor_shown);
  EXPECT_EQ(P(1).cursor_row, 2u);
}

TEST_F(CursorTest, FullPaintDrawsTheCrosshairAndRightClickRemovesIt) {
  Click(PixelOf(1, 4), SnapMode::kLocal);
  plat::DisplayList list = Paint(true);
  Transform t = P(1).MakeTransform();
  Point c = PixelOf(1, 4);
  bool dotted = false;
  int crosshair = 0;
  for (const plat::DrawOp& op : list.ops) {
    // The dotted state lasts until the next pen is selected, so each later line is judged by the
    // last pen chosen.
    if (const auto* pen = std::get_if<plat::draw::SelectPen>(&op)) dotted = pen->pen.style == plat::PenStyle::kDot;
    const auto* line = std::get_if<plat::draw::Line>(&op);
    if (!line || !dotted) continue;
    ++crosshair;
    bool across = line->from == Point{t.origin_x, c.y} && line->to == Point{t.origin_x + t.width, c.y};
    // Pixel y grows downward, so the vertical line runs from the bottom edge at origin_y up to
    // origin_y - height.
    bool up = line->from == Point{c.x, t.origin_y} && line->to == Point{c.x, t.origin_y - t.height};
    EXPECT_TRUE(across || up);
  }
  EXPECT_EQ(crosshair, 2);
  EXPECT_TRUE(HasText(list, "4.000 V, 4.000 A "));  // the cursor readout of a full paint

  // The first right click hides the cursor and asks for one repaint. A second one, with nothing
  // shown, asks for none.
  int before = invalidations_;
  plots_->RightClick();
  EXPECT_FALSE(P(1).cursor_shown);
  EXPECT_EQ(invalidations_, before + 1);
  plots_->RightClick();  // nothing shown: no repaint
  EXPECT_EQ(invalidations_, before + 1);
}

// The cases show matching ignores case but takes the whole word: "LOCALLY", empty text and null
// all give off.
TEST(SnapModeTest, FromText) {
  struct Case {
    const char* text;
    SnapMode mode;
  } const cases[] = {{"LOCAL", SnapMode::kLocal}, {"global", SnapMode::kGlobal}, {"", SnapMode::kOff},
                     {"OFF", SnapMode::kOff},     {"LOCALLY", SnapMode::kOff},  {nullptr, SnapMode::kOff}};
  for (const Case& c : cases) EXPECT_EQ(SnapModeFromText(c.text), c.mode) << (c.text ? c.text : "null");
}

// With no INI file the mode is off. After the fixture writes the key into its temporary profile
// file, the mode is read as global.
TEST_F(CursorTest, SnapModeIsReadFromTheIni) {
  EXPECT_EQ(SnapModeFromProfile(), SnapMode::kOff);
  WriteIni("[Tarvix]\nSnapMode=GLOBAL\n");
  EXPECT_EQ(SnapModeFromProfile(), SnapMode::kGlobal);
}

}  // namespace
}  // namespace tvx::plot::test
