/*
 * Records drawing into a DisplayList and tracks the drawing state alongside it, so nothing is ever
 * rendered here. Each drawing call appends one op. Each setter appends an op, stores the new value
 * in state_ and returns the old one. SaveDC keeps copies of state_ on a stack, and RestoreDC goes
 * back to one of them. Both RestoreDC and Take re-record the whole state, so a list that starts
 * after them still replays on its own.
 */
#include "platform/recording_dc.h"

#include <algorithm>
#include <utility>

namespace tvx::plat {

RecordingDC::RecordingDC(int width, int height, int dpi) {
  list_.width = width;
  list_.height = height;
  list_.dpi = dpi;
}

void RecordingDC::MoveTo(int x, int y) { state_.position = {x, y}; }

void RecordingDC::LineTo(int x, int y) {
  // The line starts at the current position, which then moves to its end, so a run of LineTo calls
  // draws one connected path.
  Record(draw::Line{state_.position, {x, y}});
  state_.position = {x, y};
}

void RecordingDC::Polyline(std::span<const Point> points) {
  // Fewer than two points records nothing.
  if (points.size() < 2) return;
  Record(draw::Polyline{{points.begin(), points.end()}});
}

void RecordingDC::TextOut(int x, int y, std::string_view text) { Record(draw::Text{{x, y}, std::string(text)}); }
void RecordingDC::Rectangle(const RECT& r) { Record(draw::Rectangle{r}); }
void RecordingDC::Ellipse(const RECT& r) { Record(draw::Ellipse{r}); }
void RecordingDC::FillRect(const RECT& r, Color color) { Record(draw::FillRect{r, color}); }
void RecordingDC::SetPixel(int x, int y, Color color) { Record(draw::Pixel{{x, y}, color}); }

Pen RecordingDC::SelectPen(const Pen& pen) {
  Record(draw::SelectPen{pen});
  // The op is recorded before the swap and without comparing values, so selecting the pen already
  // in use still adds an op.
  return std::exchange(state_.pen, pen);
}

Font RecordingDC::SelectFont(const Font& font) {
  Record(draw::SelectFont{font});
  return std::exchange(state_.font, font);
}

std::optional<Color> RecordingDC::SelectBrush(std::optional<Color> color) {
  Record(draw::SelectBrush{color});
  return std::exchange(state_.brush, color);
}

Color RecordingDC::SetTextColor(Color color) {
  Record(draw::TextColor{color});
  return std::exchange(state_.text_color, color);
}

Color RecordingDC::SetBkColor(Color color) {
  Record(draw::BkColor{color});
  return std::exchange(state_.bk_color, color);
}

BkMode RecordingDC::SetBkMode(BkMode mode) {
  Record(draw::SetBkMode{mode});
  return std::exchange(state_.bk_mode, mode);
}

UINT RecordingDC::SetTextAlign(UINT align) {
  Record(draw::TextAlign{align});
  return std::exchange(state_.align, align);
}

void RecordingDC::IntersectClipRect(const RECT& r) {
  RECT c = r;
  // With no clip yet, r becomes the clip unchanged.
  if (state_.clip) {
    c.left = std::max(c.left, state_.clip->left);
    c.top = std::max(c.top, state_.clip->top);
    c.right = std::min(c.right, state_.clip->right);
    c.bottom = std::min(c.bottom, state_.clip->bottom);
    // Disjoint rectangles collapse to an empty rectangle rather than an inverted one: clip
    // {0,0,10,10} and r {20,20,30,30} give left 20, top 20, right max(10,20)=20 and bottom 20.
    c.right = std::max(c.right, c.left);
    c.bottom = std::max(c.bottom, c.top);
  }
  SelectClipRect(c);
}

void RecordingDC::SelectClipRect(std::optional<RECT> r) {
  Record(draw::Clip{r});
  state_.clip = r;
}

int RecordingDC::SaveDC() {
  saved_.push_back(state_);
  return static_cast<int>(saved_.size());
}

bool RecordingDC::RestoreDC(int level) {
  // A negative level counts back from the newest save: with 3 saved, -1 gives 3, -3 gives 1, and
  // -4 gives 0, which fails.
  if (level < 0) level = static_cast<int>(saved_.size()) + 1 + level;
  if (level < 1 || level > static_cast<int>(saved_.size())) return false;
  state_ = saved_[static_cast<size_t>(level - 1)];
  // Restoring level L drops that save and every later one, so only levels 1 to L-1 remain.
  saved_.resize(static_cast<size_t>(level - 1));
  // Ops recorded since the save reflect the discarded state, so the restored values must be
  // recorded for a replay to follow.
  RecordState();
  return true;
}

void RecordingDC::RecordState() {
  Record(draw::SelectPen{state_.pen});
  Record(draw::SelectFont{state_.font});
  Record(draw::SelectBrush{state_.brush});
  Record(draw::TextColor{state_.text_color});
  Record(draw::BkColor{state_.bk_color});
  Record(draw::SetBkMode{state_.bk_mode});
  Record(draw::TextAlign{state_.align});
  Record(draw::Clip{state_.clip});
}

TextMetrics RecordingDC::GetTextMetrics() const {
  int h = std::max(1, std::abs(state_.font.height));
  // Height is the absolute font height, at least 1. Ascent is 4/5 of it, rounded: 16 gives
  // (64+2)/5 = 13, descent 3, average width 8.
  int ascent = (h * 4 + 2) / 5;
  return TextMetrics{h, ascent, h - ascent, std::max(1, h / 2), 0};
}

int RecordingDC::TextWidth(std::string_view text) const {
  // Width is the byte count times the average width, so "abc" in a 16-high font is 24.
  return GetTextMetrics().average_width * static_cast<int>(text.size());
}

DisplayList RecordingDC::Take() {
  DisplayList out = std::move(list_);
  // The new list keeps the surface size and dpi. RecordState then opens it with the current state.
  list_ = DisplayList{out.width, out.height, out.dpi, {}};
  RecordState();
  return out;
}

}  // namespace tvx::plat
