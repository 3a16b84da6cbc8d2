/*
 * Provides Win32-style events as kernel objects in the handle table. Their state changes under
 * KernelLock(). Every set is followed by WakeWaiters, which hands the signal to blocked waits. An
 * auto-reset event clears itself in Acquire when a wait consumes it. ReferenceEvent and
 * SetEventObject let a holder of the object set it without a handle.
 */
#include "platform/event.h"

#include "platform/last_error.h"

namespace tvx::plat {

namespace {
class EventObject final : public KernelObject {
 public:
  EventObject(bool manual, bool set) : manual_(manual), set_(set) {}
  bool Signaled() const override { return set_; }
  void Acquire() override {
    // A consuming wait resets an auto-reset event, so only one waiter is released per set.
    if (!manual_) set_ = false;
  }
  void Set(bool on) { set_ = on; }

 private:
  const bool manual_;
  bool set_;  // under KernelLock()
};

// Looks the handle up before taking KernelLock(), then runs the change under it.
template <class F>
BOOL WithEvent(HANDLE h, F f) {
  auto e = LookupHandleAs<EventObject>(h);
  if (!e) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard lock(KernelLock());
  f(*e);
  return TRUE;
}
}  // namespace

HANDLE CreateEvent(bool manual_reset, bool initially_set) {
  return InsertHandle(std::make_shared<EventObject>(manual_reset, initially_set));
}

BOOL SetEvent(HANDLE event) {
  return WithEvent(event, [](EventObject& e) {
    e.Set(true);
    e.WakeWaiters();
  });
}

BOOL ResetEvent(HANDLE event) {
  return WithEvent(event, [](EventObject& e) { e.Set(false); });
}

BOOL PulseEvent(HANDLE event) {
  return WithEvent(event, [](EventObject& e) {
    e.Set(true);
    e.WakeWaiters();
    // Only waits that WakeWaiters could satisfy just now are released; later waits find the event
    // reset.
    e.Set(false);
  });
}

std::shared_ptr<KernelObject> ReferenceEvent(HANDLE event) {
  auto e = LookupHandleAs<EventObject>(event);
  if (!e) SetLastError(ERROR_INVALID_HANDLE);
  return e;
}

void SetEventObject(KernelObject& event) {
  auto* e = dynamic_cast<EventObject*>(&event);
  // Objects that are not events are ignored without an error.
  if (!e) return;
  std::lock_guard lock(KernelLock());
  e->Set(true);
  e->WakeWaiters();
}

}  // namespace tvx::plat
