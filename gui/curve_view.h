// Shows a curve window's drawing: the display list its owner records on
// another thread. The owner hands over whole lists (after a full paint) and
// continuations (after an incremental one) through the view's feed, from any
// thread and without waiting on the GUI: what it hands over waits under a
// short lock, and one queued call takes everything that waits. A new list
// is drawn afresh; a continuation is drawn onto the kept image by itself,
// and only the area it changed is repainted.
// The widget is the GUI thread's. The feed may outlive it: what it is given
// then is dropped.
#pragma once
#include <QImage>
#include <QWidget>
#include <memory>
#include <mutex>
#include <optional>

#include "host/pictures/replay_state.h"

namespace tvx::gui {

class CurveView : public QWidget {
  Q_OBJECT

 public:
  class Feed;

  explicit CurveView(QWidget* parent = nullptr);
  ~CurveView() override;

  std::shared_ptr<Feed> feed() const { return feed_; }
  // Any thread, while the view lives (the feed's, without that limit).
  void Show(plat::DisplayList list);
  void Append(plat::DisplayList more);

  // What is drawn so far: null before the first list, and for a list of a
  // size no picture can have.
  const QImage& image() const { return image_; }
  QSize sizeHint() const override;

 signals:
  // The user pressed a mouse button at a pixel of the drawing.
  void Clicked(Qt::MouseButton button, QPoint at);
  void Resized(QSize size);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void TakeFromFeed();
  void Draw(const plat::DisplayList& list);
  void Continue(const plat::DisplayList& more);

  std::shared_ptr<Feed> feed_;
  bool shown_ = false;  // a list has been drawn, so continuations go onto it
  QImage image_;
  pictures::ReplayState state_;  // where the shown list left off
};

class CurveView::Feed {
 public:
  // Replaces what is shown, and what was waiting to be shown.
  void Show(plat::DisplayList list);
  // Its operations continue the list last handed over; its size counts only
  // when no list came before.
  void Append(plat::DisplayList more);

 private:
  friend class CurveView;
  void PostLocked();

  std::mutex mutex_;
  CurveView* view_ = nullptr;  // null once the view is gone
  bool posted_ = false;        // a call to take what waits is on its way
  std::optional<plat::DisplayList> list_;  // a new list, with what was appended to it since
  std::optional<plat::DisplayList> more_;  // appended to the list shown
};

}  // namespace tvx::gui
