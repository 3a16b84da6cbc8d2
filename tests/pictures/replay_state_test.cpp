#include "host/pictures/replay_state.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tvx::test {
namespace {

using pictures::LayOutText;
using pictures::ReplayState;
using pictures::TextBox;

// A list handed over later starts with the recorder's state written out;
// taken in by a fresh ReplayState, it must change nothing, or replayers
// would draw a list's first operations in another state than recorded.
TEST(ReplayState, StartsWhereTheRecorderStarts) {
  plat::RecordingDC dc(10, 10);
  dc.Take();
  plat::DisplayList state_only = dc.Take();
  ASSERT_FALSE(state_only.ops.empty());
  ReplayState fresh, replayed;
  for (const plat::DrawOp& op : state_only.ops) EXPECT_TRUE(replayed.Apply(op));
  EXPECT_EQ(replayed.pen, fresh.pen);
  EXPECT_EQ(replayed.font, fresh.font);
  EXPECT_EQ(replayed.brush, fresh.brush);
  EXPECT_EQ(replayed.text_color, fresh.text_color);
  EXPECT_EQ(replayed.bk_color, fresh.bk_color);
  EXPECT_EQ(replayed.bk_mode, fresh.bk_mode);
  EXPECT_EQ(replayed.align, fresh.align);
  EXPECT_EQ(replayed.clip.has_value(), fresh.clip.has_value());
}

TEST(ReplayState, DrawingLeavesTheStateAlone) {
  ReplayState state;
  const plat::DrawOp drawing[] = {plat::draw::Line{{0, 0}, {5, 5}}, plat::draw::Text{{1, 1}, "a"},
                                  plat::draw::FillRect{RECT{0, 0, 2, 2}, 0}, plat::draw::Pixel{{1, 1}, 0}};
  for (const plat::DrawOp& op : drawing) EXPECT_FALSE(state.Apply(op));
  EXPECT_EQ(state.pen, plat::Pen{});
}

// A text 20 wide in a cell of 10, ascent 8 of it, placed at the origin.
TEST(LayOutText, AlignmentFlagsPlaceTheCell) {
  struct Case {
    const char* what;
    UINT align;
    TextBox box;  // left, top, width, height, baseline
  };
  const Case cases[] = {
      {"left, top", plat::kTaLeft | plat::kTaTop, {0, 0, 20, 10, 8}},
      {"right", plat::kTaRight, {-20, 0, 20, 10, 8}},
      {"centre", plat::kTaCenter, {-10, 0, 20, 10, 8}},
      {"bottom", plat::kTaBottom, {0, -10, 20, 10, -2}},
      {"baseline", plat::kTaBaseline, {0, -8, 20, 10, 0}},
      {"centre, baseline", plat::kTaCenter | plat::kTaBaseline, {-10, -8, 20, 10, 0}},
      {"update the position (not kept by the recorder)", 1, {0, 0, 20, 10, 8}},
      {"every flag", 0xFFFFFFFF, {-10, -8, 20, 10, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The font's own ascent and descent (16 and 4) scale to the cell.
    TextBox box = LayOutText(c.align, 19.3, 16, 4, 10);
    EXPECT_EQ(box.left, c.box.left);
    EXPECT_EQ(box.top, c.box.top);
    EXPECT_EQ(box.width, c.box.width);
    EXPECT_EQ(box.height, c.box.height);
    EXPECT_EQ(box.baseline, c.box.baseline);
  }
}

TEST(LayOutText, MeasuresThatMakeNoSenseGiveAnEmptyWidth) {
  for (double advance : {0.0, -5.0, std::nan(""), 1e300}) {
    TextBox box = LayOutText(plat::kTaRight, advance, 0, 0, 12);
    EXPECT_GE(box.width, 0);
    EXPECT_LE(box.width, pictures::kMaxSurfaceSide);
    EXPECT_EQ(box.height, 12);
    EXPECT_EQ(box.baseline, 12);  // a font that measures nothing: all of the cell is ascent
  }
}

TEST(PenRules, OnlyOnePixelPensAreStyled) {
  struct Case {
    plat::PenStyle style;
    int width;
    size_t pattern;  // entries; 0 for solid
  };
  const Case cases[] = {
      {plat::PenStyle::kDot, 1, 2},     {plat::PenStyle::kDot, 0, 2},  {plat::PenStyle::kDot, 2, 0},
      {plat::PenStyle::kDash, 1, 2},    {plat::PenStyle::kDashDot, 1, 4}, {plat::PenStyle::kSolid, 1, 0},
      {plat::PenStyle::kNull, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("style " + std::to_string(int(c.style)) + ", width " + std::to_string(c.width));
    EXPECT_EQ(pictures::DashPattern(plat::Pen{c.style, c.width, 0}).size(), c.pattern);
  }
  ReplayState state;
  state.pen = plat::Pen{plat::PenStyle::kDot, 1, 0};
  EXPECT_TRUE(pictures::FillsDashGaps(state));
  state.bk_mode = plat::BkMode::kTransparent;
  EXPECT_FALSE(pictures::FillsDashGaps(state));
}

TEST(Latin1ToUtf8, EachByteIsOneCharacter) {
  EXPECT_EQ(pictures::Latin1ToUtf8("5 \xB5" "A \xE9\xFF"), "5 \u00B5A \u00E9\u00FF");
  EXPECT_EQ(pictures::DrawnText(std::string_view("ab\0cd", 5)), "ab");
}

}  // namespace
}  // namespace tvx::test
