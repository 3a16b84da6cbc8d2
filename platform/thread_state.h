// Per-thread state of the layer: the thread's id, its message queue and the
// Waiter it blocks on. Created for a thread on its first use of the layer
// (or by CreateThread before the thread runs) and kept alive by shared
// pointers as long as anyone may still post to it or wait for its answer.
#pragma once
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/clock.h"
#include "platform/waiter.h"
#include "tarvix/wintypes.h"

namespace tvx::plat {

struct ThreadState;

// A message sent across threads, waiting in the receiver's queue.
struct SentMessage {
  MSG msg{};
  std::shared_ptr<ThreadState> sender;
  std::atomic<bool> done{false};
  LRESULT result = 0;  // written once, before done

  // First call wins: sets the result and wakes the sender.
  bool Complete(LRESULT value);
};

struct Timer {
  HWND hwnd;
  uintptr_t id;
  Duration period;
  Duration due;
  TIMERPROC proc;
};

// Messages a posting thread may queue before PostMessage fails, as in Windows.
inline constexpr size_t kPostedLimit = 10000;

struct ThreadState {
  explicit ThreadState(DWORD thread_id) : id(thread_id) {}

  const DWORD id;
  Waiter waiter;
  std::atomic<bool> alerted{false};

  // The queue; guarded by mutex. Posters and senders kick `waiter` after
  // adding, without holding mutex.
  std::mutex mutex;
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentMessage>> sent;
  std::vector<Timer> timers;
  bool quit = false;
  int quit_code = 0;
  bool closed = false;  // the thread has ended: nothing more is accepted

  // Owner thread only: the messages being handled, innermost last; null for
  // one that was not sent from another thread.
  std::vector<SentMessage*> handling;
};

// The calling thread's state, created on first use.
ThreadState& Current();
std::shared_ptr<ThreadState> CurrentShared();
// A live thread's state by id, or null.
std::shared_ptr<ThreadState> FindThread(DWORD thread_id);
// Makes a state for a thread about to be started; it adopts it with
// AdoptThreadState on its first instruction.
std::shared_ptr<ThreadState> NewThreadState();
void AdoptThreadState(std::shared_ptr<ThreadState> state);
// Ends the calling thread's part in the layer: fails the sends still queued
// to it, drops its windows and unregisters it. Runs at thread exit; calling
// it earlier (a thread that outlives its use of the layer) is allowed.
void ReleaseCurrentThread();

}  // namespace tvx::plat
