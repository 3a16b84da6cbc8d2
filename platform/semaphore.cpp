/*
 * Implements semaphores as kernel objects that are signalled while their count is above zero. A
 * satisfied wait calls Acquire to take one count. ReleaseSemaphore adds counts under KernelLock
 * and then wakes the waiters.
 */
#include "platform/semaphore.h"

#include "platform/last_error.h"

namespace tvx::plat {

namespace {
class SemaphoreObject final : public KernelObject {
 public:
  SemaphoreObject(long count, long maximum) : count_(count), maximum_(maximum) {}
  bool Signaled() const override { return count_ > 0; }
  void Acquire() override { --count_; }

  bool Release(long n, long* previous) {
    // The test compares n with the room left instead of adding, so count_ + n is never computed
    // past the maximum. With maximum 5 and count 3, n may be 1 or 2, and n = 3 fails with nothing
    // changed.
    if (n < 1 || n > maximum_ - count_) return false;
    if (previous) *previous = count_;
    count_ += n;
    return true;
  }

 private:
  long count_;  // under KernelLock()
  const long maximum_;
};
}  // namespace

HANDLE CreateSemaphore(long initial_count, long maximum_count) {
  // For example, initial 0 with maximum 1 is valid, while initial 2 with maximum 1 is refused.
  if (maximum_count < 1 || initial_count < 0 || initial_count > maximum_count) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return InsertHandle(std::make_shared<SemaphoreObject>(initial_count, maximum_count));
}

BOOL ReleaseSemaphore(HANDLE semaphore, long release_count, long* previous_count) {
  auto s = LookupHandleAs<SemaphoreObject>(semaphore);
  if (!s) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The count changes and waiters wake under the same lock that guards count_.
  std::lock_guard lock(KernelLock());
  if (!s->Release(release_count, previous_count)) {
    SetLastError(ERROR_TOO_MANY_POSTS);
    return FALSE;
  }
  s->WakeWaiters();
  return TRUE;
}

}  // namespace tvx::plat
