// Current-interrupt IR measurement settings: feedback and calculation
// modes, the interrupt value added to the bias DAC and the interrupt time
// loaded into timer counter 2 per IE range.
#include <algorithm>
#include <cmath>

#include "pstat/calibration.h"
#include "pstat/kernel_settings.h"
#include "pstat/operations.h"
#include "pstat/outputs.h"
#include "pstat/registers.h"
#include "tarvix/pstat_calc.h"

using namespace tvx::pstat;

namespace {

constexpr double kTimerHz = 2e6;
constexpr int kFirstTimedRange = 3;
constexpr int kLastTimedRange = 11;

}  // namespace

extern "C" {

int PstatSetIruptFbMode(Pstat* p, int mode) {
  if (mode < 0 || mode > 2) return -1;
  p->irupt_fb_mode = mode;
  return mode;
}

int PstatSetIruptEuMode(Pstat* p, int mode) {
  int calc = p->shared.irupt_calc_mode;
  if (mode == 0) {
    calc = 0;
  } else if (mode == 1 || mode == 2) {
    calc = mode;
    p->irupt_last_calc_mode = mode;
  } else if (mode == 3) {
    calc = p->irupt_last_calc_mode;
  }
  TvxPstatLock(&p->shared);
  p->shared.irupt_calc_mode = calc;
  TvxPstatUnlock(&p->shared);
  return calc;
}

double PstatSetIruptEoc(Pstat* p, double value) { return p->irupt_eoc = value; }
double PstatSetIruptGain(Pstat* p, double gain) { return p->irupt_gain = gain; }

double PstatSetIruptValue(Pstat* p, double volts) {
  TvxPstatLock(&p->shared);
  FillKernelSettings(p);
  TvxIruptValueSet(&p->shared, volts);
  WriteWord(p, kRegBias, TvxBiasWord(&p->shared, p->irupt_fb_mode));
  double value = p->shared.irupt_value;
  TvxPstatUnlock(&p->shared);
  return value;
}

// Ranges 3..11 and whatever else the model uses: a used range left at
// count 0 would run the counter's full 65536 counts.
double PstatSetIruptTimer(Pstat* p, double seconds) {
  int first = std::min({kFirstTimedRange, p->pot_limits[0], p->gal_limits[0]});
  int last = std::max({kLastTimedRange, p->pot_limits[1], p->gal_limits[1]});
  first = std::max(first, 0);
  last = std::min(last, kIeRanges - 1);
  for (int i = first; i <= last; ++i) {
    double interval = p->irupt_timer_fixed ? seconds : std::max<double>(p->cal.irupt_min[i], seconds);
    double steps = Nearest(std::min(interval * kTimerHz, 65535.0) / 6);
    int count = steps > 0 ? int(6 * steps) : 0;
    p->irupt_count[i] = uint16_t(count);
    p->irupt_time[i] = float(count / kTimerHz);
  }
  if (p->shared.ie_range >= 0 && p->shared.ie_range < kIeRanges) LoadCounter(p, 2, p->irupt_count[p->shared.ie_range]);
  return seconds;
}

// The step and the estimate are the drivers' too: their sampling routines
// run them every tick.
int PstatIruptAdjust(Pstat* p, double a, double b) {
  if (p->irupt_fb_mode == 0) return 1;
  double value;
  int converged = TvxIruptStep(&p->shared, p->irupt_fb_mode, p->irupt_gain, a, b, &value);
  PstatSetIruptValue(p, value);
  return converged;
}

double PstatEfCalc(Pstat* p, double x, double y, double z) { return TvxEfCalc(p->shared.irupt_calc_mode, x, y, z); }

}  // extern "C"
