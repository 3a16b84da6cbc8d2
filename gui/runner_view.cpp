/*
 * Mirrors one runner window model in an MDI subwindow. Refresh reads the model's window and
 * controls and copies them into the panel, while clicks and selections are posted back to the
 * model's controls as messages. The view follows the visible curve child, feeding its drawing into
 * a fresh CurveView and reporting that view's size and clicks back to the curve window. A user's
 * close only asks the model to close; the view really closes once ModelGone is called.
 */
#include "gui/runner_view.h"

#include <QCloseEvent>
#include <QSignalBlocker>

#include "gui/latin1.h"
#include "gui/window_icons.h"
#include "host/curves/curve_display.h"
#include "host/runner/runner_window.h"
#include "tarvix/curve.h"
#include "platform/combo_box.h"
#include "platform/message_queue.h"
#include "platform/status_bar.h"
#include "platform/window.h"

namespace tvx::gui {

namespace {
// A window that cannot be read gives a default-made WindowInfo, so callers need no check.
plat::WindowInfo Info(HWND w) { return plat::GetWindowInfo(w).value_or(plat::WindowInfo{}); }
constexpr const char* kCurveClass = "VEX_CURVE";

void StopWatching(HWND curve) {
  // Detaches the listener from the curve's display if that display still exists.
  if (auto display = curves::FindCurveDisplay(curve)) display->SetListener(nullptr);
}
}  // namespace

RunnerView::RunnerView(HWND runner) : runner_(runner), panel_(new RunnerPanel) {
  setWidget(panel_);
  setWindowIcon(RunnerIcon());
  setAttribute(Qt::WA_DeleteOnClose);
  for (int b = 0; b < RunnerPanel::kButtons; ++b)
    connect(panel_->button(b), &QPushButton::clicked, this, [this, b] {
      // A click is posted as BM_CLICK to the model's button with the matching id, so the model
      // handles it.
      plat::PostMessage(Control(runner::kFirstButtonId + b), BM_CLICK, 0, 0);
    });
  connect(panel_->selector(), &QComboBox::activated, this, [this](int index) {
    // The chosen item is posted to the model's selector as its index.
    plat::PostMessage(Control(runner::kSelectorId), TVX_WM_USERSELECT, WPARAM(index), 0);
  });
  panel_->selector_label()->setText(FromLatin1(Info(Control(runner::kSelectorLabelId)).text));
  RECT r = Info(runner).rect;
  // The model's size is taken only when its rectangle has a positive width and height.
  if (r.right > r.left && r.bottom > r.top) resize(r.right - r.left, r.bottom - r.top);
  Refresh();
}

RunnerView::~RunnerView() {
  if (curve_) StopWatching(curve_);
}

HWND RunnerView::Control(int id) const { return plat::GetDlgItem(runner_, id); }

void RunnerView::Refresh() {
  auto info = plat::GetWindowInfo(runner_);
  // When the runner window cannot be read, nothing is updated.
  if (!info) return;
  setWindowTitle(FromLatin1(info->text));
  ShowButtons();
  panel_->headline()->setText(FromLatin1(Info(Control(runner::kHeadlineId)).text));
  ShowSelector();
  HWND out = Control(runner::kStdoutId);
  panel_->stdout_list()->Show(out);
  // The list is visible only while the model's STDOUT control is.
  panel_->stdout_list()->setVisible(Info(out).visible);
  FollowCurve(ShownCurve());
  if (auto bar = plat::StatusBarSnapshot(Control(runner::kStatusBarId))) panel_->status()->Show(*bar);
}

void RunnerView::ShowButtons() {
  for (int b = 0; b < RunnerPanel::kButtons; ++b) {
    plat::WindowInfo button = Info(Control(runner::kFirstButtonId + b));
    panel_->button(b)->setText(FromLatin1(button.text));
    panel_->button(b)->setEnabled(button.handle && button.enabled);
  }
}

void RunnerView::ShowSelector() {
  auto snap = plat::ComboBoxSnapshot(Control(runner::kSelectorId));
  if (!snap) return;
  QComboBox* s = panel_->selector();
  // The blocker keeps the rebuild and the index change from emitting the combo box's signals.
  QSignalBlocker quiet(s);
  bool same = s->count() == int(snap->items.size());
  // The items are compared as Latin-1 text, and the list is cleared and refilled only when the
  // count or any text differs.
  for (int k = 0; same && k < s->count(); ++k) same = ToLatin1(s->itemText(k)) == snap->items[size_t(k)].text;
  if (!same) {
    s->clear();
    for (const plat::ListItem& item : snap->items) s->addItem(FromLatin1(item.text));
  }
  s->setCurrentIndex(snap->selection);
}

HWND RunnerView::ShownCurve() const {
  for (HWND w : plat::GetChildren(runner_)) {
    plat::WindowInfo info = Info(w);
    // The first visible child of the curve class is taken; 0 when there is none.
    if (info.visible && info.class_name == kCurveClass) return w;
  }
  return 0;
}

// The listener runs on the runner thread and only hands the drawing to the
// view's feed, which never waits for the GUI.
void RunnerView::FollowCurve(HWND curve) {
  // For the same curve nothing is redone, so the view and its feed stay.
  if (curve == curve_) return;
  if (curve_) StopWatching(curve_);
  curve_ = curve;
  // The remembered size is cleared so that the new curve is told its size even when it matches the
  // last one sent.
  told_size_ = QSize();
  if (!curve) return panel_->DropCurveView();
  CurveView* view = panel_->NewCurveView();
  connect(view, &CurveView::Resized, this, &RunnerView::TellCurveSize);
  connect(view, &CurveView::Clicked, this, &RunnerView::ClickCurve);
  // The new curve is told the view's size at once, without waiting for a resize.
  TellCurveSize(view->size());
  bool watched = curves::WatchCurve(curve, [feed = view->feed()](const plat::DisplayList& drawn, bool restart) {
    // A restart replaces what the view shows; any other drawing is appended to it.
    if (restart)
      feed->Show(drawn);
    else
      feed->Append(drawn);
  });
  // A window not yet made a curve's: the next notice tries again.
  if (!watched) {
    curve_ = 0;
    panel_->DropCurveView();
  }
}

// The plots lay themselves out to the size they are shown at.
void RunnerView::TellCurveSize(QSize size) {
  // WM_SIZE is sent only for a non-empty size that differs from the last one sent.
  if (!curve_ || size.isEmpty() || size == told_size_) return;
  told_size_ = size;
  // The width goes in the low word and the height in the high word.
  plat::PostMessage(curve_, WM_SIZE, 0, MAKELPARAM(size.width(), size.height()));
}

void RunnerView::ClickCurve(Qt::MouseButton button, QPoint at) {
  // Only left and right clicks are passed on; any other button gives 0 and is dropped.
  UINT message = button == Qt::LeftButton ? WM_LBUTTONDOWN : button == Qt::RightButton ? WM_RBUTTONDOWN : 0;
  if (curve_ && message) plat::PostMessage(curve_, message, 0, MAKELPARAM(at.x(), at.y()));
}

void RunnerView::ModelGone() {
  model_gone_ = true;
  // close() passes through closeEvent again, and with model_gone_ set it really closes.
  close();
}

void RunnerView::closeEvent(QCloseEvent* event) {
  if (model_gone_) return QMdiSubWindow::closeEvent(event);
  // Until ModelGone is called the close is ignored, and WM_CLOSE is posted to the model instead.
  event->ignore();
  plat::PostMessage(runner_, WM_CLOSE, 0, 0);
}

}  // namespace tvx::gui
