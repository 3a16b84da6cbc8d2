// Current-interrupt IR measurement settings: feedback and calculation
// modes, the interrupt value added to the bias DAC and the interrupt time
// loaded into timer counter 2 per IE range.
#include <algorithm>
#include <cmath>

#include "pstat/calibration.h"
#include "pstat/operations.h"
#include "pstat/outputs.h"
#include "pstat/registers.h"

using namespace tvx::pstat;

namespace {

constexpr double kTimerHz = 2e6;
constexpr int kFirstTimedRange = 3;
constexpr int kLastTimedRange = 11;
constexpr double kConverged = 0.0005;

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
  p->irupt_code = Nearest(volts * p->bias_inv);
  WriteBiasDac(p);
  p->irupt_value = p->irupt_code * p->bias_res;
  return p->irupt_value;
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
  if (p->ie_range >= 0 && p->ie_range < kIeRanges) LoadCounter(p, 2, p->irupt_count[p->ie_range]);
  return seconds;
}

// One step of the interrupt value towards the IR drop: feedback mode 1
// takes the drop b (scaled by the gain), mode 2 moves by the gain times
// the difference between the applied potential and the measured one (a).
// Converged when the value moved by less than half a millivolt. In mode 1
// that is the change of the value itself: measured against b alone, a gain
// other than 1 would never converge.
int PstatIruptAdjust(Pstat* p, double a, double b) {
  double value, deviation;
  switch (p->irupt_fb_mode) {
    case 1:
      value = b * p->irupt_gain;
      deviation = value - p->irupt_value;
      break;
    case 2:
      deviation = p->irupt_gain * (p->applied_scan + p->applied_bias - a);
      value = p->irupt_value + deviation;
      break;
    default: return 1;
  }
  PstatSetIruptValue(p, value);
  return std::fabs(deviation) < kConverged ? 1 : 0;
}

// The potential free of the IR drop from the samples x, y, z taken after
// the interrupt: mode 1 extrapolates the trend of y and z by one step, or
// takes z where the three samples are not monotonic; mode 2 averages y, z.
double PstatEfCalc(Pstat* p, double x, double y, double z) {
  switch (p->shared.irupt_calc_mode) {
    case 1: {
      double d = y - z, e = x - y;
      if ((d < 0 && e > 0) || (d > 0 && e < 0)) return z;
      return y + d;
    }
    case 2: return (y + z) / 2;
    default: return x;
  }
}

}  // extern "C"
