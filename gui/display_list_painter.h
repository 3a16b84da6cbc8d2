// Replays display lists onto a QPainter by the rules the picture files
// follow (host/pictures/replay_state.h), so that a curve window and the
// picture saved from it show the same pixels: shapes unsmoothed, text
// smoothed, styled pens and opaque backgrounds as the recording device
// context means them. The painter and the state belong to the caller, on
// the thread that paints; the state carries a list on from one replay to
// the next, which is how appended operations are drawn alone.
#pragma once
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <span>

#include "host/pictures/replay_state.h"

namespace tvx::gui {

class DisplayListPainter {
 public:
  DisplayListPainter(QPainter& painter, pictures::ReplayState& state);

  // Draws the operations in order; returns the part of the device they may
  // have changed (empty when none).
  QRect Replay(std::span<const plat::DrawOp> ops);

 private:
  void ApplyClip();
  QRect Visible(QRect r) const;  // within the device and the clip
  QRect StrokeLine(std::span<const plat::Point> points);
  QRect DrawRectangle(const RECT& r);
  QRect DrawEllipse(const RECT& r);
  QRect FillRect(const RECT& r, plat::Color color);
  QRect DrawText(plat::Point at, std::string_view text);
  void Stroke(const QPainterPath& path);
  const QFont& Font();

  QPainter& painter_;
  pictures::ReplayState& state_;
  QRect device_;
  QFont font_;
  bool font_ready_ = false;
};

// A whole list on a white image of its size, as a picture file shows it;
// a null image for a size the picture files refuse.
QImage RenderDisplayList(const plat::DisplayList& list);

}  // namespace tvx::gui
