// A process-wide hook that a front end or a test installs (a message box,
// a dialog). Callers take a copy and call it outside the lock, since a
// handler may wait for the user.
#pragma once
#include <mutex>
#include <utility>

namespace tvx::plat {

template <class Handler>
class HandlerSlot {
 public:
  void Set(Handler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
  }
  Handler Get() const {
    std::lock_guard lock(mutex_);
    return handler_;
  }

 private:
  mutable std::mutex mutex_;
  Handler handler_;  // guarded by mutex_
};

}  // namespace tvx::plat
