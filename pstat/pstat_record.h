// The device record of one potentiostat board. One locked block per board
// (SystemAllocLocked, zero-filled), handed whole to the board's driver at
// attach; the driver reaches only the PstatShared block at its start.
//
// Threads: the host's main thread creates and frees the record; the
// initialisation thread alone changes the settings until the state is
// ready; afterwards the owning runner's thread does. Every read-modify-write
// of a register shadow is made under the shared block's lock, which the
// interrupt path takes too.
#pragma once
#include <cstdint>

#include "tarvix/irq_slots.h"
#include "tarvix/pstat_shared.h"
#include "tarvix/value.h"
#include "tarvix/wintypes.h"

namespace tvx::pstat {

inline constexpr int kIeRanges = 16;
inline constexpr int kChannelRanges = 5;
inline constexpr int kNameSize = 32;
inline constexpr int kSerialSize = 10;

enum State : int32_t { kCreated = 0, kInitialising = 1, kReady = 2, kShutDown = 3 };
enum Bus : int32_t { kIsa = 0, kPci = 1 };

// The calibration arrays, one per key of the calibration key table, in the
// table's order. Value i of a per-range key is the value for range i.
struct CalibValues {
  float irupt_min[16];
  float ich_filter_ofst[4];
  float ich_range_ofst[4];
  float ieg_ofst[16];
  float iep_ofst[16];
  float el_ofst[16];
  float vch_filter_ofst[4];
  float vch_range_ofst[4];
  float ach_ofst[1];
  float g_ofst[1];
  float scan_ofst[3];
  float zra_scan_ofst[3];
  float flt_cor_off[7];
  float flt_cor_fast[7];
  float flt_cor_med[7];
  float flt_cor_slow[7];
  float ich_post_ofst[1];
  float vch_post_ofst[1];
  float dds_ofst[1];
  float pos_feed_ofst[1];
  float adc_mux_delay[1];
  float iep_ofst_slow[16];
  float el_ofst_slow[16];
};

// One entry of an AC correction table: p1 is the highest frequency the
// range serves for AC work, p2..p6 the model's parameters.
struct AcCorrection {
  int32_t model;  // 0 none, 1..5
  float p[6];
};

struct CalibKey;

struct Pstat {
  PstatShared shared;  // first: the drivers' view

  // identity
  int32_t state;
  int32_t bus;
  char section[kNameSize];
  char label[kNameSize];
  uint32_t owner;  // runner id, 0 when free
  uint16_t model;
  uint16_t irq;
  char serial[kSerialSize];
  int32_t family;

  // threads and handles
  HANDLE device;
  IrqSlot* slot;
  HANDLE init_thread;
  DWORD init_thread_id;
  HANDLE acq_thread;
  DWORD acq_thread_id;
  HWND acq_window;
  HANDLE acq_window_ready;  // set once the acquisition thread has its window (or failed)
  HANDLE stop_event;        // set by shut-down and free: ends the waits of initialisation
  HANDLE init_done;         // set when the initialisation thread ends, whatever the outcome
  int32_t stopping;         // atomic: shut-down or free has begun
  int32_t stuck;            // the board stayed busy past every wait: its writes are dropped

  // resolutions (volts per count) and their inverses
  double scan_res[3];  // 0 fine, 1 medium, 2 coarse
  double scan_inv[3];
  double bias_res, bias_inv;
  double ioffset_res, ioffset_inv;
  double voffset_res, voffset_inv;
  double cal_dac_res, cal_dac_inv;
  double aux_res;
  int32_t aux_unipolar;
  double sample_corr_ff;

  // calibration
  const CalibKey* key_table;
  CalibValues cal;
  double ich_gain[kChannelRanges];
  double vch_gain[kChannelRanges];
  double ach_gain;
  int32_t sign_factor;  // current sign, from the convention
  int32_t model_sign;   // -1 for models 16/18
  // derived by the update operations (the conversion constants are in
  // `shared`, where the sampling routines read them)
  double g_ofst_active;

  // model
  double out_low, out_high;
  int32_t pot_limits[2], gal_limits[2];  // the model's
  int32_t pot_work[2], gal_work[2];      // working copies
  double ie_r[kIeRanges];
  double ie_g[kIeRanges];
  const AcCorrection* ac_gal;  // 16 entries
  const AcCorrection* ac_pot;  // 3 x 16 entries
  double ie_range_freq_factor;
  double ldx_fsout, ldx_fsin;
  double ldx_vrange[2];

  // ranges and modes
  // the ranges and user offsets in force are in `shared`: the sampling
  // routines change them
  int32_t ie_lower, ie_upper, ie_mode;
  int32_t ich_range_mode, vch_range_mode;
  int32_t ich_filter, vch_filter;
  int32_t ich_offset_enable, vch_offset_enable;
  int32_t cell, stability, ca_speed, speed_mode, convention, ground;
  int32_t ldx_vrange_sel, ldx_idivisor;
  double pf_request;  // the resistance asked for; the code follows the IE range

  // current interrupt
  int32_t irupt_fb_mode, irupt_last_calc_mode, irupt_timer_fixed;
  double irupt_eoc, irupt_gain;
  uint16_t irupt_count[kIeRanges];
  float irupt_time[kIeRanges];

  // DACs and outputs
  int32_t scan_range;
  int32_t analog_out_code;

  // timer, acquisition, DDS
  uint16_t timer_n, timer_m;
  double timer_factor, timer_period;
  void* acq_ctrl;  // the drivers' address of it is in `shared`
  void* output_queue;         // atomic: its forwarding thread reads it
  int32_t dds_enable, dds_ampl_bits;
  double dds_freq;
  float dds_ampl;
  // The cell's impedance as a script estimated it (ohms, 0: none), from
  // which the impedance handler picks its first current range.
  double zest;

  // the attached signal: its record, and a counted reference to its
  // object that keeps the record alive while attached
  void* signal;
  Evalue signal_value;
  uint32_t signal_points;  // the attached signal's, from its preparation

  // per-record scratch, so that two runners on two boards never share it
  char over_str[8];
};

// The state is written by the initialisation and main threads and read by
// runner threads.
// A word of the shared record that the board's routines change during a run
// (the ranges, as they autorange), read under the record's lock.
template <class T>
T ReadShared(Pstat* p, const T& field) {
  TvxPstatLock(&p->shared);
  T value = field;
  TvxPstatUnlock(&p->shared);
  return value;
}

inline int32_t StateOf(const Pstat* p) { return __atomic_load_n(&p->state, __ATOMIC_ACQUIRE); }
inline void SetState(Pstat* p, int32_t state) { __atomic_store_n(&p->state, state, __ATOMIC_RELEASE); }

}  // namespace tvx::pstat
