// A small plot-like display list and the pixels any replay of it must give:
// shared by the picture files' tests and the windows' tests, so that both
// replayers are held to the same result.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "platform/recording_dc.h"

namespace tvx::test {

constexpr int kSampleWidth = 200, kSampleHeight = 120;
constexpr plat::Color kWhite = plat::Rgb(255, 255, 255), kBlack = plat::Rgb(0, 0, 0);
constexpr plat::Color kPlotColors[] = {plat::Rgb(0, 0, 200), plat::Rgb(126, 126, 200), plat::Rgb(200, 0, 0),
                                       plat::Rgb(0, 0, 0)};
constexpr plat::Color kGapColor = plat::Rgb(0, 200, 0);
constexpr plat::Color kReadoutColor = plat::Rgb(255, 255, 0);
constexpr int kTextHeight = 14;

// Where each text goes, with its alignment; the checks below know these.
struct SampleText {
  const char* text;
  plat::Point at;
  UINT align;
  int escapement;
};
constexpr SampleText kLeftText{"Left", {30, 60}, plat::kTaLeft | plat::kTaTop, 0};
constexpr SampleText kRightText{"Right", {90, 76}, plat::kTaRight | plat::kTaTop, 0};
constexpr SampleText kCentredText{"Mid", {140, 90}, plat::kTaCenter | plat::kTaBaseline, 0};
constexpr SampleText kBottomText{"Low", {70, 118}, plat::kTaLeft | plat::kTaBottom, 0};
constexpr SampleText kUpText{"Up", {4, 100}, plat::kTaLeft | plat::kTaTop, 900};

inline void Put(plat::RecordingDC& dc, const SampleText& t) {
  plat::Font font;
  font.height = kTextHeight;
  font.escapement = t.escapement;
  dc.SelectFont(font);
  dc.SetTextAlign(t.align);
  dc.TextOut(t.at.x, t.at.y, t.text);
}

// A list no plot would record: extreme coordinates and sizes, odd fonts,
// empty and inverted rectangles, every alignment flag. Either replayer
// must draw it without harm.
inline plat::DisplayList OddPicture() {
  plat::RecordingDC dc(50, 40);
  plat::Font huge;
  huge.height = INT_MIN;
  huge.escapement = -3600 * 5 + 450;
  huge.face = "No Such Face";
  dc.SelectFont(huge);
  dc.TextOut(10, 10, std::string("a\0b", 3));
  dc.TextOut(INT_MAX, INT_MIN, "\xE9t\xE9");
  dc.SelectPen(plat::Pen{plat::PenStyle::kDashDot, INT_MAX, plat::Rgb(1, 2, 3)});
  dc.MoveTo(INT_MIN, INT_MIN);
  dc.LineTo(INT_MAX, INT_MAX);
  dc.SelectPen(plat::Pen{plat::PenStyle::kNull, 0, 0});
  dc.Rectangle(RECT{30, 30, 10, 10});
  dc.Ellipse(RECT{5, 5, 5, 20});
  dc.Ellipse(RECT{5, 5, 6, 6});
  dc.FillRect(RECT{20, 20, 10, 10}, plat::Rgb(9, 9, 9));
  dc.SelectClipRect(RECT{40, 40, 0, 0});
  dc.SetPixel(-5, 100, 0);
  dc.SelectClipRect(RECT{0, 0, 0, 0});
  dc.TextOut(1, 1, "clipped away");
  dc.SetTextAlign(0xFFFFFFFF);
  dc.SelectClipRect(std::nullopt);
  dc.TextOut(20, 20, "all flags");
  return dc.Take();
}

inline plat::DisplayList SamplePicture() {
  plat::RecordingDC dc(kSampleWidth, kSampleHeight);
  // The frame, corner to corner as the plots draw it.
  dc.MoveTo(20, 10);
  dc.LineTo(180, 10);
  dc.LineTo(180, 100);
  dc.LineTo(20, 100);
  dc.LineTo(20, 10);
  // A line stops short of its end point.
  dc.MoveTo(30, 106);
  dc.LineTo(60, 106);

  plat::Pen previous = dc.SelectPen(plat::Pen{plat::PenStyle::kDot, 1, kBlack});
  dc.SetBkMode(plat::BkMode::kTransparent);
  dc.MoveTo(30, 40);
  dc.LineTo(90, 40);
  dc.SetBkMode(plat::BkMode::kOpaque);
  dc.SetBkColor(kGapColor);
  dc.MoveTo(30, 44);
  dc.LineTo(90, 44);
  dc.SelectPen(previous);

  for (int i = 0; i < 4; ++i) dc.FillRect(RECT{100 + 20 * i, 30, 110 + 20 * i, 40}, kPlotColors[i]);

  dc.SelectBrush(kPlotColors[1]);
  dc.Rectangle(RECT{100, 50, 120, 60});
  dc.SelectBrush(std::nullopt);
  dc.Ellipse(RECT{160, 70, 176, 86});

  int saved = dc.SaveDC();
  dc.IntersectClipRect(RECT{140, 50, 150, 60});
  dc.FillRect(RECT{130, 45, 170, 65}, kPlotColors[2]);
  dc.RestoreDC(saved);

  dc.SetBkMode(plat::BkMode::kTransparent);
  for (const SampleText& t : {kLeftText, kRightText, kCentredText, kBottomText, kUpText}) Put(dc, t);
  // A readout: opaque, on its own background.
  dc.SetBkMode(plat::BkMode::kOpaque);
  dc.SetBkColor(kReadoutColor);
  Put(dc, SampleText{"x", {150, 14}, plat::kTaLeft | plat::kTaTop, 0});
  return dc.Take();
}

// A picture's pixel as 0x00BBGGRR.
using PixelAt = std::function<plat::Color(int x, int y)>;

inline bool IsInk(plat::Color c) {
  int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  return r + g + b < 3 * 140;
}

// The smallest rectangle (right and bottom inclusive) holding every ink
// pixel inside the window; empty (left > right) when there is none.
inline RECT InkBox(const PixelAt& at, RECT window) {
  RECT box{window.right, window.bottom, window.left - 1, window.top - 1};
  for (int y = window.top; y <= window.bottom; ++y)
    for (int x = window.left; x <= window.right; ++x)
      if (IsInk(at(x, y))) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
  return box;
}

inline std::string Hex(plat::Color c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%06X", c);
  return buf;
}

inline void ExpectSamplePixels(const PixelAt& at) {
  struct Exact {
    const char* what;
    int x, y;
    plat::Color color;
  };
  const Exact exact[] = {
      {"background, outside the frame", 5, 5, kWhite},
      {"background, far corner", 199, 119, kWhite},
      {"background, inside the frame", 60, 25, kWhite},
      {"frame top, first pixel", 20, 10, kBlack},
      {"frame top, middle", 100, 10, kBlack},
      {"frame corner, drawn by the next segment", 180, 10, kBlack},
      {"frame right", 180, 55, kBlack},
      {"frame bottom", 100, 100, kBlack},
      {"frame left", 20, 55, kBlack},
      {"above the frame", 100, 9, kWhite},
      {"inside the frame's corner", 21, 11, kWhite},
      {"line, first pixel", 30, 106, kBlack},
      {"line, last pixel", 59, 106, kBlack},
      {"line, its end point", 60, 106, kWhite},
      {"line, before its start", 29, 106, kWhite},
      {"line, one row below", 45, 107, kWhite},
      {"dot 1", 30, 40, kBlack},
      {"dot 1, end", 32, 40, kBlack},
      {"transparent gap", 33, 40, kWhite},
      {"transparent gap, end", 35, 40, kWhite},
      {"dot 2", 36, 40, kBlack},
      {"opaque dot 1", 30, 44, kBlack},
      {"opaque gap", 34, 44, kGapColor},
      {"opaque dot 2", 37, 44, kBlack},
      {"past the dotted line", 91, 44, kWhite},
      {"rectangle outline, top left", 100, 50, kBlack},
      {"rectangle outline, bottom right", 119, 59, kBlack},
      {"rectangle fill", 110, 55, kPlotColors[1]},
      {"right of the rectangle", 120, 55, kWhite},
      {"below the rectangle", 110, 60, kWhite},
      {"hollow ellipse, inside", 168, 78, kWhite},
      {"ellipse, left", 160, 78, kBlack},
      {"ellipse, top", 168, 70, kBlack},
      {"outside the ellipse's corner", 161, 71, kWhite},
      {"clipped fill, top left", 140, 50, kPlotColors[2]},
      {"clipped fill, bottom right", 149, 59, kPlotColors[2]},
      {"clipped away, left", 139, 55, kWhite},
      {"clipped away, right", 150, 55, kWhite},
      {"clipped away, above", 145, 49, kWhite},
      {"clipped away, below", 145, 60, kWhite},
      {"readout cell, top left", 150, 14, kReadoutColor},
      {"readout cell, bottom left", 150, 14 + kTextHeight - 1, kReadoutColor},
      {"below the readout cell", 150, 14 + kTextHeight, kWhite},
      {"left of the readout cell", 149, 14, kWhite},
  };
  for (const Exact& e : exact) {
    SCOPED_TRACE(e.what);
    EXPECT_EQ(Hex(at(e.x, e.y)), Hex(e.color)) << "at " << e.x << "," << e.y;
  }
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("square " + std::to_string(i));
    int left = 100 + 20 * i;
    EXPECT_EQ(Hex(at(left, 30)), Hex(kPlotColors[i]));
    EXPECT_EQ(Hex(at(left + 9, 39)), Hex(kPlotColors[i]));
    EXPECT_EQ(Hex(at(left + 10, 35)), Hex(kWhite));
    EXPECT_EQ(Hex(at(left + 5, 40)), Hex(kWhite));
  }

