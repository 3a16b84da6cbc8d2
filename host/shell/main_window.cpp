/*
 * Runs the main window and its MDI client on the main thread. MainProc turns messages from
 * runners, abort dialogs and front ends into changes to ShellState, the menu state and the close
 * sequence. ShellState's mutex guards the child order, the open abort dialogs, the recent lists
 * and the arrange queue, so other threads read copies. The active child is kept apart in the
 * atomic g_active. Activations and endings of children go through UpdateMenus, and commands the
 * shell does not take go to the active child.
 */
#include "host/shell/main_window.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <filesystem>
#include <mutex>

#include "host/config/log_font.h"
#include "host/config/settings.h"
#include "host/config/shell_link.h"
#include "host/data/analysis_handoff.h"
#include "host/runner/runner_window.h"
#include "host/shell/device_support.h"
#include "host/shell/main_menu.h"
#include "host/shell/main_window_close.h"
#include "host/shell/recent_list.h"
#include "host/shell/script_launch.h"
#include "host/shell/shell_dialogs.h"
#include "host/shell/user_abort_dialog.h"
#include "platform/accelerator.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/send_message.h"
#include "platform/window.h"
#include "platform/window_class.h"
#include "platform/window_listener.h"

namespace tvx {

namespace {
using namespace shell;
// Registered by MainWindowCreate; the window itself is made in WM_CREATE.
constexpr const char* kClientClass = "MDIClient";

// Commands that make sense only with an active child; the runner or editor
// that becomes active sets the ones it has an opinion on.
constexpr WORD kChildCommands[] = {kCmdSave,       kCmdSaveAs,   kCmdClose,  kCmdPrint,     kCmdCurrentScript,
                                   kCmdTestScript, kCmdTile,     kCmdCascade, kCmdMinimizeAll, kCmdUndo,
                                   kCmdCut,        kCmdCopy,     kCmdPaste,  kCmdClear,     kCmdFind,
                                   kCmdFindNext,   kCmdFindPrevious, kCmdGoto, kCmdSearch};
// Enabled by any active child, whatever it is.
constexpr WORD kAnyChildCommands[] = {kCmdClose, kCmdTile, kCmdCascade, kCmdMinimizeAll, kCmdSearch};
// Commands that need an editor window. Until the script editor exists no
// child serves them, so they stay disabled: nothing answers as an editor.
constexpr WORD kEditorCommands[] = {kCmdSave, kCmdSaveAs, kCmdSaveAll, kCmdCurrentScript, kCmdTestScript};
// Shown for New Editor, Open and Save All.
constexpr const char* kNoEditor = "The script editor is not available yet.";
constexpr const char* kCalibrationScript = "CALIB.EXP";
// Joined to GszSystemDir by plain concatenation in HelpCommand.
constexpr const char* kHelpFile = "help/tarvix.chm";
// Where the analysis program says it is installed (host/data/analysis_handoff).
constexpr const char* kAnalysisPaths = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Korvel Instruments\\Korvel Plotara\\Paths";

// Written on the main thread; the mutex lets front ends read a copy.
struct ShellState {
  std::mutex mutex;
  std::vector<HWND> children;  // MRU order: the active child first
  std::vector<HWND> dialogs;   // open abort dialogs
  // Its menu commands start at kCmdFirstRecentScript and its package items at
  // kCmdFirstPackageScript; anal does the same with the data constants.
  RecentList expt{"EXPT", kCmdFirstRecentScript, kCmdFirstPackageScript};
  RecentList anal{"ANAL", kCmdFirstRecentData, kCmdFirstPackageData};
  // Filled by Arrange, drained in arrival order by TakeArrangeRequests.
  std::deque<WORD> arrange;    // MDI operations for the front end
};
// A function-local static exists from first use, whatever order other statics are initialised in.
ShellState& State() {
  static ShellState s;
  return s;
}
// Read without the mutex from any thread, for example by ClientProc and ActiveChild; 0 means no
// active child.
std::atomic<HWND> g_active{0};

void CheckSnapMenu() {
  // Checks the item kCmdSnapOff + GSnapMode and unchecks the other two: mode 1 checks kCmdSnapOff
  // + 1.
  for (int mode = 0; mode < 3; ++mode) SetMenuItemChecked(WORD(kCmdSnapOff + mode), GSnapMode == mode);
}

void UpdateMenus() {
  // The Window menu follows whether the client has any child at all, active or not.
  bool any_child = !plat::GetChildren(GhClientWnd).empty();
  SetMenuEnabled(kMenuWindow, any_child);
  // The Edit menu and Save All follow the editors; there are none yet.
  SetMenuEnabled(kMenuEdit, false);
  SetMenuItemEnabled(kCmdSaveAll, false);
  HWND child = g_active.load();
  // With no active child, every child command is disabled and the main window's own accelerators
  // are back in force.
  if (!child) {
    for (WORD c : kChildCommands) SetMenuItemEnabled(c, false);
    SetMenuAccelerators(nullptr);
    return;
  }
  // The remaining child commands wait for the child's answer to kActivate, which arrives as
  // kChildMenu and is handled by ApplyChildMenu.
  for (WORD c : kAnyChildCommands) SetMenuItemEnabled(c, true);
  plat::PostMessage(child, runner::kActivate, 0, 0);
}

// A runner has no say over the editing commands; the keys become its own.
void ApplyChildMenu(const ChildMenu& menu) {
  if (menu.child != g_active.load()) return;  // activated and left again meanwhile
  // Every reporting child disables the editor commands; Print and the accelerators come from its
  // report.
  for (WORD c : kEditorCommands) SetMenuItemEnabled(c, false);
  SetMenuItemEnabled(kCmdPrint, menu.print);
  SetMenuAccelerators(menu.accelerators);
}

void RecentListChanged() { plat::NotifyWindowChange(GhMainWnd, plat::WindowChange::kContent); }

// A pointer to member lets one function serve both lists. A null path is ignored, and the notice
// is sent after the lock is released.
void AddRecent(RecentList ShellState::*list, const char* path) {
  if (!path) return;
  {
    std::lock_guard lock(State().mutex);
    (State().*list).Add(path);
  }
  RecentListChanged();
}

std::optional<std::string> RecentPath(RecentList ShellState::*list, WORD command) {
  std::lock_guard lock(State().mutex);
  return (State().*list).PathOf(command);
}

void Tell(const char* text, const char* caption, UINT icon) {
  plat::MessageBox(GhMainWnd, text, caption, icon | plat::MB_OK);
}

// An empty path, as from the menu command, is passed on unchanged.
void StartAnalysis(const std::string& path) {
  // Without its registry entry the analysis program says nothing itself.
  if (!plat::RegQueryString(kAnalysisPaths, "Executable").value_or("").empty()) {
    data::OpenInAnalysis(path);
    return;
  }
  Tell("The analysis program is not installed.", "Analysis", plat::MB_ICONEXCLAMATION);
}

// An empty path runs nothing.
void RunFile(const std::string& path) {
  if (!path.empty()) RunScript(ScriptStart{path, {}, nullptr});
}

// Moves the child to the front of the MRU order, inserting it if it was not there; a window that
// no longer exists is ignored.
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
  // Called only for a child seen here for the first time, after the menus are updated.
  if (!known) CloseNewChild(child);
}

// The successor is the first child in MRU order that still exists. The dialog list is copied so
// that DestroyWindow runs outside the lock.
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
  // Activating the successor updates the menus itself; otherwise they are updated directly.
  if (was_active && next) Activate(next);
  else UpdateMenus();
  // A close of the whole shell may have been waiting for this child to end.
  FinishCloseWhenDone();
}

