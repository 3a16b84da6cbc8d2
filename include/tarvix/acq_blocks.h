/* The acquisition control blocks the handlers share with the drivers'
 * sampling routines, bound with PstatSetAcqCtrl (a locked block; the
 * routines reach it by its system address). The handler fills a block
 * while the timer is paused; during a run only the routine writes the
 * fields marked so. */
#ifndef TARVIX_ACQ_BLOCKS_H
#define TARVIX_ACQ_BLOCKS_H

#include <stdint.h>

#include "tarvix/devctl.h"

#ifdef __cplusplus
extern "C" {
#endif

#define TVX_EIS_POINTS 128

/* One point of the excitation table: the scan DAC goes linearly from
 * start by slope over the point's samples. */
typedef struct TvxEisPoint {
  int16_t start, slope;
} TvxEisPoint;

/* Modes 11 (table excitation) and 12 (the board's own sine): each point
 * averages `samples` conversions. */
typedef struct TvxEisBlock {
  uint32_t samples;    /* per point; 0 is taken as 1 */
  uint32_t count;      /* routine: samples of the point so far */
  uint32_t settle;     /* routine counts it down: samples not yet settled */
  uint32_t flags;      /* routine: the point's sample flags, ORed */
  int64_t sum_i, sum_v; /* routine: the point's converter words */
  uint32_t position;   /* routine (mode 11): the table point in use */
  uint32_t points;     /* mode 11: table points in use, 1..TVX_EIS_POINTS */
  uint32_t queue_full; /* routine (mode 12): the last point found the queue full */
  uint32_t reserved;
  TvxEisPoint table[TVX_EIS_POINTS];
} TvxEisBlock;

TVX_STATIC_ASSERT(sizeof(TvxEisBlock) % 8 == 0, "acquisition block layout");

/* Mode 22: the waveform put out one code a tick, from `index` on, wrapping
 * at `length`. The codes follow the header. */
typedef struct TvxWaveBlock {
  uint32_t length;  /* codes; a block of 0 codes puts out nothing */
  uint32_t index;   /* routine: the next code */
} TvxWaveBlock;

static inline int16_t* TvxWaveCodes(TvxWaveBlock* w) { return (int16_t*)(w + 1); }

#ifdef __cplusplus
}
#endif

#endif
