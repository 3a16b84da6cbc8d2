#include "gui/runner_view.h"

#include <QCloseEvent>
#include <QSignalBlocker>

#include "gui/latin1.h"
#include "gui/window_icons.h"
#include "host/runner/runner_window.h"
#include "platform/combo_box.h"
#include "platform/message_queue.h"
#include "platform/status_bar.h"
#include "platform/window.h"

namespace tvx::gui {

namespace {
plat::WindowInfo Info(HWND w) { return plat::GetWindowInfo(w).value_or(plat::WindowInfo{}); }
}  // namespace

RunnerView::RunnerView(HWND runner) : runner_(runner), panel_(new RunnerPanel) {
  setWidget(panel_);
  setWindowIcon(RunnerIcon());
  setAttribute(Qt::WA_DeleteOnClose);
  for (int b = 0; b < RunnerPanel::kButtons; ++b)
    connect(panel_->button(b), &QPushButton::clicked, this, [this, b] {
      plat::PostMessage(Control(runner::kFirstButtonId + b), BM_CLICK, 0, 0);
    });
  connect(panel_->selector(), &QComboBox::activated, this, [this](int index) {
    plat::PostMessage(Control(runner::kSelectorId), TVX_WM_USERSELECT, WPARAM(index), 0);
  });
  panel_->selector_label()->setText(FromLatin1(Info(Control(runner::kSelectorLabelId)).text));
  RECT r = Info(runner).rect;
  if (r.right > r.left && r.bottom > r.top) resize(r.right - r.left, r.bottom - r.top);
  Refresh();
}

HWND RunnerView::Control(int id) const { return plat::GetDlgItem(runner_, id); }

void RunnerView::Refresh() {
  auto info = plat::GetWindowInfo(runner_);
  if (!info) return;
  setWindowTitle(FromLatin1(info->text));
  ShowButtons();
  panel_->headline()->setText(FromLatin1(Info(Control(runner::kHeadlineId)).text));
  ShowSelector();
  HWND out = Control(runner::kStdoutId);
  panel_->stdout_list()->Show(out);
  panel_->stdout_list()->setVisible(Info(out).visible);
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
  QSignalBlocker quiet(s);
  bool same = s->count() == int(snap->items.size());
  for (int k = 0; same && k < s->count(); ++k) same = ToLatin1(s->itemText(k)) == snap->items[size_t(k)].text;
  if (!same) {
    s->clear();
    for (const plat::ListItem& item : snap->items) s->addItem(FromLatin1(item.text));
  }
  s->setCurrentIndex(snap->selection);
}

void RunnerView::ModelGone() {
  model_gone_ = true;
  close();
}

void RunnerView::closeEvent(QCloseEvent* event) {
  if (model_gone_) return QMdiSubWindow::closeEvent(event);
  event->ignore();
  plat::PostMessage(runner_, WM_CLOSE, 0, 0);
}

}  // namespace tvx::gui
