#include "pstat/handlers/board_window.h"

#include "pstat/operations.h"
#include "pstat/signal_ops.h"
#include "tarvix/devices.h"
#include "tarvix/winapi.h"

namespace tvx::pstat {

namespace {

// Posted by Run after it took the window: the queue messages before it
// are a stopped run's.
constexpr UINT kMarkerMessage = WM_USER + 0x140;

LRESULT HandlerWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

Acquisition* Holder(HWND window) { return reinterpret_cast<Acquisition*>(GetWindowLongPtr(window, GWLP_USERDATA)); }

bool HeldByHandler(HWND window) {
  return reinterpret_cast<WNDPROC>(GetWindowLongPtr(window, GWLP_WNDPROC)) == &HandlerWindowProc;
}

// A kind without a signal has no segment to move on to.
void Advance(Acquisition& a) {
  if (!a.traits.prepares_signal || !PstatAdvanceSignal(a.board)) StopHere(a);
}

// Records that arrive once the run is over are dropped: none reaches the
// curve after its end notification. A full curve queue loses the point.
void Drain(Acquisition& a) {
  while (auto* record = static_cast<const uint8_t*>(QueueStartDeque(a.device))) {
    int code = 0;
    if (a.running.load(std::memory_order_acquire)) {
      if (auto* slot = static_cast<uint8_t*>(QueueStartEnque(a.curve))) {
        code = a.Forward(record, slot);
        QueueEndEnque(a.curve);
      }
    }
    QueueEndDeque(a.device);
    if (code != 0) Advance(a);
  }
}

void OnQueue(Acquisition& a, WPARAM status, LPARAM queue) {
  if (!a.window.listening.load(std::memory_order_acquire) || queue != reinterpret_cast<LPARAM>(a.device)) return;
  switch (status) {
    case QUEUE_STATUS_DATA: Drain(a); break;
    case QUEUE_STATUS_LAST:
      Drain(a);
      StopHere(a);
      break;
    case QUEUE_STATUS_END: StopHere(a); break;
    default: break;
  }
}

LRESULT HandlerWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Acquisition* a = Holder(window);
  if (!a) return DefWindowProc(window, message, wparam, lparam);
  switch (message) {
    case kMarkerMessage:
      if (wparam == a->window.generation.load() && a->running.load(std::memory_order_acquire)) {
        a->window.listening.store(true, std::memory_order_release);
        Drain(*a);
      }
      return 0;
    case kQueueMessage: OnQueue(*a, wparam, lparam); return 0;
    case kCommandMessage:
      if (wparam == kCommandSkip) Advance(*a);
      if (wparam == kCommandPoint) PstatManualPoint(a->board);
      return 0;
    case kStopMessage: StopHere(*a); return 0;
    case WM_CLOSE:
      StopHere(*a);
      DestroyWindow(window);
      return 0;
    default: return CallWindowProc(a->window.replaced_proc, window, message, wparam, lparam);
  }
}

}  // namespace

bool TakeWindow(Acquisition& a) {
  HWND window = a.board->acq_window;
  if (!window || !IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  if (HeldByHandler(window)) {
    SetLastError(TVX_DEVERR_ACQ_MODE);
    return false;
  }
  a.window.listening.store(false);
  uint32_t generation = a.window.generation.fetch_add(1) + 1;
  // The procedure is known before the window can call it, as every
  // message it does not serve goes on to the one it replaced.
  a.window.replaced_proc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(window, GWLP_WNDPROC));
  a.window.replaced_data = SetWindowLongPtr(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&a));
  SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HandlerWindowProc));
  a.window.handle = window;
  if (!PostMessage(window, kMarkerMessage, generation, 0)) {
    DWORD error = GetLastError();
    ReleaseWindow(a);
    SetLastError(error);
    return false;
  }
  return true;
}

void ReleaseWindow(Acquisition& a) {
  HWND window = a.window.handle;
  if (!window) return;
  a.window.handle = 0;
  a.window.listening.store(false);
  if (!HeldByHandler(window) || Holder(window) != &a) return;
  SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(a.window.replaced_proc));
  SetWindowLongPtr(window, GWLP_USERDATA, a.window.replaced_data);
}

// Plain waits serve no sent message: a sent one is served only between two
// messages, never inside a drain.
void SyncWithWindow(const Acquisition& a) {
  HWND window = a.board->acq_window;
  if (window && !OnAcquisitionThread(a) && IsWindow(window)) SendMessage(window, WM_NULL, 0, 0);
}

bool OnAcquisitionThread(const Acquisition& a) { return GetCurrentThreadId() == a.board->acq_thread_id; }

// Unbinding ends the forwarding thread: no message of this run follows.
void StopHere(Acquisition& a) {
  if (!a.running.exchange(false, std::memory_order_acq_rel)) return;
  PstatTimerPause(a.board);
  PstatSetOutputQueue(a.board, nullptr);
  PstatSetAcqMode(a.board, 0);
  // The window goes back before the end is told: whoever hears of the end
  // finds the board wholly released.
  ReleaseWindow(a);
  QueueStatus(a.curve, QUEUE_STATUS_END);
}

}  // namespace tvx::pstat
