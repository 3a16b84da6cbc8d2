/*
 * Delivers sent messages to window procedures. Send looks up the window's procedure and owner
 * thread. For the current thread it calls CallWindow at once. For another thread, SendAcross
 * queues a shared SentMessage on the owner's sent queue, kicks its waiter, and loops until the
 * message is done or the deadline passes. ServeSentMessages is the receiving side: it runs each
 * queued message through CallWindow with the message pushed on the handling stack, where
 * ReplyMessage and InSendMessage look for it. Complete takes effect only the first time, so later
 * answers are ignored.
 */
#include "platform/send_message.h"

#include <algorithm>

#include "platform/last_error.h"
#include "platform/message_queue_internal.h"
#include "platform/window.h"
#include "platform/window_internal.h"

namespace tvx::plat {

namespace {
// Answers a send with 0 if its handler leaves by an exception, so the
// sender is not left waiting.
struct AnswerGuard {
  SentMessage& m;
  // After a normal answer or a ReplyMessage this call does nothing, because Complete returns early
  // once done is set.
  ~AnswerGuard() { m.Complete(0); }
};

bool Unqueue(ThreadState& target, const std::shared_ptr<SentMessage>& m) {
  std::lock_guard lock(target.mutex);
  auto it = std::find(target.sent.begin(), target.sent.end(), m);
  // False means the owner already took the message off its queue.
  if (it == target.sent.end()) return false;
  target.sent.erase(it);
  return true;
}

// Queues the message to the owner thread and waits for the answer.
bool SendAcross(DWORD thread_id, const MSG& msg, Duration deadline, LRESULT* result) {
  auto target = FindThread(thread_id);
  if (!target) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  auto m = std::make_shared<SentMessage>();
  m->msg = msg;
  m->sender = CurrentShared();
  {
    std::lock_guard lock(target->mutex);
    // A closed thread is refused here so a message is never left in a queue that nothing will
    // serve.
    if (target->closed) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return false;
    }
    target->sent.push_back(m);
  }
  target->waiter.Kick();
  ThreadState& me = *m->sender;
  Clock& clock = CurrentClock();
  for (;;) {
    // The waiter is rearmed before the checks below, so a Kick from Complete that arrives after
    // the checks still ends the Block.
    me.waiter.Rearm();
    // While waiting, this thread may run window procedures for messages sent to it, possibly
    // re-entering this code.
    ServeSentMessages(me);
    if (m->done.load(std::memory_order_acquire)) {
      *result = m->result;
      return true;
    }
    if (clock.Now() >= deadline) {
      // The result of Unqueue is ignored: if the owner has already taken the message, it may still
      // run.
      Unqueue(*target, m);
      SetLastError(ERROR_TIMEOUT);
      return false;
    }
    clock.Block(me.waiter, deadline);
  }
}

bool Send(HWND window, UINT message, WPARAM wparam, LPARAM lparam, Duration deadline,
          LRESULT* result) {
  WNDPROC proc;
  DWORD thread_id;
  if (!ProcAndThread(window, &proc, &thread_id)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  if (thread_id == Current().id) {
    *result = CallWindow(window, message, wparam, lparam, nullptr);
    return true;
  }
  return SendAcross(thread_id, MSG{window, message, wparam, lparam, TickCount()}, deadline, result);
}
}  // namespace

LRESULT CallWindow(HWND window, UINT message, WPARAM wparam, LPARAM lparam, SentMessage* from) {
  // This message never reaches a procedure: the window is destroyed and DestroyWindow's result is
  // returned.
  if (message == TVX_WM_DESTROYCHILD) return DestroyWindow(window);
  WNDPROC proc;
  DWORD thread_id;
  if (!ProcAndThread(window, &proc, &thread_id) || !proc) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  ThreadState& me = Current();
  // Pop removes the entry on every exit, including an exception from the procedure.
  me.handling.push_back(from);
  struct Pop {
    ThreadState& t;
    ~Pop() { t.handling.pop_back(); }
  } pop{me};
  return proc(window, message, wparam, lparam);
}

void ServeSentMessages(ThreadState& me) {
  for (;;) {
    std::shared_ptr<SentMessage> m;
    {
      std::lock_guard lock(me.mutex);
      if (me.sent.empty()) return;
      m = std::move(me.sent.front());
      me.sent.pop_front();
    }
    // The guard is declared before the call, so if CallWindow throws, its destructor answers 0.
    // Otherwise the Complete that follows wins.
    AnswerGuard guard{*m};
    m->Complete(CallWindow(m->msg.hwnd, m->msg.message, m->msg.wParam, m->msg.lParam, m.get()));
  }
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT result = 0;
  // A failed send returns 0, the same as a procedure that answered 0.
  return Send(window, message, wparam, lparam, kForever, &result) ? result : 0;
}

BOOL SendMessageTimeout(HWND window, UINT message, WPARAM wparam, LPARAM lparam, DWORD ms,
                        LRESULT* result) {
  LRESULT r = 0;
  bool ok = Send(window, message, wparam, lparam, DeadlineAfterMs(ms), &r);
  // On failure *result receives 0.
  if (result) *result = r;
  return ok;
}

BOOL ReplyMessage(LRESULT result) {
  ThreadState& me = Current();
  // A message already answered makes Complete return false, but TRUE is still returned here.
  if (me.handling.empty() || !me.handling.back()) return FALSE;
  me.handling.back()->Complete(result);
  return TRUE;
}

BOOL InSendMessage() {
  ThreadState& me = Current();
  return !me.handling.empty() && me.handling.back() != nullptr;
}

}  // namespace tvx::plat