// The runner comes forward first, and each runner gets at most one abort dialog.
void AskAbort(HWND runner) {
  Activate(runner);
  {
    std::lock_guard lock(State().mutex);
    for (HWND d : State().dialogs)
      if (AbortDialogRunner(d) == runner) return;  // already asking
  }
  OpenAbortDialog(GhMainWnd, runner);
}

// Erasing before adding keeps each dialog listed once, however often it reports itself open.
void DialogOpened(HWND dialog, bool open) {
  std::lock_guard lock(State().mutex);
  auto& d = State().dialogs;
  std::erase(d, dialog);
  if (open) d.push_back(dialog);
}

// Posted rather than sent, so children on other threads handle it later and the main thread does
// not wait.
void ToEveryChild(UINT message, WPARAM wp) {
  for (HWND c : plat::GetChildren(GhClientWnd)) plat::PostMessage(c, message, wp, 0);
}

void EditorOptionsCommand() {
  auto ask = GetShellDialogs().editor_options;
  if (!ask) return;
  auto answer = ask(EditorOptions{GTabStops, GRestoreEditor != 0});
  if (!answer) return;
  // The answer's tab stops pass through ValidTabStops before they are stored.
  GTabStops = ValidTabStops(answer->tab_stops);
  GRestoreEditor = answer->restore_editor ? 1 : 0;
  ToEveryChild(kEditorOptionsChanged, 0);
}

