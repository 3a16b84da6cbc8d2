/*
 * Lets other threads hand drawings to a CurveView without blocking on the GUI. The feed keeps
 * pending lists under its mutex and queues at most one TakeFromFeed call. That call drains the
 * feed on the GUI thread, renders a new list from scratch, and replays a continuation onto the
 * kept image starting from state_.
 */
#include "gui/curve_view.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QRegion>
#include <iterator>

#include "gui/display_list_painter.h"
#include "gui/queued_call.h"

namespace tvx::gui {

namespace {
void AppendOps(plat::DisplayList& to, plat::DisplayList&& more) {
  to.ops.insert(to.ops.end(), std::make_move_iterator(more.ops.begin()), std::make_move_iterator(more.ops.end()));
}
}  // namespace

void CurveView::Feed::Show(plat::DisplayList list) {
  std::lock_guard lock(mutex_);
  list_ = std::move(list);
  more_.reset();
  PostLocked();
}

// A waiting new list absorbs the ops, so they are drawn as part of it. Otherwise they merge into a
// waiting continuation, or become that continuation.
void CurveView::Feed::Append(plat::DisplayList more) {
  std::lock_guard lock(mutex_);
  if (list_)
    AppendOps(*list_, std::move(more));
  else if (more_)
    AppendOps(*more_, std::move(more));
  else
    more_ = std::move(more);
  PostLocked();
}

// Under the lock the view cannot be destroyed, so it is safe to post to.
void CurveView::Feed::PostLocked() {
  // posted_ keeps at most one queued call at a time. With no view, nothing is posted.
  if (!view_ || posted_) return;
  CurveView* view = view_;
  posted_ = QueueCall(view, [view] { view->TakeFromFeed(); });
}

CurveView::CurveView(QWidget* parent) : QWidget(parent), feed_(std::make_shared<Feed>()) {
  feed_->view_ = this;
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// Clearing view_ under the lock means a hand-over on another thread either posts before this point
// or sees null.
CurveView::~CurveView() {
  std::lock_guard lock(feed_->mutex_);
  feed_->view_ = nullptr;
}

void CurveView::Show(plat::DisplayList list) { feed_->Show(std::move(list)); }
void CurveView::Append(plat::DisplayList more) { feed_->Append(std::move(more)); }

QSize CurveView::sizeHint() const { return image_.isNull() ? QSize(320, 240) : image_.size(); }

void CurveView::TakeFromFeed() {
  std::optional<plat::DisplayList> list, more;
  {
    std::lock_guard lock(feed_->mutex_);
    // Clearing posted_ inside the lock lets the next hand-over queue a fresh call while this one
    // draws outside the lock.
    list.swap(feed_->list_);
    more.swap(feed_->more_);
    feed_->posted_ = false;
  }
  if (list) Draw(*list);
  if (more) {
    // A continuation that arrives before any list is drawn as a whole list of its own.
    if (shown_)
      Continue(*more);
    else
      Draw(*more);
  }
}

void CurveView::Draw(const plat::DisplayList& list) {
  shown_ = true;
  // Resetting state_ keeps an older list's state out of later continuations.
  state_ = {};
  QSize old_size = image_.size();
  image_ = RenderDisplayList(list);
  // Where the list left the state, for what is appended to it.
  for (const plat::DrawOp& op : list.ops) state_.Apply(op);
  if (image_.size() != old_size) updateGeometry();
  update();
}

void CurveView::Continue(const plat::DisplayList& more) {
  // A continuation is dropped if there is no image to draw onto.
  if (image_.isNull() || more.ops.empty()) return;
  QRect changed;
  {
    QPainter painter(&image_);
    changed = DisplayListPainter(painter, state_).Replay(more.ops);
  }
  if (!changed.isEmpty()) update(changed);
}

void CurveView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect area = event->rect();
  QRect drawn = area & image_.rect();
  if (!drawn.isEmpty()) painter.drawImage(drawn.topLeft(), image_, drawn);
  // Exposed parts outside the image get the window colour, because the widget is marked as
  // painting every pixel it covers.
  for (const QRect& r : QRegion(area).subtracted(QRegion(drawn))) painter.fillRect(r, palette().window());
}

void CurveView::mousePressEvent(QMouseEvent* event) {
  emit Clicked(event->button(), event->position().toPoint());
  event->accept();
}

void CurveView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  emit Resized(event->size());
}

}  // namespace tvx::gui
