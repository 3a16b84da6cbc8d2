// QueueCall(context, f): runs f on the context's thread by a queued call,
// as QMetaObject::invokeMethod(context, f, Qt::QueuedConnection) does.
//
// Qt hands the call over under a lock of its own. Debian's Qt is not built
// for ThreadSanitizer, so TSan cannot see that lock, and f's captures, written
// by the posting thread and read where f runs, would look unsynchronised. In a
// TSan build the call therefore carries a mark that releases once the call is
// stored (its copy or move into Qt's slot object is the last one) and acquires
// before f runs or is destroyed: exactly the edge Qt's queue makes, and no more.
#pragma once
#include <QObject>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace tvx::gui {

namespace queued_call_detail {

#if defined(__SANITIZE_THREAD__)
struct HandOver {
  HandOver() = default;
  HandOver(const HandOver&) { __tsan_release(this); }
  HandOver(HandOver&&) noexcept { __tsan_release(this); }
  HandOver& operator=(const HandOver&) = delete;
  ~HandOver() { Take(); }
  void Take() { __tsan_acquire(this); }
};
#else
struct HandOver {
  void Take() {}
};
#endif

template <class F>
struct Call {
  F f;
  HandOver hand_over;  // last, so that it is copied or moved after f
  void operator()() {
    hand_over.Take();
    f();
  }
};

}  // namespace queued_call_detail

template <class F>
bool QueueCall(QObject* context, F f) {
  return QMetaObject::invokeMethod(context, queued_call_detail::Call<F>{std::move(f), {}}, Qt::QueuedConnection);
}

}  // namespace tvx::gui
