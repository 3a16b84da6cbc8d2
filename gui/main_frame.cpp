/*
 * Mirrors the main window model in Qt. After Attach, each batch of notices creates, refreshes or
 * drops runner views and abort questions. User actions go back only as posted messages.
 * model_active_ keeps activation from echoing between the area and the model. Geometry reaches the
 * settings only once TakePlace has applied them.
 */
#include "gui/main_frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <set>

#include "gui/key_forwarder.h"
#include "gui/latin1.h"
#include "gui/window_icons.h"
#include "host/runner/runner_window.h"
#include "host/config/window_placement.h"
#include "host/shell/main_window.h"
#include "host/config/shell_link.h"
#include "host/shell/user_abort_dialog.h"
#include "platform/message_queue.h"
#include "platform/window.h"

namespace tvx::gui {

namespace {
using WC = plat::WindowChange;
}  // namespace

MainFrame::MainFrame()
    : area_(new QMdiArea(this)),
      menu_(new MainMenuView(menuBar(), [this](WORD c) { Choose(c); })),
      tool_bar_(new ToolBarView(this, [this](WORD c) { Choose(c); })) {
  setCentralWidget(area_);
  addToolBar(Qt::TopToolBarArea, tool_bar_);
  setWindowIcon(ProgramIcon());
  // With history order, Next walks the children in the order they were last active.
  area_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
  connect(area_, &QMdiArea::subWindowActivated, this, &MainFrame::UserActivated);
  // The forwarder's QObject parent is this frame, so it goes with the frame, and Qt drops a
  // deleted filter from the application.
  qApp->installEventFilter(new KeyForwarder(
      this, [this](QWidget* w) { return KeyTarget(w); }, [this](HWND t, WORD c) { KeyForwarded(t, c); }));
}

// The base class closes the window after this part is gone, and the MDI
// area reports its windows deactivated as it goes: nobody must hear it here.
MainFrame::~MainFrame() { area_->disconnect(this); }

void MainFrame::Attach(HWND main, HWND client) {
  main_ = main;
  client_ = client;
  TakePlace();
  RefreshMain();
}

// The settings' place scaled to this screen, else the model's size.
void MainFrame::TakePlace() {
  WindowPlacement p = CurrentWindowPlacement();
  QRect screen = (this->screen() ? this->screen() : QGuiApplication::primaryScreen())->geometry();
  // A non-positive width from PlaceOnScreen selects the model window's size instead, and Qt
  // chooses the position.
  ScreenRect r = PlaceOnScreen(p, screen.width(), screen.height());
  if (r.width > 0) {
    setGeometry(screen.x() + r.x, screen.y() + r.y, r.width, r.height);
  } else {
    RECT m = plat::GetWindowInfo(main_).value_or(plat::WindowInfo{}).rect;
    if (m.right > m.left && m.bottom > m.top) resize(m.right - m.left, m.bottom - m.top);
  }
  if (p.zoomed) setWindowState(windowState() | Qt::WindowMaximized);
  // placed_ is set only after the geometry calls, so the move and resize events they raise do not
  // overwrite the settings.
  placed_ = true;
}

void MainFrame::ReportPlace() {
  if (!placed_ || model_gone_) return;
  QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  QRect screen = s->geometry();
  // The place it has when restored; a maximised window keeps that too.
  QRect g = isMaximized() || isMinimized() ? normalGeometry() : geometry();
  if (g.isEmpty()) g = geometry();
  // The stored place is relative to the screen: a frame at (1930, 10) on a screen starting at
  // (1920, 0) is stored at (10, 10), with the screen's size.
  g.translate(-screen.topLeft());
  SetWindowPlacement(WindowPlacement{screen.width(), screen.height(), g.left(), g.top(), g.left() + g.width(),
                                     g.top() + g.height(), isMaximized()});
}

void MainFrame::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  ReportPlace();
}

void MainFrame::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  ReportPlace();
}

void MainFrame::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) ReportPlace();
}

void MainFrame::OnNotices(const std::vector<ModelNotice>& notices) {
  // Creations are handled before the other notices, so a change for a window created in the same
  // batch finds its view.
  for (const ModelNotice& n : notices)
    if (n.Has(WC::kCreated)) OnCreated(n.window);
  // A set, so a view touched by several notices refreshes once; likewise every main or client
  // change collapses into one RefreshMain.
  std::set<RunnerView*> stale;
  bool main_stale = false;
  for (const ModelNotice& n : notices) {
    if (n.Has(WC::kDestroyed)) {
      OnGone(n.window);
    } else if (n.window == main_ || n.window == client_) {
      main_stale = true;
    } else if (RunnerView* v = ViewShowing(n.window)) {
      stale.insert(v);
    }
  }
  for (RunnerView* v : stale) v->Refresh();
  if (main_stale) RefreshMain();
}

void MainFrame::RefreshMain() {
  if (auto info = plat::GetWindowInfo(main_)) setWindowTitle(FromLatin1(info->text));
  menu_->Refresh();
  tool_bar_->Refresh();
  FollowActiveChild();
  // These run after FollowActiveChild, so Restore, Toggle and the like act on the child the model
  // just named.
  for (WORD command : TakeArrangeRequests()) Arrange(command);
}

void MainFrame::OnCreated(HWND window) {
  auto info = plat::GetWindowInfo(window);
  if (!info) return;  // gone already; its destruction follows
  // The count checks ignore a repeated creation notice for a window already shown.
  if (info->class_name == kRunnerClass && !runners_.count(window)) {
    auto* view = new RunnerView(window);
    runners_[window] = view;
    area_->addSubWindow(view);
    view->show();
  } else if (info->class_name == kUserAbortClass && !questions_.count(window)) {
    auto* view = new AbortDialogView(window, this);
    questions_[window] = view;
    view->show();
  }
}

