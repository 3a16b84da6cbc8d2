/*
 * Sets up and tears down the runner's process-wide pieces under one mutex: two TLS slot indexes
 * published through exported globals, the window classes runners use, and the compiler's
 * live-window check. Start does its work once while started, and End frees the slots so that a
 * later Start does it again.
 */
#include "host/runner/runner_program.h"

#include <mutex>

#include "host/runner/runner_layout.h"
#include "host/runner/runner_window.h"
#include "host/runner/wait_window.h"
#include "host/script/compile.h"
#include "platform/button.h"
#include "platform/message_box.h"
#include "platform/tls.h"
#include "platform/window.h"
#include "platform/window_class.h"
#include "tarvix/runner_window.h"

extern "C" {
// Hold TLS_OUT_OF_INDEXES until start; readers skip the slot while this value holds.
DWORD TLS_RUNNERDATA = TLS_OUT_OF_INDEXES;
DWORD TLS_INTERPDATA = TLS_OUT_OF_INDEXES;
}

namespace tvx {

namespace {
std::mutex g_mutex;
bool g_started = false;  // guarded by g_mutex

bool Register(const char* name, WNDPROC proc, int extra = 0) {
  // An already registered class also counts as success.
  return plat::RegisterClass({name, proc, extra, 0, 0}) || plat::GetClassInfo(name).has_value();
}

bool IsLiveWindow(TvxWindow w) { return plat::IsWindow(w); }

// Gets both slots or neither: on failure, the one that was obtained is freed again.
bool AllocateSlots() {
  DWORD runner = plat::TlsAlloc();
  DWORD interp = plat::TlsAlloc();
  if (runner == TLS_OUT_OF_INDEXES || interp == TLS_OUT_OF_INDEXES) {
    if (runner != TLS_OUT_OF_INDEXES) plat::TlsFree(runner);
    if (interp != TLS_OUT_OF_INDEXES) plat::TlsFree(interp);
    return false;
  }
  // Release stores pair with the acquire loads of threads that read the index.
  __atomic_store_n(&TLS_RUNNERDATA, runner, __ATOMIC_RELEASE);
  __atomic_store_n(&TLS_INTERPDATA, interp, __ATOMIC_RELEASE);
  return true;
}
}  // namespace

bool RunnerProgramStart() {
  std::lock_guard lock(g_mutex);
  if (g_started) return true;
  if (!AllocateSlots()) {
    plat::MessageBox(0, "Error", "Failure allocating TLS", plat::MB_ICONERROR | plat::MB_OK);
    return false;
  }
  Register(kRunnerClass, RunnerWindowProc);
  Register("VEX_CURVE", plat::DefWindowProc);
  Register(kRunnerStaticClass, plat::StaticProc);
  RegisterWaitWindowClasses();
  SetRunnerWindowCheck(IsLiveWindow);
  g_started = true;
  return true;
}

void RunnerProgramEnd() {
  std::lock_guard lock(g_mutex);
  if (!g_started) return;
  // The global is reset before its index is freed, so readers never use a freed index.
  plat::TlsFree(__atomic_exchange_n(&TLS_RUNNERDATA, TLS_OUT_OF_INDEXES, __ATOMIC_ACQ_REL));
  plat::TlsFree(__atomic_exchange_n(&TLS_INTERPDATA, TLS_OUT_OF_INDEXES, __ATOMIC_ACQ_REL));
  g_started = false;
}

}  // namespace tvx