void PathCommand() {
  auto ask = GetShellDialogs().paths;
  if (!ask) return;
  // The set functions may have changed it in the file meanwhile.
  char sets[TVX_MAX_PATH];
  // GszSetsDir is the fallback when the profile has no SetsDir. Backslashes become slashes for the
  // dialog.
  plat::GetPrivateProfileString(GszAppName, "SetsDir", GszSetsDir, sets, sizeof sets, GszProfile);
  std::string sets_dir = sets;
  std::replace(sets_dir.begin(), sets_dir.end(), '\\', '/');
  auto answer = ask(PathSet{GszSystemDir, GszScriptDir, GszDataDir, sets_dir});
  if (!answer) return;
  // The answer's order matches PathSet's: system, script, data, sets.
  char* dirs[4] = {GszSystemDir, GszScriptDir, GszDataDir, GszSetsDir};
  for (size_t k = 0; k < 4; ++k) SetDirectory(dirs[k], (*answer)[k].c_str());
}

void FontCommand(bool editor) {
  auto ask = GetShellDialogs().choose_font;
  if (!ask) return;
  auto font = ask(editor ? EditorFont() : SetupFont(), editor ? "Editor Font" : "Setup Font");
  if (!font) return;
  // A new Setup font is applied through MakeSetupFont; a new editor font reaches the children by
  // WM_SETFONT.
  if (!editor) {
    SetSetupFont(*font);
    return MakeSetupFont();
  }
  SetEditorFont(*font);
  ToEveryChild(WM_SETFONT, 0);
}

void SnapCommand(int mode) {
  GSnapMode = mode;
  CheckSnapMenu();
}

void HelpCommand() {
  std::string file = std::string(GszSystemDir) + kHelpFile;
  auto show = GetShellDialogs().help;
  std::error_code ec;
  // The error is shown when the file is missing, no help handler is set, or the handler fails. The
  // error_code keeps is_regular_file from throwing.
  if (!std::filesystem::is_regular_file(file, ec) || !show || !show(file))
    Tell("Cannot execute HtmlHelp.", "Error", plat::MB_ICONERROR);
}

void Splash(int timeout_ms) {
  if (auto show = GetShellDialogs().splash) show(timeout_ms);
}

// The MDI operations are the front end's: it arranges the children it
// shows, taking them with TakeArrangeRequests.
void Arrange(WORD id) {
  {
    std::lock_guard lock(State().mutex);
    State().arrange.push_back(id);
  }
  plat::NotifyWindowChange(GhClientWnd, plat::WindowChange::kState);
}

bool IsArrange(WORD id) {
  // Every command from kCmdRestore to kCmdNext counts as an MDI operation, so those values must
  // stay consecutive.
  return id == kCmdTile || id == kCmdCascade || id == kCmdArrangeIcons || (id >= kCmdRestore && id <= kCmdNext);
}

// Half-open range: first up to first + count - 1.
bool In(WORD id, WORD first, size_t count) { return id >= first && id < first + count; }

