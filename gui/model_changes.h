// Carries the window models' change notices to the GUI thread. The window
// listener runs on whichever thread changed a model; it only records the
// window and the kind of change, and the first record after a delivery
// queues one call on the GUI thread, which then receives everything
// recorded so far. A flood of changes (a script writing lines as fast as it
// can) thus costs the GUI one refresh per turn of its event loop.
// Made, attached, detached and destroyed on the GUI thread.
#pragma once
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

#include "platform/window_listener.h"

namespace tvx::gui {

struct ModelNotice {
  HWND window;
  unsigned changes;  // a bit per plat::WindowChange
  bool Has(plat::WindowChange c) const { return (changes & Bit(c)) != 0; }
  static unsigned Bit(plat::WindowChange c) { return 1u << unsigned(c); }
};

class ModelChanges {
 public:
  using Deliver = std::function<void(const std::vector<ModelNotice>&)>;

  // `context` lives on the GUI thread and outlives the attachment.
  ModelChanges(QObject* context, Deliver deliver);
  ~ModelChanges();
  ModelChanges(const ModelChanges&) = delete;
  ModelChanges& operator=(const ModelChanges&) = delete;

  void Attach();
  // Notices still on their way are dropped.
  void Detach();

 private:
  struct Inbox;
  std::shared_ptr<Inbox> inbox_;
};

}  // namespace tvx::gui