void MainFrame::OnGone(HWND window) {
  if (auto it = runners_.find(window); it != runners_.end()) {
    // The QPointer may already be null; a live runner view is told the model is gone rather than
    // deleted here.
    if (it->second) it->second->ModelGone();
    runners_.erase(it);
  } else if (auto q = questions_.find(window); q != questions_.end()) {
    if (q->second) {
      q->second->hide();
      q->second->deleteLater();
    }
    questions_.erase(q);
  } else if (window == main_) {
    ModelGone();
  }
}

RunnerView* MainFrame::ViewShowing(HWND window) const {
  // Climbs at most 8 parents, stopping at a window with no parent or no info.
  for (int depth = 0; window && depth < 8; ++depth) {
    if (auto it = runners_.find(window); it != runners_.end()) return it->second;
    auto info = plat::GetWindowInfo(window);
    window = info ? info->parent : 0;
  }
  return nullptr;
}

RunnerView* MainFrame::RunnerViewOf(HWND runner) const {
  auto it = runners_.find(runner);
  return it == runners_.end() ? nullptr : it->second.data();
}

std::vector<RunnerView*> MainFrame::RunnerViews() const {
  std::vector<RunnerView*> views;
  for (auto& [w, v] : runners_)
    if (v) views.push_back(v);
  return views;
}

std::vector<AbortDialogView*> MainFrame::AbortViews() const {
  std::vector<AbortDialogView*> views;
  for (auto& [w, v] : questions_)
    if (v) views.push_back(v);
  return views;
}

// A key goes to the runner it was pressed in, else to the active child,
// else to the main window.
HWND MainFrame::KeyTarget(QWidget* widget) const {
  for (QWidget* w = widget; w; w = w->parentWidget())
    if (auto* view = qobject_cast<RunnerView*>(w)) return view->runner();
  HWND active = ActiveChild();
  return plat::IsWindow(active) ? active : main_;
}

// The model moves its focus on F5 but cannot show it; the view does.
void MainFrame::KeyForwarded(HWND target, WORD command) {
  if (command != runner::kSelectorId) return;
  if (RunnerView* view = RunnerViewOf(target)) view->panel()->selector()->setFocus(Qt::ShortcutFocusReason);
}

// Tile, Cascade and Arrange Icons chosen here are arranged at once; the
// others, and those the keys choose, come back from the main window.
void MainFrame::Choose(WORD command) {
  using namespace shell;
  if (command == kCmdTile || command == kCmdCascade || command == kCmdArrangeIcons) return Arrange(command);
  plat::PostMessage(main_, WM_COMMAND, command, 0);
}

void MainFrame::Arrange(WORD command) {
  using namespace shell;
  QMdiSubWindow* active = area_->activeSubWindow();
  // Unknown commands do nothing; Restore, Minimize, Maximize and Toggle do nothing without an
  // active child.
  switch (command) {
    case kCmdTile: area_->tileSubWindows(); break;
    case kCmdCascade: area_->cascadeSubWindows(); break;
    case kCmdArrangeIcons: ArrangeIcons(); break;
    case kCmdMinimizeAll:
      for (QMdiSubWindow* w : area_->subWindowList()) w->showMinimized();
      break;
    case kCmdNext: area_->activateNextSubWindow(); break;
    case kCmdRestore:
      if (active) active->showNormal();
      break;
    case kCmdMinimize:
      if (active) active->showMinimized();
      break;
    case kCmdMaximize:
      if (active) active->showMaximized();
      break;
    case kCmdToggle:
      if (active) active->isMaximized() ? active->showNormal() : active->showMaximized();
      break;
  }
}

// Minimised children line up along the bottom edge, left to right.
void MainFrame::ArrangeIcons() {
  int x = 0;
  for (QMdiSubWindow* w : area_->subWindowList(QMdiArea::CreationOrder)) {
    if (!w->isMinimized()) continue;
    // With a 500-pixel viewport and 160-pixel icons, x runs 0, 160, 320, and the fourth, ending at
    // 640, goes back to 0.
    if (x > 0 && x + w->width() > area_->viewport()->width()) x = 0;
    w->move(x, area_->viewport()->height() - w->height());
    x += w->width();
  }
}

void MainFrame::FollowActiveChild() {
  HWND active = ActiveChild();
  // Compared with the last child the model named, not with the area's active window, so only a
  // change on the model's side moves the area.
  if (active == model_active_) return;
  model_active_ = active;
  if (RunnerView* view = RunnerViewOf(active)) area_->setActiveSubWindow(view);
}

void MainFrame::UserActivated(QMdiSubWindow* window) {
  auto* view = qobject_cast<RunnerView*>(window);
  // setActiveSubWindow in FollowActiveChild raises this signal with the runner already in
  // model_active_, so nothing is posted back.
  if (!view || view->runner() == model_active_) return;
  plat::PostMessage(main_, shell::kActivateChild, view->runner(), 0);
}

void MainFrame::closeEvent(QCloseEvent* event) {
  // Until the model is gone the frame stays open and the main window decides about the close.
  if (model_gone_) return QMainWindow::closeEvent(event);
  event->ignore();
  plat::PostMessage(main_, WM_CLOSE, 0, 0);
}

}  // namespace tvx::gui
