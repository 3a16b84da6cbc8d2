// A device context that records instead of drawing: every call appends an
// operation to a display list, which a front end replays on a screen or a
// printer, or a test inspects. State changes (pens, fonts, colours, clip)
// are recorded as operations too, so a list replays front to back with no
// other context. Text metrics are nominal, from the selected font's height.
// Owned by one thread; copy the DisplayList to hand it to another.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tarvix/wintypes.h"

namespace tvx::plat {

using Color = uint32_t;  // 0x00BBGGRR, as a Windows COLORREF
constexpr Color Rgb(int r, int g, int b) {
  return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

enum class PenStyle { kSolid, kDash, kDot, kDashDot, kNull };
struct Pen {
  PenStyle style = PenStyle::kSolid;
  int width = 1;
  Color color = 0;
  bool operator==(const Pen&) const = default;
};

struct Font {
  int height = 16;  // character cell height in logical units
  int weight = 400;
  bool italic = false;
  int escapement = 0;  // tenths of a degree
  std::string face;
  bool operator==(const Font&) const = default;
};

enum class BkMode { kTransparent = 1, kOpaque = 2 };
// Text alignment flags, Windows values.
enum : UINT { kTaLeft = 0, kTaTop = 0, kTaRight = 2, kTaCenter = 6, kTaBottom = 8, kTaBaseline = 24 };

namespace draw {
struct Line { Point from, to; };
struct Polyline { std::vector<Point> points; };
struct Text { Point at; std::string text; };
struct Rectangle { RECT rect; };  // outlined with the pen, filled with the brush
struct Ellipse { RECT rect; };
struct FillRect { RECT rect; Color color; };
struct Pixel { Point at; Color color; };
struct SelectPen { Pen pen; };
struct SelectFont { Font font; };
struct SelectBrush { std::optional<Color> color; };  // none: hollow
struct TextColor { Color color; };
struct BkColor { Color color; };
struct SetBkMode { BkMode mode; };
struct TextAlign { UINT align; };
struct Clip { std::optional<RECT> rect; };  // none: no clipping
}  // namespace draw

using DrawOp = std::variant<draw::Line, draw::Polyline, draw::Text, draw::Rectangle, draw::Ellipse,
                            draw::FillRect, draw::Pixel, draw::SelectPen, draw::SelectFont,
                            draw::SelectBrush, draw::TextColor, draw::BkColor, draw::SetBkMode,
                            draw::TextAlign, draw::Clip>;

struct DisplayList {
  int width = 0, height = 0;  // of the surface, in logical units
  int dpi = 96;
  std::vector<DrawOp> ops;
};

struct TextMetrics {
  int height, ascent, descent, average_width, external_leading;
};

class RecordingDC {
 public:
  RecordingDC(int width, int height, int dpi = 96);

  void MoveTo(int x, int y);
  void LineTo(int x, int y);  // from the current position, which moves
  void Polyline(std::span<const Point> points);
  void TextOut(int x, int y, std::string_view text);
  void Rectangle(const RECT& r);
  void Ellipse(const RECT& r);
  void FillRect(const RECT& r, Color color);
  void SetPixel(int x, int y, Color color);

  Pen SelectPen(const Pen& pen);  // each returns the previous one
  Font SelectFont(const Font& font);
  std::optional<Color> SelectBrush(std::optional<Color> color);
  Color SetTextColor(Color color);
  Color SetBkColor(Color color);
  BkMode SetBkMode(BkMode mode);
  UINT SetTextAlign(UINT align);
  // Narrows the clip region to its intersection with r.
  void IntersectClipRect(const RECT& r);
  void SelectClipRect(std::optional<RECT> r);

  // Saves the drawing state; RestoreDC(level) returns to it (records the
  // restored state). Levels count from 1; false for an unknown level.
  int SaveDC();
  bool RestoreDC(int level);

  TextMetrics GetTextMetrics() const;
  int TextWidth(std::string_view text) const;
  Point CurrentPosition() const { return state_.position; }

  const DisplayList& list() const { return list_; }
  DisplayList Take();  // the list so far; recording starts afresh

 private:
  struct State {
    Point position;
    Pen pen;
    Font font;
    std::optional<Color> brush = Rgb(255, 255, 255);
    Color text_color = 0;
    Color bk_color = Rgb(255, 255, 255);
    BkMode bk_mode = BkMode::kOpaque;
    UINT align = kTaLeft | kTaTop;
    std::optional<RECT> clip;
  };

  void Record(DrawOp op) { list_.ops.push_back(std::move(op)); }
  void RecordState();

  DisplayList list_;
  State state_;
  std::vector<State> saved_;
};

}  // namespace tvx::plat
