// The acquisition object every handler kind builds on: the device-side
// queue the drivers' sampling routine fills, the curve queue it forwards
// to, the board's message window it takes over while running, and the
// common operations of the handler table.
//
// Threads: New, Run, Delete and the setters come from the owner runner's
// thread; the drain and every Stop run on the board's acquisition thread
// (a Stop asked from elsewhere is sent there), so the drain never sees the
// object change under it. `running` is read by both.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

#include "pstat/pstat_record.h"
#include "tarvix/native.h"
#include "tarvix/queue.h"
#include "tarvix/wintypes.h"

namespace tvx::pstat {

// What a kind fixes: its records, the control modes its Run accepts (bit m
// for mode m) and how it sets the timer.
struct KindTraits {
  uint32_t record_size;
  uint32_t queue_capacity;
  uint32_t control_modes;
  bool prepares_signal;  // else the timer runs at fixed_period and no signal is stepped
  double fixed_period;
};

inline constexpr uint32_t kAnyControlMode = 0xFu;

// The board window while a run holds it: what it replaced, and which
// queue messages are the run's (board_window.cpp).
struct WindowHold {
  HWND handle = 0;
  WNDPROC replaced_proc = nullptr;
  LONG_PTR replaced_data = 0;
  // Each Run posts a marker with a new number; queue messages before it
  // belong to a stopped run and still wait in the window's message queue.
  std::atomic<uint32_t> generation{0};
  std::atomic<bool> listening{false};
};

class Acquisition {
 public:
  Acquisition(const KindTraits& traits, Pstat* board, const TvxAnyFn* table, Queue* curve, int mode)
      : traits(traits), board(board), table(table), curve(curve), mode(mode) {}
  virtual ~Acquisition() = default;
  Acquisition(const Acquisition&) = delete;
  Acquisition& operator=(const Acquisition&) = delete;

  // At Run, before the first record: the kind arms its conditions.
  virtual void Arm() {}
  // One record into a curve slot; the stop code it got (0: none).
  virtual int Forward(const uint8_t* record, uint8_t* slot) = 0;

  const KindTraits& traits;
  Pstat* const board;
  const TvxAnyFn* const table;  // kept for the kinds that call through it
  Queue* const curve;
  const int mode;
  Queue* device = nullptr;  // from New to Delete
  double period = 0;        // the run's sample period
  std::atomic<bool> running{false};
  WindowHold window;
};

// The common operations (slots 1-7). A null object is a no-op (Run: 0).
void DeleteAcquisition(Acquisition* a);
int RunAcquisition(Acquisition* a, int autorun);
void StopAcquisition(Acquisition* a);
void PauseAcquisition(Acquisition* a);
void ResumeAcquisition(Acquisition* a);
void SkipAcquisition(Acquisition* a);
void PointAcquisition(Acquisition* a);

using ConstructFn = Acquisition* (*)(void* memory, Pstat* board, const TvxAnyFn* table, Queue* curve, int mode);

// Allocates the object in locked memory and its device-side queue; none,
// with the last error set, when an argument is missing, the board runs an
// acquisition already or memory is short.
Acquisition* NewAcquisitionOf(ConstructFn construct, size_t size, const KindTraits& traits, Queue* curve,
                              Pstat* board, const TvxAnyFn* table, int mode);

template <class T>
Acquisition* NewAcquisition(Queue* curve, Pstat* board, const TvxAnyFn* table, int mode) {
  ConstructFn construct = [](void* memory, Pstat* b, const TvxAnyFn* t, Queue* c, int m) -> Acquisition* {
    return new (memory) T(b, t, c, m);
  };
  return NewAcquisitionOf(construct, sizeof(T), T::kTraits, curve, board, table, mode);
}

}  // namespace tvx::pstat
