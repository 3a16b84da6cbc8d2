// The current-to-voltage converter's range, its limits, and the control
// mode that selects which pair of limits applies.
#include <cmath>

#include "pstat/ac_tables.h"
#include "pstat/analog_setup.h"
#include "pstat/calibration.h"
#include "pstat/initialisation.h"
#include "pstat/kernel_settings.h"
#include "pstat/operations.h"
#include "pstat/registers.h"
#include "tarvix/pstat_calc.h"

using namespace tvx::pstat;

namespace {

constexpr DWORD kModeSettleMs = 10;

void ApplyWorkingLimits(Pstat* p) {
  const int32_t* limits = p->shared.ctrl_mode == 0 ? p->gal_work : p->pot_work;
  p->ie_lower = limits[0];
  p->ie_upper = limits[1];
}

}  // namespace

extern "C" {

// The set-up is the drivers' too: their autoranging runs it at interrupt
// time.
int PstatResetIERange(Pstat* p) {
  TvxPstatLock(&p->shared);
  int range = p->shared.ie_range;
  if (range > p->ie_upper) range = p->ie_upper;
  if (range < p->ie_lower) range = p->ie_lower;
  FillKernelSettings(p);
  TvxIeRangeWords w = TvxIeRangeSetup(&p->shared, range);
  if (w.mode_write) {
    p->shared.shadow_mode = uint16_t((p->shared.shadow_mode & ~w.mode_clear) | w.mode_set);
    WriteWord(p, kRegMode, p->shared.shadow_mode);
  }
  p->shared.shadow_range = uint16_t((p->shared.shadow_range & ~w.range_clear) | w.range_set);
  WriteWord(p, kRegRange, p->shared.shadow_range);
  if (w.counter_load) LoadCounter(p, 2, w.counter);
  if (w.pf_write) WriteWord(p, kRegPosFeed, uint16_t(p->shared.pf_code));
  TvxPstatUnlock(&p->shared);
  UpdateICalib(p);
  // The electrometer offsets are kept per IE range as well.
  UpdateVCalib(p);
  return range;
}

int PstatIERange(Pstat* p) { return ReadShared(p, p->shared.ie_range); }

int PstatSetIERange(Pstat* p, int range) {
  if (range == p->shared.ie_range) return range;
  p->shared.ie_range = range;
  return PstatResetIERange(p);
}

int PstatIncrIERange(Pstat* p) {
  if (p->shared.ie_range >= p->ie_upper) return p->ie_upper;
  return PstatSetIERange(p, p->shared.ie_range + 1);
}

int PstatDecrIERange(Pstat* p) {
  if (p->shared.ie_range <= p->ie_lower) return p->ie_lower;
  return PstatSetIERange(p, p->shared.ie_range - 1);
}

int PstatIERangeLowerLimit(Pstat* p) { return p->ie_lower; }
int PstatIERangeUpperLimit(Pstat* p) { return p->ie_upper; }

// A lower limit above the upper one would put the board on a range the
// model lacks: it stops at the upper limit.
int PstatSetIERangeLowerLimit(Pstat* p, int range) {
  auto raise = [range](int32_t* work, const int32_t* model) {
    int lower = range > model[0] ? range : model[0];
    work[0] = lower > work[1] ? work[1] : lower;
  };
  raise(p->pot_work, p->pot_limits);
  raise(p->gal_work, p->gal_limits);
  ApplyWorkingLimits(p);
  PstatResetIERange(p);
  return p->ie_lower;
}

int PstatIERangeMode(Pstat* p) { return p->ie_mode; }

int PstatSetIERangeMode(Pstat* p, int mode) {
  if (!IsLdx(p)) p->ie_mode = mode;
  return p->ie_mode;
}

double PstatIEResistor(Pstat* p, int range) { return range >= 0 && range < kIeRanges ? p->ie_r[range] : 0.0; }

int PstatCtrlMode(Pstat* p) { return p->shared.ctrl_mode; }

int PstatSetCtrlMode(Pstat* p, int mode) {
  if (mode < 0 || mode > 3) return -1;
  if ((mode == 0 || mode == 3) && p->shared.pos_feed_enable) return -1;
  if (mode == p->shared.ctrl_mode) return mode;
  int cell = p->cell;
  PstatSetCell(p, 0);
  SetModeBits(p, mode);
  ApplyWorkingLimits(p);
  ChangeShadow(p, kRegRange, 0, 0);
  PstatResetIERange(p);
  BoardWait(p, kModeSettleMs);
  UpdateDacCalib(p);
  PstatSetBias(p, 0);
  PstatSetScan(p, 0);
  PstatLatchDacs(p);
  PstatSetCell(p, cell);
  return mode;
}

}  // extern "C"

