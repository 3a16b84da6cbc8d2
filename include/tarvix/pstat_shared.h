/* The part of a potentiostat's device record that the board drivers read
 * and write. The driver library's record (Pstat) begins with this block, so
 * a driver reaches it through the attached record's system address. Every
 * field has one declaration here; the library owns everything after it.
 *
 * 64 bits: the addresses of the objects the interrupt path uses (interrupt
 * slot, output queue, signal record) are 64-bit system addresses, checked
 * against the memory manager's held blocks before each use. The signal's
 * interrupt-time routine is a small id (1 to 9), never a code address.
 *
 * Words that the library and the interrupt path both change (the register
 * shadows, the mode, the counters) are changed only under `lock`, a spin
 * word taken with TvxPstatLock. Whoever holds it may then take the board's
 * own lock inside the drivers (a register request), never the other way
 * round. */
#ifndef TARVIX_PSTAT_SHARED_H
#define TARVIX_PSTAT_SHARED_H

#include <stddef.h>
#include <stdint.h>

#include "tarvix/board_registers.h"
#include "tarvix/devctl.h"

#ifdef __cplusplus
extern "C" {
#endif


/* The nine signal types in the order of the signal-table request. */
#define TVX_SIGNAL_TYPES 9
/* Entry 15 of a signal table receives the drivers' routine id. */
#define TVX_SIGNAL_ROUTINE_ENTRY 15

/* The library's settings the routines read, copied in under the lock by
 * the library before each use of the shared arithmetic (pstat_calc.h) and
 * when a mode is set, the timer set or started: the routines never see a
 * half-changed set. */
typedef struct TvxPstatSettings {
  int32_t ie_lower, ie_upper, ie_mode;   /* IE range limits; mode 1 autoranges */
  int32_t ich_range_mode, vch_range_mode;
  int32_t sign_factor;                   /* current sign, from the convention */
  int32_t slow_speed_model;              /* models 16/18: the speed follows the range */
  int32_t speed_mode;
  int32_t amplifier_bits;                /* register 22 bits 2-4 for the fast speed */
  int32_t amplifier_bits_slow;           /* and for the slow one */
  int32_t irupt_fb_mode, irupt_timer_fixed;
  double irupt_gain;
  uint16_t irupt_count[16];              /* counter 2 per IE range */
  double timer_period;
  double bias_res, bias_inv;
  double scan_res[3], scan_inv[3];
  int32_t scan_range;
  int32_t drop_sign;                     /* +1 when I is the working electrode's anodic current */
  double pf_request;                     /* the positive-feedback resistance asked for */
  double ie_g[16];                       /* conductance scale per IE range */
  double ioffset_res, ioffset_inv, voffset_res, voffset_inv;
  int32_t ich_offset_enable, vch_offset_enable; /* a user offset may be set */
  double ich_gain[5], vch_gain[5];
  /* calibration offsets: the IE part per range and speed (for the present
   * control mode), and the channels' filter and range parts */
  float ie_i_ofst[2][16];
  float ie_v_ofst[2][16];
  float ich_filter_ofst, vch_filter_ofst;
  float ich_range_ofst[4], vch_range_ofst[4];
  float ich_post_ofst, vch_post_ofst;
} TvxPstatSettings;

typedef struct PstatShared {
  uint32_t identity;        /* ISA: port base | selector << 12; PCI: window token */
  uint32_t lock;            /* 0 free, 1 taken: guards every word below */
  int32_t acq_mode;         /* set by the set-mode request; -1 before the first */
  uint8_t seq[4];           /* sequencer bytes b0..b3 */
  uint16_t shadow_control;  /* register 12 */
  uint16_t shadow_channel;  /* register 14 */
  uint16_t shadow_range;    /* register 20 */
  uint16_t shadow_mode;     /* register 22 */
  uint16_t shadow_irq;      /* register 28 */
  uint16_t reserved0;
  int32_t ctrl_mode;        /* 0 galvanostat, 1 potentiostat, 2 ZRA, 3 none */
  int32_t pos_feed_enable;  /* positive feedback on */
  int32_t irupt_calc_mode;  /* current-interrupt calculation mode, 0 = none */
  int32_t range_count[2];   /* the two ranging counters of modes 8-10 */
  int32_t signal_running;   /* mode 17 marks the signal running */
  uint32_t signal_routine;  /* 0 none, 1..9 the attached signal's routine id */
  uint64_t slot;            /* IrqSlot, system address; 0 none */
  uint64_t queue;           /* output Queue, system address; 0 none */
  uint64_t signal;          /* signal record, system address; 0 none */
  uint32_t set_mode_error;  /* 0, 0xE000000B or 0xE000000D from the last set-mode */
  uint32_t reserved1;

  /* What the sampling routines read and change. The words up to `settings`
   * have one copy, here: the library changes them while the timer is
   * paused, the routines during a run. */
  uint64_t acq_ctrl;        /* the mode's control block, system address; 0 none */
  int32_t ie_range, ich_range, vch_range;
  int32_t speed;            /* 0 fast, 1 slow (models 16/18) */
  int32_t bias_code, scan_code;
  double bias, scan;                  /* volts of the pending DAC codes */
  double applied_bias, applied_scan;  /* what the board puts out now */
  double irupt_value;       /* the current-interrupt value on the bias DAC */
  int32_t irupt_code;
  int32_t pf_code;          /* positive-feedback DAC, follows the IE range */
  double pf_resistance;     /* what pf_code gives on the present range */
  uint32_t point_counter;
  int32_t pv_prev_cycle;    /* pulse voltammetry: the cycle last reported */
  int16_t pv_over, pv_under; /* its IE range hints of the running cycle */
  int32_t reserved2;
  double pv_v_phase[2];     /* V of the latest phase-1 and phase-3 ticks */
  /* the conversion constants in force (the calibration updates set them) */
  double i_post, i_gain, i_residual, i_scale;
  double v_post, v_gain, v_residual, v_scale;
  double ach_gain_active, ach_ofst_active;
  /* the channels' user offsets in force (mode 17 re-centres them) */
  double ich_offset, vch_offset;

  TvxPstatSettings settings;
} PstatShared;

TVX_STATIC_ASSERT(offsetof(PstatShared, identity) == 0, "shared record layout");
TVX_STATIC_ASSERT(offsetof(PstatShared, slot) % 8 == 0, "shared record layout");
TVX_STATIC_ASSERT(sizeof(PstatShared) % 8 == 0, "shared record layout");
TVX_STATIC_ASSERT(offsetof(PstatShared, acq_ctrl) % 8 == 0, "shared record layout");
TVX_STATIC_ASSERT(offsetof(PstatShared, settings) % 8 == 0, "shared record layout");

/* Acquisition mode before the first set-mode request. */
#define TVX_ACQ_MODE_UNKNOWN (-1)

/* Mode 17's state block, shared by the streaming handler (user mode) and
 * the board's sampling routine. Bound with PstatSetAcqCtrl like the other
 * modes' control blocks (locked memory; acq_ctrl holds its system
 * address). The handler fills it while the timer is paused; during a run
 * the routine alone writes the fields marked "routine", and the handler
 * only posts requests: it writes the request fields, then stores 1 in
 * `request` (release order) and leaves them alone until the routine has
 * cleared it. A block whose `size` is not sizeof(TvxNoiseBlock) is taken
 * for another mode's and makes no record. Each value is latched at its
 * tick and measured at the next, so n values put out make n + 1 records:
 * the first measures the output the run started on. */
#define TVX_NOISE_VALUES 1024
#define TVX_NOISE_HISTORY 10

/* What follows the table's last value. */
#define TVX_NOISE_END_REPEAT 0     /* the table again: end_count passes in all (0 counts as 1) */
#define TVX_NOISE_END_COUNTDOWN 1  /* the last value for end_count more ticks, then the end */
#define TVX_NOISE_END_HOLD 2       /* the last value until the run is stopped */
#define TVX_NOISE_END_ZERO 3       /* 0 V for end_count more ticks, then the end */

/* A request's IE range step. */
#define TVX_NOISE_IE_KEEP 0
#define TVX_NOISE_IE_UP 1
#define TVX_NOISE_IE_DOWN 2

typedef struct TvxNoiseBlock {
  uint32_t size;            /* sizeof(TvxNoiseBlock) */
  uint32_t count;           /* values in use, at most TVX_NOISE_VALUES; 0 ends the run at once */
  int32_t end_mode;         /* TVX_NOISE_END_*; any other value ends with the table */
  uint32_t end_count;       /* passes (repeat) or ticks after the table (countdowns) */
  uint32_t position;        /* routine: the next value of the pass */
  uint32_t passes;          /* routine: passes finished and begun again (repeat) */
  uint32_t after;           /* routine: ticks put out after the table (countdowns) */

  /* The request, carried out once at the next tick. */
  uint32_t request;         /* 1: pending; the routine clears it when done */
  int32_t offset_gain;      /* re-centre both channels on the means and spreads below */
  int32_t ie_step;          /* TVX_NOISE_IE_*; never taken in galvanostat mode */
  int32_t fixed_channel;    /* the current channel is held at offset 0 and range 2 by
                               a request (not in galvanostat mode), and the voltage
                               channel is not autoranged; read every tick */
  uint32_t holdoff_length;  /* ticks of hold-off a request starts; the routine makes it
                               0 when the request changed nothing */
  double ie_mean, ie_spread;  /* offset-gain result: the current channel in IE volts */
  double v_mean, v_spread;    /* and the potential, volts at the cell */

  uint32_t holdoff;         /* routine: hold-off ticks left */
  uint32_t history_at;      /* routine: the slot the next value goes to */
  uint32_t history_fill;    /* routine: values held, at most TVX_NOISE_HISTORY */
  uint32_t reserved;
  /* routine: I and Vf of the latest ticks outside a hold-off; a hold-off
   * record carries their means instead of what was measured */
  double i_history[TVX_NOISE_HISTORY];
  double vf_history[TVX_NOISE_HISTORY];

  float values[TVX_NOISE_VALUES];  /* volts applied (bias + scan), one a tick */
} TvxNoiseBlock;

TVX_STATIC_ASSERT(offsetof(TvxNoiseBlock, request) == 28, "noise block layout");
TVX_STATIC_ASSERT(offsetof(TvxNoiseBlock, ie_mean) == 48, "noise block layout");
TVX_STATIC_ASSERT(offsetof(TvxNoiseBlock, holdoff) == 80, "noise block layout");
TVX_STATIC_ASSERT(offsetof(TvxNoiseBlock, i_history) == 96, "noise block layout");
TVX_STATIC_ASSERT(offsetof(TvxNoiseBlock, values) == 256, "noise block layout");
TVX_STATIC_ASSERT(sizeof(TvxNoiseBlock) == 256 + 4 * TVX_NOISE_VALUES, "noise block layout");

#ifdef __cplusplus
}

#include <atomic>
#include <thread>

/* The spin word is held for a handful of register requests at most. */
inline void TvxPstatLock(PstatShared* p) {
  std::atomic_ref<uint32_t> word(p->lock);
  uint32_t expected = 0;
  while (!word.compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed)) {
    expected = 0;
    std::this_thread::yield();
  }
}
inline void TvxPstatUnlock(PstatShared* p) {
  std::atomic_ref<uint32_t>(p->lock).store(0, std::memory_order_release);
}
#endif

#endif
