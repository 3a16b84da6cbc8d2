#include "host/shell/main_window.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "host/runner/runner_window.h"
#include "host/shell/device_support.h"
#include "host/shell/main_menu.h"
#include "host/shell/main_window_close.h"
#include "host/shell/recent_list.h"
#include "host/shell/script_launch.h"
#include "host/config/settings.h"
#include "host/config/shell_link.h"
#include "host/shell/user_abort_dialog.h"
#include "platform/accelerator.h"
#include "platform/message_queue.h"
#include "platform/send_message.h"
#include "platform/window.h"
#include "platform/window_class.h"
#include "platform/window_listener.h"

namespace tvx {

namespace {
using namespace shell;
constexpr const char* kClientClass = "MDIClient";

// Commands that make sense only with an active child; the runner or editor
// that becomes active sets the ones it has an opinion on.
constexpr WORD kChildCommands[] = {kCmdSave,       kCmdSaveAs, kCmdClose,   kCmdPrint,      kCmdCurrentScript,
                                   kCmdTestScript, kCmdTile,   kCmdCascade, kCmdMinimizeAll};
constexpr WORD kArrangeCommands[] = {kCmdClose, kCmdTile, kCmdCascade, kCmdMinimizeAll};

// Written on the main thread; the mutex lets front ends read a copy.
struct ShellState {
  std::mutex mutex;
  std::vector<HWND> children;  // MRU order: the active child first
  std::vector<HWND> dialogs;   // open abort dialogs
  RecentList expt;
};
ShellState& State() {
  static ShellState s;
  return s;
}
std::atomic<HWND> g_active{0};

void UpdateMenus() {
  SetMenuEnabled(kMenuWindow, !plat::GetChildren(GhClientWnd).empty());
  HWND child = g_active.load();
  if (!child) {
    for (WORD c : kChildCommands) SetMenuItemEnabled(c, false);
    SetMenuAccelerators(nullptr);
    return;
  }
  for (WORD c : kArrangeCommands) SetMenuItemEnabled(c, true);
  plat::PostMessage(child, runner::kActivate, 0, 0);
}

// A runner has no say over the editing commands; the keys become its own.
void ApplyChildMenu(const ChildMenu& menu) {
  if (menu.child != g_active.load()) return;  // activated and left again meanwhile
  for (WORD c : {kCmdSave, kCmdSaveAs, kCmdCurrentScript, kCmdTestScript}) SetMenuItemEnabled(c, false);
  SetMenuItemEnabled(kCmdPrint, menu.print);
  SetMenuAccelerators(menu.accelerators);
}

void RecentListChanged() { plat::NotifyWindowChange(GhMainWnd, plat::WindowChange::kContent); }

void AddRecentScript(const char* path) {
  {
    std::lock_guard lock(State().mutex);
    State().expt.Add(path);
  }
  RecentListChanged();
}

void RunRecentScript(size_t k) {
  std::string path;
  {
    std::lock_guard lock(State().mutex);
    if (k < State().expt.entries().size()) path = State().expt.entries()[k];
  }
  if (!path.empty()) RunScript(ScriptStart{path, {}, nullptr});
}

void Activate(HWND child) {
  if (!plat::IsWindow(child)) return;
  bool known;
  {
    std::lock_guard lock(State().mutex);
    auto& c = State().children;
    known = std::erase(c, child) > 0;
    c.insert(c.begin(), child);
  }
  g_active.store(child);
  plat::NotifyWindowChange(GhClientWnd, plat::WindowChange::kState);
  UpdateMenus();
  if (!known) CloseNewChild(child);
}

void ChildGone(HWND child) {
  HWND next = 0;
  std::vector<HWND> dialogs;
  {
    std::lock_guard lock(State().mutex);
    std::erase(State().children, child);
    for (HWND c : State().children)
      if (plat::IsWindow(c)) {
        next = c;
        break;
      }
    dialogs = State().dialogs;
  }
  for (HWND d : dialogs)
    if (AbortDialogRunner(d) == child) plat::DestroyWindow(d);
  bool was_active = g_active.load() == child;
  if (was_active) g_active.store(0);
  if (was_active && next) Activate(next);
  else UpdateMenus();
  FinishCloseWhenDone();
}

void AskAbort(HWND runner) {
  Activate(runner);
  {
    std::lock_guard lock(State().mutex);
    for (HWND d : State().dialogs)
      if (AbortDialogRunner(d) == runner) return;  // already asking
  }
  OpenAbortDialog(GhMainWnd, runner);
}

void DialogOpened(HWND dialog, bool open) {
  std::lock_guard lock(State().mutex);
  auto& d = State().dialogs;
  std::erase(d, dialog);
  if (open) d.push_back(dialog);
}

// The MDI operations (Tile, Cascade, Arrange Icons) are the front end's: it
// arranges the children it shows.
bool OwnCommand(WORD id) {
  if (id == kCmdExit) {
    plat::PostMessage(GhMainWnd, WM_CLOSE, 0, 0);
  } else if (id == kCmdNamedScript) {
    RunNamedScript();
  } else if (id >= kCmdFirstRecentScript && id < kCmdFirstRecentScript + RecentList::kEntries) {
    RunRecentScript(id - kCmdFirstRecentScript);
  } else {
    return id == kCmdTile || id == kCmdCascade || id == kCmdArrangeIcons;
  }
  return true;
}

void Command(WORD id) {
  if (OwnCommand(id)) return;
  HWND child = g_active.load();
  if (!child || id > kLastChildCommand) return;
  if (id == kCmdClose) plat::PostMessage(child, WM_CLOSE, 0, 0);
  else plat::PostMessage(child, WM_COMMAND, id, 0);
}

void ForwardToChildren() {
  for (HWND c : plat::GetChildren(GhClientWnd)) plat::PostMessage(c, RUNNER_WM_FORWARD, 0, 0);
}

LRESULT MainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_CREATE: {
      RECT r{};
      plat::GetClientRect(w, &r);
      GhClientWnd = plat::CreateWindowEx(0, kClientClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                         r.right, r.bottom, w, 0, nullptr);
      return GhClientWnd ? 0 : -1;
    }
    case WM_INITMENU:
    case kUpdateMenus:
      UpdateMenus();
      FinishCloseWhenDone();  // a runner thread that ends says so with this
      return 0;
    case kRecentScript: AddRecentScript(reinterpret_cast<const char*>(lp)); return 0;
    case kRunnerCloseRequest: AskAbort(HWND(wp)); return 0;
    case kRunnerGone: ChildGone(HWND(wp)); return 0;
    case kAbortDialogOpened: DialogOpened(HWND(wp), true); return 0;
    case kAbortDialogClosed:
      DialogOpened(HWND(wp), false);
      CloseQuestionAnswered(int(lp));
      return 0;
    case kActivateChild: Activate(HWND(wp)); return 0;
    case kChildMenu: ApplyChildMenu(*reinterpret_cast<const ChildMenu*>(lp)); return 0;
    case kRunScript: RunQueuedScripts(); return 0;
    case WM_CLOSE: BeginClose(false); return 0;
    case WM_ENDSESSION:
      if (wp) BeginClose(true);
      return 0;
    case kForwardToChildren: ForwardToChildren(); return 0;
    case kShowMainWindow: plat::ShowWindow(w, SW_SHOW); return 0;
    case WM_COMMAND: Command(LOWORD(wp)); return 0;
    case WM_DESTROY:
      GhClientWnd = 0;
      return 0;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

LRESULT ClientProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_MDIGETACTIVE) return LRESULT(g_active.load());
  return plat::DefWindowProc(w, m, wp, lp);
}

