// Waitable objects (events, semaphores, threads) behind HANDLE values. A
// handle is an index with a generation count, so a closed handle fails with
// ERROR_INVALID_HANDLE instead of reaching a newer object.
#pragma once
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "tarvix/wintypes.h"

namespace tvx::plat {

class Waiter;
class KernelObject;

// One thread's wait on one or more objects. Lives on the waiter's stack; it
// is in the objects' lists only while the waiter is blocked.
struct WaitBlock {
  Waiter* waiter;
  std::vector<std::shared_ptr<KernelObject>> objects;
  bool wait_all;
  int satisfied = -1;  // index of the object that ended the wait
};

// Base of all waitable objects. Their state is guarded by KernelLock(), one
// lock for all of them, so a wait on several objects sees them at once.
class KernelObject : public std::enable_shared_from_this<KernelObject> {
 public:
  virtual ~KernelObject() = default;
  virtual bool Signaled() const = 0;  // under KernelLock()
  virtual void Acquire() {}           // a satisfied wait consumes the signal
  // Hands the signal to waiting threads in arrival order; call after any
  // change that may signal the object, under KernelLock().
  void WakeWaiters();

  std::vector<WaitBlock*> waiters;  // under KernelLock()
};

std::mutex& KernelLock();
// Tries to satisfy the block now; under KernelLock().
bool TrySatisfy(WaitBlock& block);

HANDLE InsertHandle(std::shared_ptr<KernelObject> object);
// The object behind a handle, or null (last error ERROR_INVALID_HANDLE).
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);
template <class T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}
BOOL CloseHandle(HANDLE handle);

// Closes its handle when it goes out of scope.
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE h) : h_(h) {}
  UniqueHandle(UniqueHandle&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  UniqueHandle& operator=(UniqueHandle&& o) noexcept {
    if (this != &o) reset(std::exchange(o.h_, nullptr));
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { reset(); }

  HANDLE get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }
  HANDLE release() { return std::exchange(h_, nullptr); }
  void reset(HANDLE h = nullptr) {
    if (h_) CloseHandle(h_);
    h_ = h;
  }

 private:
  HANDLE h_ = nullptr;
};

}  // namespace tvx::plat
