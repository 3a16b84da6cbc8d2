// What an experiment curve sees of an acquisition handler: a table of
// operation addresses, reached through PstatDtaqRegister with the kind's
// export name. Slots 0-7 are common to the kinds (Auto's table differs:
// New, Delete, Run, Point, Stop, then a null entry); each operation takes
// the acquisition object first, New excepted. Reals are 64-bit, as in the
// PstatTable; the handlers compare them as 32-bit values.
#pragma once
#include <cstdint>

#include "tarvix/native.h"
#include "tarvix/queue.h"

extern "C" {

typedef void* (*DtaqNewFn)(Queue* curve_queue, void* board, const TvxAnyFn* pstat_table, int kind);
typedef void (*DtaqOpFn)(void* acquisition);  // Delete, Stop, Pause, Resume, Skip, Point
typedef int (*DtaqRunFn)(void* acquisition, int autorun);
typedef int (*DtaqLimitFn)(void* acquisition, double value, int enable);
typedef int (*DtaqDelayFn)(void* acquisition, int32_t count);

// The handler tables, one export per kind.
void* DtaqIVTRegister(void** table);
void* DtaqAutoRegister(void** table);

}  // extern "C"

namespace tvx::pstat {

enum DtaqSlot : int {
  kDtaqNew = 0,
  kDtaqDelete = 1,
  kDtaqRun = 2,
  kDtaqStop = 3,
  kDtaqPause = 4,
  kDtaqResume = 5,
  kDtaqSkip = 6,
  kDtaqPoint = 7,
  kDtaqCommonSlots = 8,
};

enum AutoSlot : int { kAutoNew = 0, kAutoDelete = 1, kAutoRun = 2, kAutoPoint = 3, kAutoStop = 4, kAutoSlots = 6 };

// IVT: thresholds, stop-at values and their delays, each in the order
// IMin, IMax, VMin, VMax, AMin, AMax.
inline constexpr int kIvtThresholds = 8;
inline constexpr int kIvtStopAts = 14;
inline constexpr int kIvtDelays = 20;
inline constexpr int kIvtSlots = 26;

}  // namespace tvx::pstat