bool Register(const char* name, WNDPROC proc) {
  return plat::RegisterClass({name, proc, 0, 0, 0}) || plat::GetClassInfo(name).has_value();
}
}  // namespace

bool MainWindowCreate() {
  if (!Register(GszAppName, MainProc) || !Register(kClientClass, ClientProc) || !RegisterUserAbortClass())
    return false;
  GhMainWnd = plat::CreateWindowEx(0, GszAppName, kMainWindowTitle, WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0, 0,
                                   1024, 768, 0, 0, nullptr);
  if (GhMainWnd) UpdateMenus();
  return GhMainWnd != 0;
}

void MainWindowDestroy() {
  // The devices go first, while everything they might use still stands.
  DevicesRelease();
  if (GhMainWnd) plat::DestroyWindow(GhMainWnd);
  GhMainWnd = 0;
  g_active.store(0);
  DropQueuedScripts();
  ResetClose();
  std::lock_guard lock(State().mutex);
  State().children.clear();
  State().dialogs.clear();
  State().expt = RecentList{};
  DevicesClose();
}

HWND ActiveChild() { return g_active.load(); }

std::vector<std::string> RecentScripts() {
  std::lock_guard lock(State().mutex);
  return State().expt.entries();
}

std::vector<std::pair<WORD, std::string>> RecentScriptItems() {
  std::lock_guard lock(State().mutex);
  std::vector<std::pair<WORD, std::string>> items;
  const RecentList& list = State().expt;
  for (size_t k = 0; k < list.entries().size(); ++k)
    items.emplace_back(WORD(kCmdFirstRecentScript + k), list.MenuText(k));
  return items;
}

void LoadRecentLists() {
  {
    std::lock_guard lock(State().mutex);
    State().expt.Load("EXPT");
  }
  RecentListChanged();
}

bool SaveRecentLists() {
  RecentList expt;
  {
    std::lock_guard lock(State().mutex);
    expt = State().expt;
  }
  return expt.Save("EXPT");
}

std::vector<HWND> OpenAbortDialogs() {
  std::lock_guard lock(State().mutex);
  return State().dialogs;
}

namespace {
bool IsKey(UINT m) { return m == WM_KEYDOWN || m == WM_SYSKEYDOWN || m == WM_CHAR || m == WM_SYSCHAR; }
}  // namespace

void RunMainLoop(const std::function<bool()>& go_on) {
  MSG msg;
  while ((!go_on || go_on()) && plat::GetMessage(&msg, 0, 0, 0) > 0) {
    if (IsKey(msg.message) && plat::TranslateAccelerator(GhMainWnd, CurrentAccelerators(), msg)) continue;
    plat::DispatchMessage(&msg);
  }
}

}  // namespace tvx
