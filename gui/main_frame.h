// The main window's view: the MDI area with a runner view per runner window,
// the menu bar, and the abort questions. It follows the models through their
// notices and tells them what the user does with posted messages: menu
// commands and closing go to the main window, keys to the window whose
// accelerators hold them, a child the user activates to the main window.
// The MDI operations (Minimize All, Toggle, Next, ...) go to the main window
// like every command, which hands them back (TakeArrangeRequests); Tile,
// Cascade and Arrange Icons chosen in the frame are arranged at once:
// where the children sit in the area is the view's business. The frame
// takes its place from the settings at start and reports where the user
// puts it, for the settings written at exit. GUI thread.
#pragma once
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <map>
#include <vector>

#include "gui/abort_dialog_view.h"
#include "gui/main_menu_view.h"
#include "gui/tool_bar_view.h"
#include "gui/model_changes.h"
#include "gui/runner_view.h"

namespace tvx::gui {

class MainFrame : public QMainWindow {
  Q_OBJECT

 public:
  MainFrame();
  ~MainFrame() override;

  // The main window model and its MDI client, once the shell made them.
  void Attach(HWND main, HWND client);
  void OnNotices(const std::vector<ModelNotice>& notices);
  // Reads the main window model (title, menus, the active child).
  void RefreshMain();

  // The main window model is gone: closing the frame no longer asks it.
  void ModelGone() { model_gone_ = true; }

  QMdiArea* area() const { return area_; }
  MainMenuView* menu() const { return menu_; }
  ToolBarView* tool_bar() const { return tool_bar_; }
  RunnerView* RunnerViewOf(HWND runner) const;
  std::vector<RunnerView*> RunnerViews() const;
  std::vector<AbortDialogView*> AbortViews() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void OnCreated(HWND window);
  void OnGone(HWND window);
  // The runner view that shows `window` or one of its controls, or null.
  RunnerView* ViewShowing(HWND window) const;
  HWND KeyTarget(QWidget* widget) const;
  void KeyForwarded(HWND target, WORD command);
  void Choose(WORD command);
  void Arrange(WORD command);
  void TakePlace();
  void ReportPlace();
  void ArrangeIcons();
  void FollowActiveChild();
  void UserActivated(QMdiSubWindow* window);

  QMdiArea* area_;
  MainMenuView* menu_;
  ToolBarView* tool_bar_;
  HWND main_ = 0;
  HWND client_ = 0;
  std::map<HWND, QPointer<RunnerView>> runners_;
  std::map<HWND, QPointer<AbortDialogView>> questions_;
  HWND model_active_ = 0;  // the active child the model named last
  bool model_gone_ = false;
  bool placed_ = false;  // the place from the settings is taken: report changes
};

}  // namespace tvx::gui
