/*
 * Implements the state a replay carries and the pixel rules its replayers share. Apply folds
 * state-changing operations into ReplayState and reports drawing operations back to the caller
 * untouched. The free functions turn pen, font and alignment values into widths, grid offsets,
 * dash patterns, cell heights and text boxes, clamped to kMaxSurfaceSide so that extreme recorded
 * values stay drawable. DrawableSize gates surface creation, and the text helpers prepare 8-bit
 * strings for a UTF-8 drawing API.
 */
#include "host/pictures/replay_state.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tvx::pictures {

namespace {
// The system's cosmetic pen patterns, in pixels.
constexpr double kDash[] = {18, 6};
constexpr double kDot[] = {3, 3};
constexpr double kDashDot[] = {9, 6, 3, 6};
}  // namespace

bool ReplayState::Apply(const plat::DrawOp& op) {
  namespace d = plat::draw;
  // Each comma expression assigns the field and then yields true.
  return std::visit(Overloaded{
                        [&](const d::SelectPen& o) { return pen = o.pen, true; },
                        [&](const d::SelectFont& o) { return font = o.font, true; },
                        [&](const d::SelectBrush& o) { return brush = o.color, true; },
                        [&](const d::TextColor& o) { return text_color = o.color, true; },
                        [&](const d::BkColor& o) { return bk_color = o.color, true; },
                        [&](const d::SetBkMode& o) { return bk_mode = o.mode, true; },
                        [&](const d::TextAlign& o) { return align = o.align, true; },
                        [&](const d::Clip& o) { return clip = o.rect, true; },
                        [](const auto&) { return false; },
                    },
                    op);
}

// A width of 0 becomes 1, and 40000 becomes 32767.
int PenWidth(const plat::Pen& pen) { return std::clamp(pen.width, 1, kMaxSurfaceSide); }

// Width 1 gives 0.5 and width 2 gives 0: an odd stroke centred on a pixel centre covers whole
// pixels.
double PenOffset(const plat::Pen& pen) { return PenWidth(pen) % 2 ? 0.5 : 0.0; }

std::span<const double> DashPattern(const plat::Pen& pen) {
  // A pen wider than one pixel is solid whatever its style.
  if (PenWidth(pen) > 1) return {};
  switch (pen.style) {
    case plat::PenStyle::kDash: return kDash;
    case plat::PenStyle::kDot: return kDot;
    case plat::PenStyle::kDashDot: return kDashDot;
    case plat::PenStyle::kSolid:
    case plat::PenStyle::kNull: break;
  }
  return {};
}

bool FillsDashGaps(const ReplayState& state) {
  return state.bk_mode == plat::BkMode::kOpaque && !DashPattern(state.pen).empty();
}

bool DrawableSize(int width, int height, std::string* why) {
  // The product is taken in long long. 32767 x 32767 passes the side checks, but its 1,073,676,289
  // pixels exceed the 67,108,864 allowed.
  if (width >= 1 && height >= 1 && width <= kMaxSurfaceSide && height <= kMaxSurfaceSide &&
      (long long)width * height <= kMaxSurfacePixels)
    return true;
  if (why)
    *why = "Cannot draw a picture of " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels: each side must be 1 to " + std::to_string(kMaxSurfaceSide) + ", and all of it at most " +
           std::to_string(kMaxSurfacePixels) + " pixels";
  return false;
}

RECT Normalized(const RECT& r) {
  return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
              std::max(r.top, r.bottom)};
}

int CellHeight(const plat::Font& font) {
  // abs() of INT_MIN is undefined: clamp first.
  return std::clamp(std::abs(std::clamp(font.height, -kMaxSurfaceSide, kMaxSurfaceSide)), 1, kMaxSurfaceSide);
}

std::string FontFamily(const plat::Font& font) { return font.face.empty() ? "DejaVu Sans" : font.face; }

// Escapement counts tenths of a degree: 900 gives 90 and 3900 gives 30. fmod keeps the sign, so
// -900 gives -90.
double EscapementDegrees(const plat::Font& font) { return std::fmod(font.escapement / 10.0, 360.0); }

TextBox LayOutText(UINT align, double advance, double ascent, double descent, int cell_height) {
  double total = ascent + descent;
  // up is the number of cell rows above the baseline. A 16-pixel cell with ascent 12 and descent 4
  // gives 12; with no extents the whole cell is above the baseline.
  int up = total > 0 ? int(std::lround(cell_height * ascent / total)) : cell_height;
  up = std::clamp(up, 0, cell_height);
  // An advance of 37.2 becomes 38; NaN, infinite or non-positive advances give 0.
  int width = std::isfinite(advance) && advance > 0 ? int(std::ceil(std::min(advance, double(kMaxSurfaceSide)))) : 0;

  TextBox box{0, 0, width, cell_height, up};
  // Centre is tested against all its bits before right, so an alignment holding centre is not
  // taken for right; baseline before bottom likewise. A 38-wide centred box gets left -19.
  if ((align & plat::kTaCenter) == plat::kTaCenter)
    box.left = -width / 2;
  else if (align & plat::kTaRight)
    box.left = -width;
  if ((align & plat::kTaBaseline) == plat::kTaBaseline)
    box.top = -up;
  else if (align & plat::kTaBottom)
    box.top = -cell_height;
  // With baseline alignment top is -up, so the baseline lands at 0, the recorded point.
  box.baseline = box.top + up;
  return box;
}

// Text without a NUL is kept whole.
std::string_view DrawnText(std::string_view text) { return text.substr(0, text.find('\0')); }

std::string Latin1ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (c < 0x80) {
      out += char(c);
    } else {
      // Bytes from 0x80 up become two bytes; 0xE9 becomes 0xC3 0xA9.
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace tvx::pictures
