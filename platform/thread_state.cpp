#include "platform/thread_state.h"

#include <unordered_map>

#include "platform/window_internal.h"

namespace tvx::plat {

namespace {
// Never destroyed: threads that end after main() has returned still leave it.
struct Registry {
  std::mutex mutex;
  std::unordered_map<DWORD, std::shared_ptr<ThreadState>> states;  // guarded by mutex
};
Registry& TheRegistry() {
  static auto* registry = new Registry;
  return *registry;
}
std::atomic<DWORD> g_next_id{1};

// Unregisters the thread's state when the thread ends.
struct Holder {
  std::shared_ptr<ThreadState> state;
  ~Holder() {
    if (state) ReleaseCurrentThread();
  }
};
thread_local Holder t_holder;

void Register(const std::shared_ptr<ThreadState>& s) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.states[s->id] = s;
}
}  // namespace

bool SentMessage::Complete(LRESULT value) {
  if (done.load(std::memory_order_acquire)) return false;
  result = value;
  done.store(true, std::memory_order_release);
  if (sender) sender->waiter.Kick();
  return true;
}

std::shared_ptr<ThreadState> NewThreadState() {
  auto s = std::make_shared<ThreadState>(g_next_id.fetch_add(1));
  Register(s);
  return s;
}

void AdoptThreadState(std::shared_ptr<ThreadState> state) { t_holder.state = std::move(state); }

std::shared_ptr<ThreadState> CurrentShared() {
  if (!t_holder.state) t_holder.state = NewThreadState();
  return t_holder.state;
}

ThreadState& Current() {
  if (!t_holder.state) t_holder.state = NewThreadState();
  return *t_holder.state;
}

std::shared_ptr<ThreadState> FindThread(DWORD thread_id) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  auto it = r.states.find(thread_id);
  return it == r.states.end() ? nullptr : it->second;
}

void ReleaseCurrentThread() {
  std::shared_ptr<ThreadState> s = t_holder.state;
  if (!s) return;
  EndThreadWindows(s->id);  // while the thread can still run their procedures
  t_holder.state.reset();
  std::deque<std::shared_ptr<SentMessage>> pending;
  {
    std::lock_guard lock(s->mutex);
    s->closed = true;
    pending.swap(s->sent);
    s->posted.clear();
    s->timers.clear();
  }
  DropThreadWindows(s->id);  // any created meanwhile
  // A sender must not wait for a thread that is gone.
  for (auto& m : pending) m->Complete(0);
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.states.erase(s->id);
}

}  // namespace tvx::plat
