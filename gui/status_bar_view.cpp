/*
 * Mirrors a status bar model onto a row of sunken labels, one label per part. Show matches the
 * label count to the model, updates a label only where its icon or text changed, and places the
 * labels again only when the count or a right edge changed. Resizing the bar places them again and
 * redraws icons at the new height. Each part keeps the model it last showed, which is what
 * PartText and PartIcon report.
 */
#include "gui/status_bar_view.h"

#include <QResizeEvent>
#include <algorithm>

#include "gui/latin1.h"
#include "gui/overload_icons.h"

namespace tvx::gui {

StatusBarView::StatusBarView(QWidget* parent) : QWidget(parent) {}

// One and a half text lines plus two pixels for the sunken frames.
QSize StatusBarView::sizeHint() const { return QSize(500, fontMetrics().height() * 12 / 8 + 2); }

QString StatusBarView::PartText(int part) const {
  return part >= 0 && part < PartCount() ? FromLatin1(parts_[size_t(part)].shown.text) : QString();
}

HICON StatusBarView::PartIcon(int part) const {
  return part >= 0 && part < PartCount() ? parts_[size_t(part)].shown.icon : 0;
}

void StatusBarView::Show(const plat::StatusBarState& state) {
  // The count is compared before SetParts, which makes the sizes equal.
  bool edges_changed = state.parts.size() != parts_.size();
  SetParts(state.parts.size());
  for (size_t k = 0; k < parts_.size(); ++k) {
    edges_changed = edges_changed || parts_[k].shown.right_edge != state.parts[k].right_edge;
    ShowPart(parts_[k], state.parts[k]);
  }
  if (edges_changed) Place();
}

void StatusBarView::SetParts(size_t count) {
  while (parts_.size() > count) {
    delete parts_.back().label;
    parts_.pop_back();
  }
  while (parts_.size() < count) {
    auto* label = new QLabel(this);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    label->show();
    // A new part starts blank, so a model part with no text and no icon needs no drawing.
    parts_.push_back(Part{label, plat::StatusPart{-2, "", 0, 0}});
  }
}

void StatusBarView::ShowPart(Part& part, const plat::StatusPart& model) {
  if (model.icon != part.shown.icon || model.text != part.shown.text) {
    if (model.icon) {
      // Icons fill the bar less 6 pixels: a 24-pixel bar gives 18, and the size is never below 8.
      int size = std::max(8, height() - 6);
      part.label->setAlignment(Qt::AlignCenter);
      part.label->setPixmap(IconPixmap(model.icon, size));
    } else {
      part.label->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
      part.label->setText(FromLatin1(model.text));
    }
  }
  part.shown = model;
}

void StatusBarView::Place() {
  int left = 0;
  for (Part& p : parts_) {
    // A negative edge means the bar's right end, and edges are clamped to the width: edges 100,
    // 250 and -1 on a 400-pixel bar give 0–100, 100–250 and 250–400. An edge left of the previous
    // one gives a zero-width label.
    int right = p.shown.right_edge < 0 ? width() : std::min(p.shown.right_edge, width());
    p.label->setGeometry(left, 0, std::max(0, right - left), height());
    left = std::max(left, right);
  }
}

void StatusBarView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Place();
  // Icons are drawn to the bar's height.
  for (Part& p : parts_)
    if (p.shown.icon) p.label->setPixmap(IconPixmap(p.shown.icon, std::max(8, height() - 6)));
}

}  // namespace tvx::gui