namespace tvx::pstat {

// Initialisation's potentiostat mode: the mode bits reach the board with
// the range reset's single write.
void StartInPotentiostatMode(Pstat* p) {
  SetModeBits(p, 1);
  ApplyWorkingLimits(p);
  p->shared.ie_range = p->ie_upper;
  PstatResetIERange(p);
}

}  // namespace tvx::pstat

extern "C" {

// The most sensitive range that holds the current at 81.25 % of full scale;
// the top range holds it up to 93.75 %.
int PstatTestIERange(Pstat* p, double amperes) {
  double x = std::fabs(amperes);
  if (IsLdx(p)) {
    for (int r = p->ie_lower; r <= p->ie_upper; ++r)
      if (r >= 0 && r < kIeRanges && x <= p->ldx_fsout * std::fabs(p->ie_g[r])) return r;
    return -2;
  }
  for (int r = p->ie_lower; r < p->ie_upper; ++r)
    if (r >= 0 && r < kIeRanges && x <= 2.6624 * p->ie_g[r]) return r;
  int top = p->ie_upper;
  return top >= 0 && top < kIeRanges && x <= 3.072 * p->ie_g[top] ? top : -2;
}

double PstatIEResolution(Pstat* p, int ich_range, int ie_range) {
  double r = PstatIEResistor(p, ie_range);
  return r ? PstatIchResolution(p, ich_range) / r : 0.0;
}

double PstatGstatRatio(Pstat* p, int range) {
  double r = PstatIEResistor(p, range);
  return r ? p->sign_factor / r : 0.0;
}

double PstatIEConvert(Pstat* p, int range, double amperes) {
  int sign = p->convention == 1 ? p->model_sign : -p->model_sign;
  return amperes * PstatIEResistor(p, range) * sign;
}

}  // extern "C"

namespace {

bool ValidRange(int r) { return r >= 0 && r < kIeRanges; }

// The frequency up to which a range serves AC work; a range without a
// correction entry serves none.
double AcLimit(const Pstat* p, int r) {
  const AcCorrection* e = AcEntryFor(p, r);
  return e ? double(e->p[0]) * p->ie_range_freq_factor : 0.0;
}

}  // namespace

extern "C" {

// The range must keep the AC drop across its resistor within k times the
// AC potential, serve the frequency, and hold the peak current.
int PstatTestIERangeAC(Pstat* p, double iac, double eac, double idc, double, double hertz) {
  double k = HasSlowSpeed(p) ? 3 : 10;
  int r = p->ie_lower, top = p->ie_upper;
  while (r < top && ValidRange(r) && std::fabs(iac) * p->ie_r[r] > k * std::fabs(eac)) ++r;
  while (r < top && ValidRange(r) && AcLimit(p, r) < hertz) ++r;
  // LDX loads carry negative conductances.
  double x = 1.414 * std::fabs(iac) + std::fabs(idc);
  for (; r < top; ++r)
    if (ValidRange(r) && x <= 2.6624 * std::fabs(p->ie_g[r])) return r;
  return top;
}

double PstatFreqLimitUpper(Pstat* p) {
  switch (p->model) {
    case 16: case 17: case 32: case 33: return 100000.0;
    case 18: case 19: case 34: case 35: return 300000.0;
    default: return 0.0;
  }
}

double PstatFreqLimitLower(Pstat*) { return 1e-5; }

}  // extern "C"
