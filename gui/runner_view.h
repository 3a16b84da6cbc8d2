// The view of one runner window, an MDI child whose model belongs to its
// runner thread: shows the model's controls from their snapshots and posts
// the user's input to them (a click as BM_CLICK, a selector choice as
// TVX_WM_USERSELECT). Closing the sub-window posts WM_CLOSE to the model,
// which asks the user; the view goes only once the model's window is
// destroyed. GUI thread.
#pragma once
#include <QMdiSubWindow>

#include "gui/runner_panel.h"
#include "tarvix/wintypes.h"

namespace tvx::gui {

class RunnerView : public QMdiSubWindow {
  Q_OBJECT

 public:
  explicit RunnerView(HWND runner);

  HWND runner() const { return runner_; }
  RunnerPanel* panel() const { return panel_; }
  // Reads every control's state from the model.
  void Refresh();
  // The model's window is gone: the sub-window may close.
  void ModelGone();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  HWND Control(int id) const;
  void ShowButtons();
  void ShowSelector();

  HWND runner_;
  RunnerPanel* panel_;
  bool model_gone_ = false;
};

}  // namespace tvx::gui
