#include "pstat/handlers/acquisition.h"

#include "pstat/handlers/board_window.h"
#include "pstat/operations.h"
#include "pstat/signal_ops.h"
#include "tarvix/devices.h"
#include "tarvix/locked_memory.h"
#include "tarvix/winapi.h"

namespace tvx::pstat {

namespace {

int Fail(DWORD code) {
  SetLastError(code);
  return 0;
}

// A board whose mode was never set reads -1: it runs nothing.
bool Busy(Pstat* p) { return PstatAcqMode(p) > 0; }

// Undoes what a Run that cannot start has set, without the end
// notification: the run never began. The failure's code stays the last
// error, so that the caller can tell why.
int RollBack(Acquisition& a, DWORD code) {
  Pstat* p = a.board;
  if (a.running.exchange(false, std::memory_order_acq_rel)) {
    PstatTimerPause(p);
    if (PstatGetOutputQueue(p) == a.device) PstatSetOutputQueue(p, nullptr);
    PstatSetAcqMode(p, 0);
    ReleaseWindow(a);
  }
  return Fail(code);
}

// What a stopped run left in the device-side queue goes before the window
// is taken: the run's marker drains the queue. Nobody writes it now: the
// drivers have no queue bound and the window serves no other run of it.
void EmptyDeviceQueue(Acquisition& a) {
  Queue* q = a.device;
  __atomic_store_n(&q->read_index, __atomic_load_n(&q->write_index, __ATOMIC_ACQUIRE), __ATOMIC_RELEASE);
  __atomic_store_n(&q->notified, 0, __ATOMIC_RELEASE);
}

bool ControlModeAccepted(const Acquisition& a, int mode) {
  return mode >= 0 && mode < 32 && (a.traits.control_modes >> mode & 1u) != 0;
}

// Signal kinds: the first point is on the DACs, the second pending for the
// first tick. The others run the timer at the kind's period.
bool PrepareSampling(Acquisition& a) {
  Pstat* p = a.board;
  if (!a.traits.prepares_signal) {
    a.period = PstatSetTimer(p, a.traits.fixed_period);
    return true;
  }
  if (PstatInitSignal(p) != 1) return false;
  a.period = PstatTimer(p);
  PstatNewPoint(p);
  return true;
}

}  // namespace

Acquisition* NewAcquisitionOf(ConstructFn construct, size_t size, const KindTraits& traits, Queue* curve,
                              Pstat* board, const TvxAnyFn* table, int mode) {
  // A curve slot smaller than the kind's record would be overrun.
  if (!board || !curve || curve->record_size < traits.record_size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (Busy(board)) {
    SetLastError(TVX_DEVERR_ACQ_MODE);
    return nullptr;
  }
  if (!board->acq_window) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  void* memory = SystemAllocLocked(size);
  if (!memory) return nullptr;
  Acquisition* a = construct(memory, board, table, curve, mode);
  a->device = QueueNew(traits.record_size, traits.queue_capacity, board->acq_window, kQueueMessage);
  if (!a->device) {
    a->~Acquisition();
    SystemFreeLocked(memory);
    SetLastError(TVX_DEVERR_QUEUE);
    return nullptr;
  }
  return a;
}

// Once stopped, the acquisition thread may still be finishing the drain
// that stopped it: it is waited for before the queue goes.
void DeleteAcquisition(Acquisition* a) {
  if (!a) return;
  StopAcquisition(a);
  SyncWithWindow(*a);
  QueueDelete(a->device);
  a->~Acquisition();
  SystemFreeLocked(a);
}

// Every check that changes nothing comes first; from the mode on, a
// failure rolls back.
int RunAcquisition(Acquisition* a, int autorun) {
  if (!a) return Fail(ERROR_INVALID_PARAMETER);
  Pstat* p = a->board;
  // The drain that ended the last run may still be dropping its leftovers.
  SyncWithWindow(*a);
  if (a->running.load(std::memory_order_acquire) || Busy(p)) return Fail(TVX_DEVERR_ACQ_MODE);
  if (!PstatTestIsMine(p)) return Fail(ERROR_ACCESS_DENIED);
  if (!ControlModeAccepted(*a, PstatCtrlMode(p))) return Fail(TVX_DEVERR_CTRL_MODE);
  a->running.store(true, std::memory_order_release);
  if (PstatSetAcqMode(p, a->mode) != a->mode) return RollBack(*a, GetLastError());
  a->Arm();
  EmptyDeviceQueue(*a);
  if (!TakeWindow(*a)) return RollBack(*a, GetLastError());
  if (PstatSetOutputQueue(p, a->device) != 1) return RollBack(*a, TVX_DEVERR_QUEUE);
  if (!PrepareSampling(*a)) return RollBack(*a, GetLastError());
  if (autorun) PstatTimerContinue(p);
  return 1;
}

// Stop runs where the drain runs; from another thread it is sent there.
// With the board's thread gone there is nobody to race with.
void StopAcquisition(Acquisition* a) {
  if (!a || !a->running.load(std::memory_order_acquire)) return;
  HWND window = a->board->acq_window;
  if (OnAcquisitionThread(*a) || !window || !IsWindow(window)) {
    StopHere(*a);
    return;
  }
  SendMessage(window, kStopMessage, 0, 0);
  if (a->running.load(std::memory_order_acquire) && !IsWindow(window)) StopHere(*a);
}

// The timer, the signal and the strobe are the board's: an object whose run
// is over leaves them to whoever runs next.
void PauseAcquisition(Acquisition* a) {
  if (a && a->running.load(std::memory_order_acquire)) PstatTimerPause(a->board);
}

void ResumeAcquisition(Acquisition* a) {
  if (a && a->running.load(std::memory_order_acquire)) PstatTimerContinue(a->board);
}

void SkipAcquisition(Acquisition* a) {
  if (a && a->running.load(std::memory_order_acquire) && a->board->acq_window)
    SendMessage(a->board->acq_window, kCommandMessage, kCommandSkip, 0);
}

void PointAcquisition(Acquisition* a) {
  if (a && a->running.load(std::memory_order_acquire)) PstatManualPoint(a->board);
}

}  // namespace tvx::pstat
