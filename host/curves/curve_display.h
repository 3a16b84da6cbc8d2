// What a curve window shows, published for whoever shows it (the Qt widget,
// a picture saved headless, a test): the display list of the last full
// paint with everything drawn since appended. The curve window's thread
// publishes; any thread reads. A full paint starts the list afresh, so it
// holds one paint's worth of drawing, never the history of all paints.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/recording_dc.h"
#include "tarvix/wintypes.h"

namespace tvx::curves {

class CurveDisplay {
 public:
  // Told each publication: a whole list (`restart`) that replaces what is
  // shown, or what continues it. Called on the curve window's thread with
  // no lock held; it must not wait for that thread.
  using Listener = std::function<void(const plat::DisplayList& drawn, bool restart)>;

  // `drawn` is what the window's DC recorded since the last publication;
  // `restart` when it began with a full paint (it replaces the list).
  void Publish(plat::DisplayList drawn, bool restart);
  // A copy of the current list, and its version (it grows by one with each
  // publication).
  plat::DisplayList Snapshot(uint64_t* version = nullptr) const;
  uint64_t version() const;
  // The next publication reaches the new listener as the whole list, so
  // that it misses nothing drawn before.
  void SetListener(Listener listener);

 private:
  mutable std::mutex mutex_;
  plat::DisplayList list_;
  uint64_t version_ = 0;
  Listener listener_;
  bool resend_ = false;  // the listener has not had the whole list yet
};

// The display of a live curve window, by its handle; none for any other
// window. Holding it keeps it readable after the window has gone.
std::shared_ptr<CurveDisplay> FindCurveDisplay(HWND curve_window);
void RegisterCurveDisplay(HWND curve_window, std::shared_ptr<CurveDisplay> display);
void ForgetCurveDisplay(HWND curve_window);

// Any thread: a front end follows a curve window. The listener gets the
// whole list at the window's next paint, which is asked for here, and every
// publication after it. False when the window is not a live curve window.
bool WatchCurve(HWND curve_window, CurveDisplay::Listener listener);

// A curve window as it closes (the end of its script, its deletion, its
// runner window going), drawn whole once more then, shown or not: what a
// front end keeps as a picture.
struct ClosedCurve {
  HWND window;
  std::string script_path;  // of the runner that made the curve
  std::string tag;
  plat::DisplayList list;
};
// Called on the closing window's thread (a runner thread) with no lock
// held; the window waits for it, so it may write files, but it must not wait
// for another thread. Empty: none, and closing draws nothing more.
using CurveClosingListener = std::function<void(const ClosedCurve& curve)>;
void SetCurveClosingListener(CurveClosingListener listener);
CurveClosingListener CurrentCurveClosingListener();

}  // namespace tvx::curves
