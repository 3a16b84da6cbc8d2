/* What an experiment curve sees of a driver library's acquisition
 * handlers: the slots of a handler table and the operations in them, and
 * the few PstatTable slots that a curve calls.
 *
 * A curve reaches a handler table through the PstatTable's
 * PstatDtaqRegister slot with the kind's export name ("DtaqIVTRegister").
 * Slots 0-7 are common to the kinds (Auto's table differs: New, Delete,
 * Run, Point, Stop, then a null entry); each operation takes the
 * acquisition object first, New excepted. Reals are 64-bit, as in the
 * PstatTable; the handlers compare them as 32-bit values. */
#ifndef TARVIX_HANDLER_TABLE_H
#define TARVIX_HANDLER_TABLE_H

#include <stdint.h>

#include "tarvix/native.h"
#include "tarvix/queue.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef void* (*DtaqNewFn)(Queue* curve_queue, void* board, const TvxAnyFn* pstat_table, int kind);
typedef void (*DtaqOpFn)(void* acquisition); /* Delete, Stop, Pause, Resume, Skip, Point */
typedef int (*DtaqRunFn)(void* acquisition, int autorun);
typedef int (*DtaqLimitFn)(void* acquisition, double value, int enable);
typedef int (*DtaqDelayFn)(void* acquisition, int32_t count);

enum {
  DTAQ_SLOT_NEW = 0,
  DTAQ_SLOT_DELETE = 1,
  DTAQ_SLOT_RUN = 2,
  DTAQ_SLOT_STOP = 3,
  DTAQ_SLOT_PAUSE = 4,
  DTAQ_SLOT_RESUME = 5,
  DTAQ_SLOT_SKIP = 6,
  DTAQ_SLOT_POINT = 7,
  DTAQ_COMMON_SLOTS = 8
};

/* IVT: thresholds, stop-at values and their delays, six each in the order
 * IMin, IMax, VMin, VMax, AMin, AMax. */
enum {
  DTAQ_IVT_THRESHOLDS = 8,
  DTAQ_IVT_STOP_ATS = 14,
  DTAQ_IVT_DELAYS = 20,
  DTAQ_IVT_SLOTS = 26
};
/* The kind code an IVT handler's New accepts. */
#define DTAQ_KIND_IVT 6

/* PstatTable slots a curve calls, and their operations; the board is the
 * potentiostat object's data. */
enum {
  PSTAT_SLOT_LABEL = 6,
  PSTAT_SLOT_TEST_IS_MINE = 9,
  PSTAT_SLOT_CTRL_MODE = 16,
  PSTAT_SLOT_ICH_RANGE = 34,
  PSTAT_SLOT_VCH_RANGE = 50,
  PSTAT_SLOT_IE_RANGE = 70,
  PSTAT_SLOT_POS_FEED_ENABLE = 92,
  PSTAT_SLOT_MANUAL_POINT = 116,
  PSTAT_SLOT_OVER_STR = 126,
  PSTAT_SLOT_OVER_CHK = 127,
  PSTAT_SLOT_DTAQ_REGISTER = 150
};
typedef const char* (*PstatLabelFn)(void* board);
typedef int (*PstatCtrlModeFn)(void* board); /* also TestIsMine, the three ranges, PosFeedEnable */
typedef void (*PstatManualPointFn)(void* board);
typedef const char* (*PstatOverStrFn)(void* board, unsigned status);
typedef int (*PstatOverChkFn)(void* board, uint32_t status, int which);
typedef void* (*PstatDtaqRegisterFn)(void* board, const char* name);

#ifdef __cplusplus
}
#endif

#endif