// Returns true for each command the shell handles, including recent and package items whose path
// lookup finds nothing.
bool OwnCommand(WORD id, LPARAM lp) {
  switch (id) {
    case kCmdExit: plat::PostMessage(GhMainWnd, WM_CLOSE, 0, 0); return true;
    case kCmdNewEditor:
    case kCmdOpen:
    case kCmdSaveAll: Tell(kNoEditor, GszAppName, plat::MB_ICONINFORMATION); return true;
    case kCmdAbout: Splash(0); return true;
    case kCmdCalibrate: RunFile(std::string(GszScriptDir) + kCalibrationScript); return true;
    case kCmdNamedScript: RunNamedScript(); return true;
    case kCmdRunAtom: RunFile(TakeScriptAtom(lp)); return true;
    case kCmdStartAnalysis: StartAnalysis(""); return true;
    case kCmdCloseAll: ToEveryChild(WM_CLOSE, 0); return true;
    case kCmdEditorOptions: EditorOptionsCommand(); return true;
    case kCmdPathOptions: PathCommand(); return true;
    case kCmdEditorFont: FontCommand(true); return true;
    case kCmdSetupFont: FontCommand(false); return true;
    case kCmdSnapOff:
    case kCmdSnapLocal:
    // id - kCmdSnapOff gives the mode 0, 1 or 2.
    case kCmdSnapGlobal: SnapCommand(id - kCmdSnapOff); return true;
    case kCmdHelpContents: HelpCommand(); return true;
  }
  if (IsArrange(id)) {
    Arrange(id);
    return true;
  }
  // Recent items and package items of one kind share a list, and the list finds the path by
  // command id.
  if (In(id, kCmdFirstRecentScript, RecentList::kEntries) || In(id, kCmdFirstPackageScript, kPackageItemsMax)) {
    if (auto path = RecentPath(&ShellState::expt, id)) RunFile(*path);
    return true;
  }
  if (In(id, kCmdFirstRecentData, RecentList::kEntries) || In(id, kCmdFirstPackageData, kPackageItemsMax)) {
    if (auto path = RecentPath(&ShellState::anal, id)) StartAnalysis(*path);
    return true;
  }
  return false;
}

void Command(WORD id, LPARAM lp) {
  if (OwnCommand(id, lp)) return;
  HWND child = g_active.load();
  // A command the shell did not take goes nowhere if there is no active child or it is above
  // kLastChildCommand. Close becomes WM_CLOSE, so the child runs its own closing.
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
      // Returning -1 makes the creation fail when the client window could not be made.
      return GhClientWnd ? 0 : -1;
    }
    case WM_INITMENU:
    case kUpdateMenus:
      UpdateMenus();
      FinishCloseWhenDone();  // a runner thread that ends says so with this
      return 0;
    // lp is read as a C string; null adds nothing.
    case kRecentScript: AddRecent(&ShellState::expt, reinterpret_cast<const char*>(lp)); return 0;
    case kRecentData: AddRecent(&ShellState::anal, reinterpret_cast<const char*>(lp)); return 0;
    case kRunnerCloseRequest: AskAbort(HWND(wp)); return 0;
    case kRunnerGone: ChildGone(HWND(wp)); return 0;
    case kAbortDialogOpened: DialogOpened(HWND(wp), true); return 0;
    case kAbortDialogClosed:
      DialogOpened(HWND(wp), false);
      CloseQuestionAnswered(int(lp));
      return 0;
    case kActivateChild: Activate(HWND(wp)); return 0;
    // lp must point at a ChildMenu that lives until this call returns.
    case kChildMenu: ApplyChildMenu(*reinterpret_cast<const ChildMenu*>(lp)); return 0;
    case kRunScript: RunQueuedScripts(); return 0;
    case WM_CLOSE: BeginClose(false); return 0;
    case WM_ENDSESSION:
      // Only an ending session (wp non-zero) starts a close, and it passes true to BeginClose.
      if (wp) BeginClose(true);
      return 0;
    case kForwardToChildren: ForwardToChildren(); return 0;
    case kShowMainWindow: plat::ShowWindow(w, SW_SHOW); return 0;
    case WM_COMMAND: Command(LOWORD(wp), lp); return 0;
    case WM_DESTROY:
      // Cleared so nothing addresses the client window once its parent is gone.
      GhClientWnd = 0;
      return 0;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

