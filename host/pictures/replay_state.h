// The drawing state a display list carries from one operation to the next,
// and the device-context rules both of its replayers (cairo here, Qt in the
// windows) follow, so that a picture file and a window show the same pixels.
// A list starts in the recorder's initial state; a replay that continues a
// list later keeps its ReplayState in between. Plain values: owned by
// whoever replays, on that thread.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/recording_dc.h"

namespace tvx::pictures {

// Visits a DrawOp with one lambda per alternative.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

struct ReplayState {
  plat::Pen pen;
  plat::Font font;
  std::optional<plat::Color> brush = plat::Rgb(255, 255, 255);
  plat::Color text_color = 0;
  plat::Color bk_color = plat::Rgb(255, 255, 255);
  plat::BkMode bk_mode = plat::BkMode::kOpaque;
  UINT align = plat::kTaLeft | plat::kTaTop;
  std::optional<RECT> clip;

  // Takes in a state change; false (and no change) for a drawing operation.
  bool Apply(const plat::DrawOp& op);
};

// What an unrecorded surface shows, as a fresh window does.
constexpr plat::Color kSurfaceColor = plat::Rgb(255, 255, 255);

// Surfaces are drawn only up to this size either way (font heights and pen
// widths are clamped to it, as the plots round to 16 bits), and up to this
// many pixels in all: a printed page at 600 dpi, not what would take the
// machine's memory.
constexpr int kMaxSurfaceSide = 32767;
constexpr long long kMaxSurfacePixels = 1LL << 26;
// Whether a list of this size can be drawn; if not, *why (if given) says so.
bool DrawableSize(int width, int height, std::string* why = nullptr);

constexpr int RedOf(plat::Color c) { return int(c & 0xFF); }
constexpr int GreenOf(plat::Color c) { return int((c >> 8) & 0xFF); }
constexpr int BlueOf(plat::Color c) { return int((c >> 16) & 0xFF); }

// A width of 0 or less is one pixel.
int PenWidth(const plat::Pen& pen);
// Where a stroke of this width is centred relative to the pixel grid: an
// odd width on pixel centres, so that a one-pixel line covers whole pixels.
double PenOffset(const plat::Pen& pen);
// The on-off lengths in pixels of a styled pen's dashes, starting with
// "on"; empty for a solid line. Only one-pixel pens are styled: a wider
// styled pen draws solid.
std::span<const double> DashPattern(const plat::Pen& pen);
// In opaque background mode, the gaps of a styled line are filled with the
// background colour.
bool FillsDashGaps(const ReplayState& state);

// The rectangle with left <= right and top <= bottom.
RECT Normalized(const RECT& r);

// The text cell's height in pixels: the font's height either sign, as the
// recorder measures it.
int CellHeight(const plat::Font& font);
// The face named in the font, DejaVu Sans when none is.
std::string FontFamily(const plat::Font& font);
// Counter-clockwise on screen, in degrees.
double EscapementDegrees(const plat::Font& font);

// The text cell in the text's own frame (x along the baseline, y down),
// relative to the point the text was recorded at, for the alignment flags.
// The font's ascent and descent are scaled to the cell and rounded so that
// the cell covers whole pixels.
struct TextBox {
  int left, top, width, height;
  int baseline;  // y of the baseline
};
TextBox LayOutText(UINT align, double advance, double ascent, double descent, int cell_height);

// The part of a text that is drawn: up to a NUL, which C strings cannot
// carry past.
std::string_view DrawnText(std::string_view text);
// The scripts' 8-bit text as UTF-8.
std::string Latin1ToUtf8(std::string_view text);

}  // namespace tvx::pictures
