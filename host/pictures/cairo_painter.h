// Replays display lists onto a cairo context, device pixels being the
// list's logical units. Shapes are drawn without antialiasing, as the
// device context they were recorded for draws them; text is smoothed.
// Owned by the thread that draws; the context stays the caller's.
#pragma once
#include <cairo.h>

#include <span>

#include "host/pictures/replay_state.h"

namespace tvx::pictures {

class CairoPainter {
 public:
  explicit CairoPainter(cairo_t* cr, ReplayState state = {});

  // The operations in order; state changes carry on to the next call.
  void Replay(std::span<const plat::DrawOp> ops);
  const ReplayState& state() const { return state_; }

 private:
  void ApplyClip();
  void SetColor(plat::Color c);
  void StrokePath();  // the current path, with the pen; clears it
  void FillAndStroke();
  void DrawLine(std::span<const plat::Point> points);
  void DrawRectangle(const RECT& r);
  void DrawEllipse(const RECT& r);
  void FillRect(const RECT& r, plat::Color color);
  void DrawText(plat::Point at, std::string_view text);
  void SelectFont();

  cairo_t* cr_;
  ReplayState state_;
  bool font_selected_ = false;
};

}  // namespace tvx::pictures