LRESULT ClientProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  // The active-child query is answered from g_active.
  if (m == WM_MDIGETACTIVE) return LRESULT(g_active.load());
  return plat::DefWindowProc(w, m, wp, lp);
}

bool Register(const char* name, WNDPROC proc) {
  // An already registered class counts as success, so a second MainWindowCreate still registers.
  return plat::RegisterClass({name, proc, 0, 0, 0}) || plat::GetClassInfo(name).has_value();
}
}  // namespace

bool MainWindowCreate() {
  if (!Register(GszAppName, MainProc) || !Register(kClientClass, ClientProc) || !RegisterUserAbortClass())
    return false;
  GhMainWnd = plat::CreateWindowEx(0, GszAppName, kMainWindowTitle, WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0, 0,
                                   1024, 768, 0, 0, nullptr);
  if (GhMainWnd) {
    // The snap check and menu states are set once the window exists, because Changed notices need
    // GhMainWnd.
    CheckSnapMenu();
    UpdateMenus();
  }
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
  // The recent lists return to empty ones with their fixed command bases and stay so until
  // LoadRecentLists.
  std::lock_guard lock(State().mutex);
  State().children.clear();
  State().dialogs.clear();
  State().expt = RecentList{"EXPT", kCmdFirstRecentScript, kCmdFirstPackageScript};
  State().anal = RecentList{"ANAL", kCmdFirstRecentData, kCmdFirstPackageData};
  State().arrange.clear();
  // The devices close last, after all shell state is cleared.
  DevicesClose();
}

HWND ActiveChild() { return g_active.load(); }

std::vector<std::string> RecentScripts() {
  std::lock_guard lock(State().mutex);
  return State().expt.entries();
}

std::vector<std::pair<WORD, std::string>> RecentScriptItems() { return RecentMenuOf(kMenuExperiment).items; }

// Any menu but Analysis gets the script list. Item k gets command first_command() + k.
RecentMenu RecentMenuOf(MainMenuId menu) {
  std::lock_guard lock(State().mutex);
  const RecentList& list = menu == kMenuAnalysis ? State().anal : State().expt;
  RecentMenu shown;
  for (size_t k = 0; k < list.entries().size(); ++k)
    shown.items.emplace_back(WORD(list.first_command() + k), list.MenuText(k));
  shown.packages = list.packages();
  return shown;
}

// Drains the queue under the lock, so each request is handed out once.
std::vector<WORD> TakeArrangeRequests() {
  std::lock_guard lock(State().mutex);
  std::vector<WORD> taken(State().arrange.begin(), State().arrange.end());
  State().arrange.clear();
  return taken;
}

void LoadRecentLists() {
  // The profile is read before the lock is taken; only the loading into the lists holds it.
  plat::IniDocument ini = plat::LoadProfile(plat::ProfilePath(GszProfile));
  {
    std::lock_guard lock(State().mutex);
    State().expt.Load(ini);
    State().anal.Load(ini);
  }
  RecentListChanged();
}

// Both lists are copied under the lock and written through SettingsSave without it.
bool SaveRecentLists() {
  RecentList expt, anal;
  {
    std::lock_guard lock(State().mutex);
    expt = State().expt;
    anal = State().anal;
  }
  return SettingsSave([&](plat::IniDocument& ini) {
    expt.Write(ini);
    anal.Write(ini);
  });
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
  // Ends on WM_QUIT or a GetMessage error, or when go_on, asked before each wait, says no.
  while ((!go_on || go_on()) && plat::GetMessage(&msg, 0, 0, 0) > 0) {
    // A key that the table turns into a command is not dispatched as well.
    if (IsKey(msg.message) && plat::TranslateAccelerator(GhMainWnd, CurrentAccelerators(), msg)) continue;
    plat::DispatchMessage(&msg);
  }
}

}  // namespace tvx