  // Text: where its ink lies, searched in a window around the text, shows
  // the alignment. Glyphs keep a pixel or two inside their cell.
  struct Ink {
    const char* what;
    RECT window;  // searched, inclusive
    RECT bounds;  // the ink must lie inside, inclusive
    int min_width, min_height;
  };
  const int h = kTextHeight;
  const Ink inks[] = {
      {"left, top", {22, 56, 98, 75}, {30, 60, 98, 60 + h - 1}, 15, 6},
      {"right, top", {22, 74, 99, 92}, {22, 76, 89, 76 + h - 1}, 20, 6},
      {"centred, on the baseline", {110, 72, 158, 97}, {124, 90 - h, 156, 89}, 15, 6},
      {"left, bottom", {64, 101, 130, 119}, {70, 118 - h, 130, 117}, 15, 6},
      {"rotated up", {0, 60, 19, 108}, {4, 60, 4 + h - 1, 100}, 5, 10},
  };
  for (const Ink& t : inks) {
    SCOPED_TRACE(t.what);
    RECT box = InkBox(at, t.window);
    ASSERT_LE(box.left, box.right) << "no ink";
    EXPECT_GE(box.left, t.bounds.left);
    EXPECT_GE(box.top, t.bounds.top);
    EXPECT_LE(box.right, t.bounds.right);
    EXPECT_LE(box.bottom, t.bounds.bottom);
    EXPECT_GE(box.right - box.left + 1, t.min_width);
    EXPECT_GE(box.bottom - box.top + 1, t.min_height);
  }
  // Centred means about as much ink either side of the point.
  RECT mid = InkBox(at, {110, 72, 158, 97});
  EXPECT_NEAR((mid.left + mid.right) / 2.0, kCentredText.at.x, 2.5);
  // Rotated text runs up: taller than wide.
  RECT up = InkBox(at, {0, 60, 19, 108});
  EXPECT_GT(up.bottom - up.top, up.right - up.left);
}

}  // namespace tvx::test
