/*
 * Tracks which runner and interpreter the current thread serves, builds and frees runner records,
 * and keeps the process-wide list of runners. Thread-locals answer the host's lookups, while
 * Publish copies the same pointers into the exported TLS slots for libraries. A record is
 * zero-filled C memory with a RunnerHost attached, whose vectors hold the storage the record's
 * args and arg_texts point into. One critical section guards the live count, the
 * thread-id-to-record pairs and the kept thread handles; those handles are closed by reaping or by
 * waiting.
 */
#include "host/runner/runner_record.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include "host/runner/runner_window.h"
#include "platform/clock.h"
#include "platform/critical_section.h"
#include "platform/handle.h"
#include "platform/tls.h"
#include "platform/wait.h"
#include "tarvix/runner_window.h"

// ---- which runner a thread serves ----
// The thread-local slots tell a runner's threads (and the libraries they
// call) which runner and which interpreter they serve. The host reads its own
// copy; libraries may read the exported slot indexes.

namespace {
thread_local RunnerRec* t_runner = nullptr;
thread_local InterpRec* t_interp = nullptr;

// Does nothing while the slot is unallocated, before program start or after its end.
void Publish(const DWORD* slot, void* value) {
  DWORD index = __atomic_load_n(slot, __ATOMIC_ACQUIRE);
  if (index != TLS_OUT_OF_INDEXES) tvx::plat::TlsSetValue(index, value);
}
}  // namespace

extern "C" {
RunnerRec* TvxCurrentRunner(void) { return t_runner; }
uint32_t TvxCurrentRunnerId(void) { return t_runner ? t_runner->id : 0; }
InterpRec* TvxCurrentInterp(void) { return t_interp; }
void TvxSetCurrentRunner(RunnerRec* runner) {
  t_runner = runner;
  Publish(&TLS_RUNNERDATA, runner);
}
void TvxSetCurrentInterp(InterpRec* interp) {
  t_interp = interp;
  Publish(&TLS_INTERPDATA, interp);
}
}

namespace tvx {

// ---- the record ----

namespace {
// args, texts and text_ptrs get one entry per argument, with empty text for non-strings, so index
// k matches argument k. The pointers are taken after every text is stored, and the reserve keeps
// the texts from moving.
void StoreArguments(RunnerRec* r, RunnerHost& h, const std::vector<ScriptArg>& args) {
  h.texts.reserve(args.size());
  for (const ScriptArg& a : args) {
    h.args.push_back(a.value);
    h.texts.push_back(a.text);
  }
  for (std::string& t : h.texts) h.text_ptrs.push_back(t.data());
  r->argc = uint16_t(args.size());
  r->args = h.args.data();
  r->arg_texts = h.text_ptrs.data();
}
}  // namespace

RunnerRec* NewRunnerRecord(const std::string& full_path, int show, HWND parent, const std::vector<ScriptArg>& args,
                           std::shared_ptr<RunnerOutcome> outcome) {
  // The path plus its terminator must fit TVX_MAX_PATH, and argc is stored in 16 bits.
  if (full_path.size() >= TVX_MAX_PATH || args.size() > 0xFFFF) return nullptr;
  auto* r = static_cast<RunnerRec*>(std::calloc(1, sizeof(RunnerRec)));
  if (!r) return nullptr;
  try {
    auto* h = new RunnerHost;
    r->host = h;
    h->labels = ReadButtonLabels();
    h->outcome = std::move(outcome);
    StoreArguments(r, *h, args);
  } catch (const std::bad_alloc&) {
    // Deletes whatever host was made, which may be none if new itself threw.
    FreeRunnerRecord(r);
    return nullptr;
  }
  std::memcpy(r->script_path, full_path.c_str(), full_path.size() + 1);
  r->show = show;
  // Ids start at 1, so TvxCurrentRunnerId's 0 means no runner.
  static std::atomic<uint32_t> next_id{1};
  r->id = next_id.fetch_add(1);
  r->parent = parent;
  return r;
}

void FreeRunnerRecord(RunnerRec* r) {
  if (!r) return;
  delete static_cast<RunnerHost*>(r->host);
  std::free(r);
}

// ---- the list ----

namespace {
struct Listed {
  DWORD id;
  RunnerRec* r;
};

struct RunnerList {
  plat::CriticalSection lock;
  int live = 0;
  std::vector<Listed> runners;
  std::vector<HANDLE> threads;
};

RunnerList& List() {
  static RunnerList list;
  return list;
}

// Copies the handles under the lock, so waiting on them happens with the lock released.
std::vector<HANDLE> Threads() {
  std::lock_guard lock(List().lock);
  return List().threads;
}

// The handle is removed from the list before it is closed, so no other thread picks up a closed
// handle.
void Forget(HANDLE thread) {
  {
    std::lock_guard lock(List().lock);
    std::erase(List().threads, thread);
  }
  plat::CloseHandle(thread);
}
}  // namespace

bool RunnerCountLive() {
  std::lock_guard lock(List().lock);
  // At the limit nothing is counted; the caller must not call RunnerCountEnded for it.
  if (List().live >= kMaxRunners) return false;
  ++List().live;
  return true;
}

void RunnerCountEnded() {
  std::lock_guard lock(List().lock);
  --List().live;
}

int RunnerLiveCount() {
  std::lock_guard lock(List().lock);
  return List().live;
}

bool RunnerListAdd(DWORD thread_id, RunnerRec* r) {
  std::lock_guard lock(List().lock);
  try {
    List().runners.push_back({thread_id, r});
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool RunnerListRemove(DWORD thread_id) {
  std::lock_guard lock(List().lock);
  return std::erase_if(List().runners, [thread_id](const Listed& l) { return l.id == thread_id; }) != 0;
}

void MarkEveryRunnerAborted() {
  std::lock_guard lock(List().lock);
  for (const Listed& l : List().runners) __atomic_store_n(&l.r->abort_flag, 1, __ATOMIC_SEQ_CST);
}

void RunnerKeepThread(HANDLE thread) {
  std::lock_guard lock(List().lock);
  List().threads.push_back(thread);
}

// A wait of 0 only polls: threads still running are left in the list.
void RunnerReapThreads() {
  for (HANDLE t : Threads())
    if (plat::WaitForSingleObject(t, 0) == WAIT_OBJECT_0) Forget(t);
}

// Each round takes a snapshot of the kept threads and waits on each with the time left. It
// succeeds only once no handle is kept and the live count is 0, and fails on the first wait that
// does not end.
bool RunnerWaitAll(DWORD ms) {
  plat::Duration deadline = plat::DeadlineAfterMs(ms);
  for (;;) {
    std::vector<HANDLE> threads = Threads();
    if (threads.empty() && RunnerLiveCount() == 0) return true;
    // A live runner whose thread is already kept will show up here; one that
    // is still being started is waited for on the next round.
    for (HANDLE t : threads) {
      plat::Duration now = plat::CurrentClock().Now();
      if (now >= deadline) return false;
      // kForever becomes INFINITE; otherwise the remaining time is rounded down to whole
      // milliseconds.
      DWORD left = deadline == plat::kForever
                       ? INFINITE
                       : DWORD(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count());
      if (plat::WaitAndServe(t, left) != WAIT_OBJECT_0) return false;
      Forget(t);
    }
    // Not on the platform clock, which a test may hold still.
    if (threads.empty()) std::this_thread::yield();
  }
}

}  // namespace tvx
