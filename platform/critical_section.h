// A re-entrant lock under the name the rest of the program gives it. Meets the
// Lockable requirements, so take it with std::lock_guard / std::unique_lock.
#pragma once
#include <mutex>

namespace tvx::plat {

class CriticalSection {
 public:
  void lock() { mutex_.lock(); }
  void unlock() { mutex_.unlock(); }
  bool try_lock() { return mutex_.try_lock(); }

 private:
  std::recursive_mutex mutex_;
};

}  // namespace tvx::plat
