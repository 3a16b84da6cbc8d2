#include "host/shell/shell_thread.h"

#include "host/runner/runner_record.h"
#include "host/shell/device_support.h"
#include "host/shell/main_window.h"
#include "host/shell/screen_regional.h"
#include "host/shell/shell_dialogs.h"
#include "platform/event.h"
#include "platform/message_queue.h"
#include "platform/thread.h"
#include "platform/wait.h"

namespace tvx {

namespace {
constexpr int kSplashMs = 3000;
}  // namespace

ShellThread::~ShellThread() {
  EndSession();
  Join();
}

bool ShellThread::Start(std::function<void()> ended) {
  ended_ = std::move(ended);
  // Before any runner can start: runners read it without a lock.
  LoadScreenRegional();
  plat::UniqueHandle ready(plat::CreateEvent(true, false));
  bool made = false;
  HANDLE r = ready.get();
  thread_.reset(plat::CreateThread([this, r, &made] { return Body(r, &made); }, 0, &thread_id_));
  if (!thread_) return false;
  plat::WaitForSingleObject(r, INFINITE);
  if (!made) Join();
  return made;
}

DWORD ShellThread::Body(HANDLE ready, bool* made) {
  bool ok = MainWindowCreate();
  if (ok) LoadRecentLists();
  main_ = GhMainWnd;
  *made = ok;
  plat::SetEvent(ready);  // `made` and `ready` belong to Start, which returns now
  // After `ready`: a device's message box needs the front end's thread,
  // which waits in Start until then.
  if (ok) {
    MakeSetupFont();
    if (auto splash = GetShellDialogs().splash) splash(kSplashMs);
    DevicesStart();
  }
  if (ok) RunMainLoop();
  // A loop that ended on its own left no runner; one ended from outside may.
  RunnerWaitAll(INFINITE);
  MainWindowDestroy();
  if (ended_) ended_();
  return 0;
}

void ShellThread::EndSession() {
  if (thread_ && main_) plat::PostMessage(main_, WM_ENDSESSION, TRUE, 0);
}

void ShellThread::Join() {
  if (!thread_) return;
  plat::WaitForSingleObject(thread_.get(), INFINITE);
  thread_.reset();
}

}  // namespace tvx
