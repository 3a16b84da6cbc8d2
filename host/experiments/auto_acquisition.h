// The driver library's automatic acquisition handler ("DtaqAutoRegister")
// as the potentiostat's range finding and single measurements use it: the
// board behind "self", the handler's slots and kinds, the point record, and
// the words for a Run the device refused.
//
// Every call here is made on the script thread, except the handler's
// operations, which the waiting window runs on the runner thread so that an
// abort or a button never races the script's own use of the acquisition.
// Run-time errors leave by longjmp: no frame here holds an object with a
// destructor across one.
#pragma once
#include <cstdint>

#include "tarvix/handler_table.h"
#include "tarvix/value.h"
#include "tarvix/wintypes.h"

namespace tvx::experiments {

// The automatic handler's table differs from the common layout.
enum : int { kAutoNew = 0, kAutoDelete = 1, kAutoRun = 2, kAutoPoint = 3, kAutoStop = 4 };

// What its New is asked to do: move a range (the device ends the run once
// the channel's word fits) or take one point.
enum : int { kAutoRangeIE = 8, kAutoRangeVch = 9, kAutoRangeIch = 10, kAutoOnePoint = 16 };

// The record of a point, as the handler forwards it.
struct AutoPointRecord {
  uint32_t point;
  uint8_t ranges[3];
  uint8_t status;
  float t, sig, im, vf, vu, ach;
  int32_t unused;
};
static_assert(sizeof(AutoPointRecord) == 36);

// The curve queue of both: four records are more than one run delivers.
constexpr uint32_t kAutoQueueSlots = 4;

// A potentiostat object's board and the operation table that drives it.
struct PstatBinding {
  const TvxAnyFn* table;
  void* board;
};

// Self's board: parameter error "Pstat" when self is no potentiostat, run
// error "Pstat LABEL not open." when this runner does not own the board.
PstatBinding OwnedPstat(Evalue* self);

// An int(board) operation of the table; -1 when the library lacks it.
int PstatQuery(const PstatBinding& p, int slot);
const char* PstatLabelText(const PstatBinding& p);

// The library's automatic handler table, or none.
const TvxAnyFn* AutoHandler(const PstatBinding& p);

// The handler's operations. Runner thread (New also script thread).
void* AutoNew(const TvxAnyFn* handler, Queue* queue, const PstatBinding& p, int kind);
// 1 when the run started; else 0 with the device's reason in *error.
int AutoRun(const TvxAnyFn* handler, void* acquisition, DWORD* error);
// Stops the run if it still goes and frees the object.
void AutoEnd(const TvxAnyFn* handler, void* acquisition);

// The device's words for why Run refused to start `kind`.
[[noreturn]] void AutoRunRefused(const PstatBinding& p, DWORD error, int kind);

}  // namespace tvx::experiments
