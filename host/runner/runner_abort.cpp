#include "host/runner/runner_abort.h"

#include "host/runner/runner_host.h"
#include "platform/message_box.h"
#include "platform/modal_loop.h"
#include "platform/send_message.h"
#include "platform/wait.h"
#include "tarvix/runner_window.h"

namespace tvx {

void AbortRunner(RunnerRec* r) {
  // Sequentially consistent: a script thread that records a wait window
  // after this store sees the flag, and one that recorded it before has its
  // window found below.
  __atomic_store_n(&r->abort_flag, 1, __ATOMIC_SEQ_CST);
  if (HWND experiment = RunnerExperiment(r)) plat::SendMessage(experiment, RUNNER_WM_ABORT_EXPERIMENT, 0, 0);
  for (InterpRec* ip : Host(r).interps) {
    if (HWND dialog = InterpModalDialog(ip)) plat::EndModalLoop(dialog, plat::IDCANCEL);
    if (HWND wait = InterpWaitWindow(ip)) plat::SendMessage(wait, WM_CLOSE, 0, 0);
    plat::AlertThread(ip->thread_id);
  }
}

}  // namespace tvx
