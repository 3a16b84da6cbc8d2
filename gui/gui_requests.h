// Requests from model threads that need the user: message boxes and the Open
// dialog. The asking thread queues the showing of a dialog on the GUI
// thread and waits with WaitAndServe, so that messages sent to it are still
// served; the dialog answers once. After Close every waiting request and
// every later one gets its fallback answer at once (the program is ending).
// Asked from any thread; made and closed on the GUI thread.
#pragma once
#include <QEventLoop>
#include <QObject>
#include <QThread>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>

#include "gui/queued_call.h"
#include "platform/event.h"
#include "platform/handle.h"
#include "platform/wait.h"

namespace tvx::gui {

class GuiRequests {
 public:
  template <class T>
  using Reply = std::function<void(T)>;
  template <class T>
  using Show = std::function<void(Reply<T>)>;

  explicit GuiRequests(QObject* context) : context_(context) {}
  ~GuiRequests() { Close(); }
  GuiRequests(const GuiRequests&) = delete;
  GuiRequests& operator=(const GuiRequests&) = delete;

  // Runs `show` on the GUI thread and returns what its reply gave.
  template <class T>
  T Ask(Show<T> show, T fallback);
  void Close();

 private:
  struct Waiting {
    virtual ~Waiting() = default;
    virtual void Cancel() = 0;
  };
  template <class T>
  struct Pending;

  template <class T>
  T AskOnGuiThread(const Show<T>& show);

  QObject* context_;
  std::mutex mutex_;
  bool closed_ = false;                           // guarded by mutex_
  std::list<std::shared_ptr<Waiting>> waiting_;   // guarded by mutex_
};

template <class T>
struct GuiRequests::Pending : Waiting {
  explicit Pending(T fb) : fallback(std::move(fb)), event(plat::CreateEvent(true, false)) {}
  void Give(T v) {
    {
      std::lock_guard lock(mutex);
      if (answer) return;
      answer = std::move(v);
    }
    plat::SetEvent(event.get());
  }
  void Cancel() override { Give(fallback); }
  bool Answered() {
    std::lock_guard lock(mutex);
    return answer.has_value();
  }

  T fallback;
  plat::UniqueHandle event;
  std::mutex mutex;
  std::optional<T> answer;  // guarded by mutex
};

template <class T>
T GuiRequests::AskOnGuiThread(const Show<T>& show) {
  auto answer = std::make_shared<std::optional<T>>();
  auto loop = std::make_shared<QEventLoop>();
  show([answer, loop](T v) {
    if (*answer) return;
    *answer = std::move(v);
    loop->quit();
  });
  if (!*answer) loop->exec();
  return std::move(**answer);
}

template <class T>
T GuiRequests::Ask(Show<T> show, T fallback) {
  auto pending = std::make_shared<Pending<T>>(fallback);
  bool on_gui_thread = QThread::currentThread() == context_->thread();
  {
    std::lock_guard lock(mutex_);
    if (closed_) return fallback;
    if (!on_gui_thread) {
      waiting_.push_back(pending);
      QueueCall(context_, [show, pending] {
        if (!pending->Answered()) show([pending](T v) { pending->Give(std::move(v)); });
      });
    }
  }
  // A model call made on the GUI thread itself waits in a nested loop.
  if (on_gui_thread) return AskOnGuiThread(show);
  plat::WaitAndServe(pending->event.get(), INFINITE);
  {
    std::lock_guard lock(mutex_);
    waiting_.remove(pending);
  }
  std::lock_guard lock(pending->mutex);
  return *pending->answer;
}

inline void GuiRequests::Close() {
  std::list<std::shared_ptr<Waiting>> waiting;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    waiting = waiting_;
  }
  for (auto& w : waiting) w->Cancel();
}

}  // namespace tvx::gui
