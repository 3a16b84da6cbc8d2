/*
 * Checks RecordingDC, which stores drawing calls as ops in a DisplayList. The tests cover the
 * order and content of recorded ops, clip rectangles that intersect, SaveDC and RestoreDC
 * recording the restored state as ops, and Take handing over the list while seeding a new one with
 * the current state.
 */
#include <gtest/gtest.h>

#include "platform/recording_dc.h"

namespace tvx::plat {
namespace {

TEST(RecordingDC, RecordsDrawingInOrder) {
  // The third argument is recorded as the list's dpi.
  RecordingDC dc(640, 480, 300);
  dc.SelectPen({PenStyle::kDash, 2, Rgb(255, 0, 0)});
  // MoveTo records no op. Each LineTo records a line from the current position and moves that
  // position to its end point, so five ops result.
  dc.MoveTo(10, 10);
  dc.LineTo(20, 30);
  dc.LineTo(40, 30);
  Point pts[] = {{0, 0}, {1, 1}, {2, 4}};
  dc.Polyline(pts);
  dc.Polyline(std::span<const Point>(pts, 1));  // a single point draws nothing
  dc.TextOut(5, 6, "Vf (V)");
  const auto& ops = dc.list().ops;
  ASSERT_EQ(ops.size(), 5u);
  EXPECT_EQ(std::get<draw::SelectPen>(ops[0]).pen.color, Rgb(255, 0, 0));
  EXPECT_EQ(std::get<draw::Line>(ops[1]).from, (Point{10, 10}));
  EXPECT_EQ(std::get<draw::Line>(ops[2]).from, (Point{20, 30}));
  EXPECT_EQ(std::get<draw::Polyline>(ops[3]).points.size(), 3u);
  EXPECT_EQ(std::get<draw::Text>(ops[4]).text, "Vf (V)");
  EXPECT_EQ(dc.list().dpi, 300);
  EXPECT_EQ(dc.CurrentPosition(), (Point{40, 30}));
}

TEST(RecordingDC, ClipRegionsIntersect) {
  RecordingDC dc(100, 100);
  dc.IntersectClipRect({10, 10, 50, 50});
  dc.IntersectClipRect({30, 0, 80, 40});
  // Each clip call records the resulting rectangle: {10,10,50,50} intersected with {30,0,80,40} is
  // {30,10,50,40}.
  auto clip = std::get<draw::Clip>(dc.list().ops.back()).rect;
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->left, 30);
  EXPECT_EQ(clip->top, 10);
  EXPECT_EQ(clip->right, 50);
  EXPECT_EQ(clip->bottom, 40);
  dc.IntersectClipRect({60, 60, 70, 70});  // disjoint: empty
  clip = std::get<draw::Clip>(dc.list().ops.back()).rect;
  // A disjoint intersection still records a rectangle, one of zero width.
  EXPECT_EQ(clip->right - clip->left, 0);
  // nullopt removes clipping and is recorded as a Clip op with no rectangle.
  dc.SelectClipRect(std::nullopt);
  EXPECT_FALSE(std::get<draw::Clip>(dc.list().ops.back()).rect);
}

TEST(RecordingDC, RestoreReturnsToTheSavedStateAndRecordsIt) {
  RecordingDC dc(100, 100);
  Font big{24, 700, false, 0, "Arial"};
  int level = dc.SaveDC();
  Font previous = dc.SelectFont(big);
  dc.SetTextColor(Rgb(1, 2, 3));
  EXPECT_EQ(dc.GetTextMetrics().height, 24);
  // RestoreDC pops back to the saved level, so a second restore to the same level fails.
  EXPECT_TRUE(dc.RestoreDC(level));
  EXPECT_FALSE(dc.RestoreDC(level));  // already popped
  EXPECT_EQ(dc.GetTextMetrics().height, previous.height);
  // A replay that stops at any point has the restored state recorded.
  bool font_restored = false, color_restored = false;
  // Searching from the end finds the last font and color ops, which must hold the restored values:
  // the previous font and color 0.
  for (auto it = dc.list().ops.rbegin(); it != dc.list().ops.rend(); ++it) {
    if (auto* f = std::get_if<draw::SelectFont>(&*it); f && !font_restored) {
      EXPECT_EQ(f->font, previous);
      font_restored = true;
    }
    if (auto* c = std::get_if<draw::TextColor>(&*it); c && !color_restored) {
      EXPECT_EQ(c->color, 0u);
      color_restored = true;
    }
  }
  EXPECT_TRUE(font_restored && color_restored);
}

TEST(RecordingDC, TakeStartsAfreshWithTheCurrentState) {
  RecordingDC dc(100, 100);
  dc.SelectPen({PenStyle::kSolid, 3, Rgb(0, 0, 255)});
  dc.TextOut(0, 0, "a");
  DisplayList first = dc.Take();
  EXPECT_EQ(first.ops.size(), 2u);
  ASSERT_FALSE(dc.list().ops.empty());
  // The new list starts with a SelectPen that repeats the current 3-pixel pen.
  EXPECT_EQ(std::get<draw::SelectPen>(dc.list().ops.front()).pen.width, 3);
  // TextWidth is the character count times average_width: 4 times it for "abcd".
  EXPECT_EQ(dc.TextWidth("abcd"), 4 * dc.GetTextMetrics().average_width);
}

}  // namespace
}  // namespace tvx::plat
