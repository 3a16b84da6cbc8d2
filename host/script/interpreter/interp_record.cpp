// Interpreter records and the freeze/thaw handshake between a script thread
// and the window procedures that wake it.
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "host/script/interpreter/interpreter.h"
#include "host/script/values/value_internal.h"

namespace tvx {
namespace {

// A thaw that arrives before the freeze leaves its permit here, so the
// freeze returns at once instead of sleeping forever.
struct WakePermit {
  std::mutex mutex;
  std::condition_variable cv;
  bool permit = false;  // guarded by mutex
};

}  // namespace

InterpRec* InterpNew(RunnerRec* runner, const char* entry_name) {
  auto* ip = static_cast<InterpRec*>(std::calloc(1, sizeof(InterpRec)));
  if (!ip) return nullptr;
  ip->wake = new (std::nothrow) WakePermit;
  if (!ip->wake) {
    std::free(ip);
    return nullptr;
  }
  ip->runner = runner;
  ip->entry_name = entry_name;
  ip->argc = runner->argc;
  ip->args = runner->args;
  ip->arg_texts = runner->arg_texts;
  return ip;
}

void InterpDelete(InterpRec* ip) {
  if (!ip) return;
  delete static_cast<WakePermit*>(ip->wake);
  std::free(ip);
}

}  // namespace tvx

extern "C" {

void InterpFreeze(InterpRec* ip, Evalue* result) {
  auto* w = static_cast<tvx::WakePermit*>(ip->wake);
  Evalue value;
  {
    std::unique_lock lock(w->mutex);
    w->cv.wait(lock, [w] { return w->permit; });
    w->permit = false;
    value = ip->value;
    ip->value = Evalue{};
  }
  if (result) EvalueCopy(result, &value);
}

void InterpThaw(InterpRec* ip, uint16_t type, uint32_t payload) {
  auto* w = static_cast<tvx::WakePermit*>(ip->wake);
  {
    std::lock_guard lock(w->mutex);
    // Only uncounted values cross threads this way; a counted payload is
    // never owned by the record, so it is delivered without a reference.
    ip->value.type = type;
    ip->value.pad = 0;
    ip->value.p.u = payload;
    w->permit = true;
  }
  w->cv.notify_one();
}

}  // extern "C"
