// What a runner is and which runners exist: the runner record (the C
// RunnerRec of tarvix/runner.h with the host's own part attached) and the
// process-wide list of runners.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "host/runner/runner_start.h"
#include "tarvix/runner.h"
#include "tarvix/wintypes.h"

namespace tvx {

// The host's own part of a runner record (RunnerRec::host): what the record's
// C fields do not hold. Owned by the runner record; written by the runner
// thread only, unless a field says otherwise.
struct RunnerHost {
  std::array<std::string, 8> labels;  // button labels by code, read at the start
  std::vector<Evalue> args;           // RunnerRec::args points here
  std::vector<std::string> texts;     // STRING arguments
  std::vector<char*> text_ptrs;       // RunnerRec::arg_texts points here
  std::vector<InterpRec*> interps;    // live script threads
  size_t argument_bytes = 0;          // the least heap Main's arguments take
  std::shared_ptr<RunnerOutcome> outcome;  // may be null
  bool finished = false;              // the parent has been told
  int faults = 0;                     // failures caught on the runner thread
};

inline RunnerHost& Host(RunnerRec* r) { return *static_cast<RunnerHost*>(r->host); }

// Zero-filled system memory with the host's part attached; none when memory
// is short. `full_path` fits TVX_MAX_PATH.
RunnerRec* NewRunnerRecord(const std::string& full_path, int show, HWND parent, const std::vector<ScriptArg>& args,
                           std::shared_ptr<RunnerOutcome> outcome);
void FreeRunnerRecord(RunnerRec* r);

// ---- the list of runners ----
// Under one critical section: the count of live runners, the live runner
// threads with their records, and the runner threads that nobody has waited
// for yet. Any thread.

// A runner counts as live from its start until its thread has freed its
// record: counted by the starter, so a runner is never missed between its
// start and its thread's first instruction. False, counting nothing, when
// kMaxRunners are live.
bool RunnerCountLive();
void RunnerCountEnded();
int RunnerLiveCount();

// A runner thread and its record, listed from the thread's start until
// before the record is freed; false when the list cannot take it, or (for
// Remove) when the id is not in it.
bool RunnerListAdd(DWORD thread_id, RunnerRec* r);
bool RunnerListRemove(DWORD thread_id);

// Sets the abort flag of every listed runner at once, so that no script
// goes on (with an aborted child's result, say) while its own abort is on
// its way. Waking a script that waits is left to that abort.
void MarkEveryRunnerAborted();

// Takes a runner thread's handle; it is closed once the thread has ended.
void RunnerKeepThread(HANDLE thread);
// Closes the handles of runner threads that have ended, without waiting.
void RunnerReapThreads();
// Waits until no runner is live and every runner thread has ended, serving
// messages sent to the calling thread meanwhile. False after `ms` (of the
// platform clock; INFINITE for no limit).
bool RunnerWaitAll(DWORD ms);

}  // namespace tvx
