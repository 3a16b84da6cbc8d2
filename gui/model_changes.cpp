#include "gui/model_changes.h"

#include <mutex>
#include <unordered_map>

#include "gui/queued_call.h"

namespace tvx::gui {

// Shared with the listener, which may still run after Detach returned.
struct ModelChanges::Inbox {
  std::mutex mutex;
  QObject* context = nullptr;  // guarded by mutex; null once detached
  std::vector<HWND> order;     // guarded by mutex: windows in order of first notice
  std::unordered_map<HWND, unsigned> changes;  // guarded by mutex
  bool queued = false;         // guarded by mutex: a delivery is on its way
  Deliver deliver;             // GUI thread only

  void Record(const std::shared_ptr<Inbox>& self, HWND window, plat::WindowChange change) {
    std::lock_guard lock(mutex);
    if (!context) return;
    auto [it, fresh] = changes.try_emplace(window, 0u);
    if (fresh) order.push_back(window);
    it->second |= ModelNotice::Bit(change);
    if (queued) return;
    queued = true;
    // Posting under the lock: Detach takes it before the context can go.
    QueueCall(context, [self] { self->Drain(); });
  }

  void Drain() {
    std::vector<ModelNotice> notices;
    {
      std::lock_guard lock(mutex);
      queued = false;
      if (!context) return;
      notices.reserve(order.size());
      for (HWND w : order) notices.push_back(ModelNotice{w, changes[w]});
      order.clear();
      changes.clear();
    }
    if (deliver) deliver(notices);
  }
};

ModelChanges::ModelChanges(QObject* context, Deliver deliver) : inbox_(std::make_shared<Inbox>()) {
  inbox_->context = context;
  inbox_->deliver = std::move(deliver);
}

ModelChanges::~ModelChanges() { Detach(); }

void ModelChanges::Attach() {
  std::weak_ptr<Inbox> weak = inbox_;
  plat::SetWindowListener([weak](HWND w, plat::WindowChange c) {
    if (auto inbox = weak.lock()) inbox->Record(inbox, w, c);
  });
}

void ModelChanges::Detach() {
  plat::SetWindowListener(nullptr);
  std::lock_guard lock(inbox_->mutex);
  inbox_->context = nullptr;
}

}  // namespace tvx::gui
