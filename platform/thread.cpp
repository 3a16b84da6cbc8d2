/*
 * Creates threads with waitable handles. CreateThread registers a ThreadState first, so the id is
 * valid before the thread runs. It then makes a ThreadObject, signalled when the body ends, and,
 * for CREATE_SUSPENDED, a GateObject. ThreadMain adopts the state, waits for the gate, runs the
 * body, and releases the thread state. Last, it sets the exit code and the ended flag and wakes
 * waiters under KernelLock. ResumeThread opens the gate and kicks the thread's waiter.
 */
#include "platform/thread.h"

#include <cstdio>
#include <exception>
#include <thread>

#include "platform/last_error.h"
#include "platform/thread_state.h"

namespace tvx::plat {

namespace {
// Exit code of a thread whose body let an exception out.
constexpr DWORD kUncaughtExit = 0xE0000FFFu;

class ThreadObject final : public KernelObject {
 public:
  explicit ThreadObject(DWORD id) : id_(id) {}
  ~ThreadObject() override {
    // The last handle may be closed by the thread itself.
    if (!thread_.joinable()) return;
    // A std::thread cannot join itself, so a thread destroying its own object detaches instead.
    if (thread_.get_id() == std::this_thread::get_id())
      thread_.detach();
    else
      thread_.join();
  }

  bool Signaled() const override { return ended_; }

  DWORD id_;
  std::thread thread_;
  bool ended_ = false;             // under KernelLock()
  DWORD exit_code_ = STILL_ACTIVE;  // under KernelLock()
  DWORD suspend_count_ = 0;        // under KernelLock()
  // Stored as a KernelObject and cast back to GateObject by ResumeThread.
  std::shared_ptr<KernelObject> start_gate;  // signalled by ResumeThread
};

class GateObject final : public KernelObject {
 public:
  bool Signaled() const override { return open; }
  bool open = false;  // under KernelLock()
};

DWORD RunBody(ThreadBody& body) {
  try {
    return body();
  } catch (const std::exception& e) {
    // The exception is reported on stderr, and the thread ends with kUncaughtExit.
    std::fprintf(stderr, "thread %u ended by exception: %s\n", GetCurrentThreadId(), e.what());
  } catch (...) {
    std::fprintf(stderr, "thread %u ended by exception\n", GetCurrentThreadId());
  }
  return kUncaughtExit;
}

void ThreadMain(std::shared_ptr<ThreadState> state, std::shared_ptr<ThreadObject> self,
                std::shared_ptr<GateObject> gate, ThreadBody body) {
  AdoptThreadState(std::move(state));
  if (gate) {
    for (;;) {
      // The waiter is rearmed before gate->open is checked, so a Kick from ResumeThread after the
      // check still ends the Block.
      Current().waiter.Rearm();
      {
        std::lock_guard lock(KernelLock());
        if (gate->open) break;
      }
      CurrentClock().Block(Current().waiter, kForever);
    }
  }
  DWORD code = RunBody(body);
  // The body and its captures are destroyed, and the thread's state released, before ended_ is
  // set, so a waiter that sees the thread ended never sees them alive.
  body = nullptr;
  ReleaseCurrentThread();
  std::lock_guard lock(KernelLock());
  self->exit_code_ = code;
  self->ended_ = true;
  self->WakeWaiters();
}
}  // namespace

HANDLE CreateThread(ThreadBody body, DWORD flags, DWORD* thread_id) {
  if (!body) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto state = NewThreadState();
  auto self = std::make_shared<ThreadObject>(state->id);
  std::shared_ptr<GateObject> gate;
  if (flags & CREATE_SUSPENDED) {
    gate = std::make_shared<GateObject>();
    // Only a suspended start sets the count to 1, and ResumeThread acts only at 1.
    self->suspend_count_ = 1;
    self->start_gate = gate;
  }
  // The handle and the running thread each hold the object; when the thread
  // holds the last reference its destructor detaches instead of joining.
  HANDLE h = InsertHandle(self);
  try {
    // thread_ is assigned under KernelLock, which ThreadMain also takes to finish, so the new
    // thread cannot complete before thread_ is set.
    std::lock_guard lock(KernelLock());
    self->thread_ = std::thread(ThreadMain, state, self, gate, std::move(body));
  } catch (const std::system_error&) {
    // Closing the handle drops the handle's reference to the object.
    CloseHandle(h);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (thread_id) *thread_id = state->id;
  return h;
}

DWORD ResumeThread(HANDLE thread) {
  auto t = LookupHandleAs<ThreadObject>(thread);
  if (!t) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<DWORD>(-1);
  }
  std::shared_ptr<ThreadState> target = FindThread(t->id_);
  std::lock_guard lock(KernelLock());
  DWORD previous = t->suspend_count_;
  // A thread not created suspended, or already resumed, has count 0 and is left alone. That call
  // returns 0.
  if (previous == 1) {
    t->suspend_count_ = 0;
    auto gate = std::static_pointer_cast<GateObject>(t->start_gate);
    gate->open = true;
    // The Kick wakes the thread where ThreadMain blocks on the gate.
    if (target) target->waiter.Kick();
  }
  return previous;
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exit_code) {
  auto t = LookupHandleAs<ThreadObject>(thread);
  if (!t || !exit_code) {
    // A null exit_code gives ERROR_INVALID_PARAMETER, and a bad handle gives ERROR_INVALID_HANDLE.
    SetLastError(t ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard lock(KernelLock());
  *exit_code = t->exit_code_;
  return TRUE;
}

DWORD GetThreadId(HANDLE thread) {
  auto t = LookupHandleAs<ThreadObject>(thread);
  // 0 for a handle that is not a thread.
  return t ? t->id_ : 0;
}

DWORD GetCurrentThreadId() { return Current().id; }

}  // namespace tvx::plat
