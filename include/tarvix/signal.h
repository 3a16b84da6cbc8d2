/* Signal records and their stepping: the waveform an acquisition applies to
 * the cell, one output value per sample. The driver library builds and
 * checks a record; stepping lives here, once, so that the library (first
 * points, skips) and the drivers' interrupt routines produce the same points.
 *
 * The record is one locked block (SystemAllocLocked, zero-filled): the
 * drivers reach it through its system address. Outside an acquisition only
 * the owning runner changes it; during one, only the interrupt path and the
 * board's acquisition thread step it, under the board's shared lock.
 *
 * Levels are volts at the control input (current signals are converted at
 * initialisation) and relative to the bias, so the scan DAC carries only the
 * variable part. Stepping is float32 arithmetic: the end of a sweep segment
 * is decided on the same float values the DAC is given. */
#ifndef TARVIX_SIGNAL_H
#define TARVIX_SIGNAL_H

#include <stdint.h>

#include "tarvix/devctl.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Types, numbered as the drivers' routine ids (the signal-table order). */
enum {
  TVX_SIG_CAL = 1,
  TVX_SIG_CONST = 2,
  TVX_SIG_DSTEP = 3,
  TVX_SIG_MSTEP = 4,
  TVX_SIG_RAMP = 5,
  TVX_SIG_RUPDN = 6,
  TVX_SIG_STEP = 7,
  TVX_SIG_UPDN = 8,
  TVX_SIG_PV = 9
};

/* Kinds: what the signal controls. */
enum { TVX_SIG_CURRENT = 0, TVX_SIG_POTENTIAL = 1, TVX_SIG_ANY = 4 };

/* The most values a constructor takes (PV). */
#define TVX_SIG_MAX_PARAMS 15

/* CONST and CAL. */
typedef struct TvxSigLevel {
  float scan; /* what is put out: 0 for CONST unless its bias was clamped */
} TvxSigLevel;

/* STEP (two segments) and DSTEP (three). */
typedef struct TvxSigSteps {
  float level[3];
  uint32_t count[3];
  int32_t segments;
  int32_t seg;
  uint32_t left;  /* points still to give in seg */
  int32_t skips;  /* advances asked for since the reset */
} TvxSigSteps;

typedef struct TvxSigMStep {
  float initial, step;
  int32_t steps;
  uint32_t initial_count, step_count;
  uint64_t total;
  uint64_t boundary; /* the counter at which the next step is taken */
  int32_t seg;
} TvxSigMStep;

typedef struct TvxSigRamp {
  float initial, final_, step;
} TvxSigRamp;

/* UPDN (two segments, one pass) and RUPDN (three, with holds and cycles).
 * Segment k runs from level[k] to level[k + 1]; a repeated RUPDN cycle
 * reuses segment 0 for level[2] -> level[1]. */
typedef struct TvxSigSweep {
  float level[4];
  float step[3];
  float window[3]; /* half of each segment's step, as built */
  float first_step[3];
  int32_t enabled[3];
  int32_t first_enabled[3];
  int32_t hold_count[3];
  int32_t hold[3];
  int32_t holding[3];
  int32_t segments;
  int32_t cycles;
  int32_t seg;
  int32_t cycle;
} TvxSigSweep;

/* Pulse train: four phases per cycle, stepped at interrupt time every
 * timer tick (the timer runs at the timer resolution). */
typedef struct TvxSigPulse {
  float vinit, vstep, pulse; /* pulse: signed as the train uses it */
  float offset[4];
  int32_t ticks[4];
  int32_t start_phase;
  int32_t phase;
  int32_t ticks_left;
  int32_t max_cycles;
  int32_t vramp;
  int32_t cycle;
  float base;
  int32_t dk_enabled, dk_polarity;
  int32_t dk_duration, dk_counter;
} TvxSigPulse;

typedef struct TvxSignal {
  uint32_t type;  /* TVX_SIG_CAL ... TVX_SIG_PV */
  int32_t kind;   /* TVX_SIG_CURRENT, TVX_SIG_POTENTIAL or TVX_SIG_ANY */
  int32_t ie_range;
  int32_t scan_range;
  float value;    /* the present output, relative to the bias */
  float reserved;
  double bias;    /* a whole number of bias DAC steps */
  double period;  /* timer period, s */
  double lowest, highest; /* relative to the bias */
  double pre_step;        /* DSTEP: the initial time */
  uint32_t npoints;
  uint32_t counter;
  uint64_t device; /* the board record it was built for */
  uint64_t table;  /* and that board's operation table */
  int32_t nparams;
  int32_t reserved2;
  double param[TVX_SIG_MAX_PARAMS]; /* as the script gave them */
  union {
    TvxSigLevel level;
    TvxSigSteps steps;
    TvxSigMStep mstep;
    TvxSigRamp ramp;
    TvxSigSweep sweep;
    TvxSigPulse pulse;
  } u;
} TvxSignal;

TVX_STATIC_ASSERT(sizeof(TvxSignal) % 8 == 0, "signal record layout");

/* Back to the first point. */
void TvxSignalReset(TvxSignal* s);
/* The next point: the value for the scan DAC; *valid 0 ends the signal
 * (the value is then not to be written). seg and cycle may be null. For a
 * pulse train this is the present level (the library's view); its stepping
 * is TvxSignalTick. */
float TvxSignalNext(TvxSignal* s, int* valid, uint8_t* seg, uint16_t* cycle);
/* The interrupt-time point of any type: TvxSignalNext, or the pulse
 * train's stepping. *digital is -1 when the drop-knock output stays as it
 * is, else its new state before polarity (1 on, 0 off). */
float TvxSignalTick(TvxSignal* s, int* valid, uint8_t* seg, uint16_t* cycle, int* digital);
/* Moves a step signal to its next segment: 1 when it moved, else 0. */
int TvxSignalAdvance(TvxSignal* s);

/* The per-type steps behind the two above. */
float TvxSignalNextLevel(TvxSignal* s, int* valid, uint8_t* seg, uint16_t* cycle);
float TvxSignalNextSteps(TvxSignal* s, int* valid, uint8_t* seg, uint16_t* cycle);
float TvxSignalNextMStep(TvxSignal* s, int* valid, uint8_t* seg, uint16_t* cycle);
float TvxSignalNextRamp(TvxSignal* s, int* valid, uint8_t* seg, uint16_t* cycle);
float TvxSignalNextSweep(TvxSignal* s, int* valid, uint8_t* seg, uint16_t* cycle);
float TvxSignalNextPulse(TvxSignal* s, int* valid, uint8_t* seg, uint16_t* cycle);
float TvxSignalTickPulse(TvxSignal* s, int* valid, uint8_t* seg, uint16_t* cycle, int* digital);

#ifdef __cplusplus
}
#endif

#endif
