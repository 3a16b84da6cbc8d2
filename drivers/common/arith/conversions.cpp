// Counts to volts and amperes. The converter word is 16-bit signed at
// 100 uV a count; the channel gain, the post-gain offset and the residual
// offset the offset DAC could not take come from the calibration updates.
#include <cmath>

#include "tarvix/pstat_calc.h"

namespace {

constexpr double kVoltsPerCount = 1e-4;

double Counts(int counts) { return int16_t(counts) * kVoltsPerCount; }

}  // namespace

extern "C" {

int TvxNearest(double x) {
  if (std::isnan(x)) return 0;
  if (x <= -32767.0) return -32767;
  if (x >= 32767.0) return 32767;
  return int(std::nearbyint(x));
}

double TvxConvertVch(const PstatShared* p, int counts) {
  return (Counts(counts) - p->v_post) * p->v_gain - p->v_residual + p->vch_offset;
}
double TvxConvertV(const PstatShared* p, int counts) { return TvxConvertVch(p, counts) * p->v_scale; }

double TvxConvertIch(const PstatShared* p, int counts) {
  return (Counts(counts) - p->i_post) * p->i_gain - p->i_residual + p->ich_offset;
}
double TvxConvertI(const PstatShared* p, int counts) { return TvxConvertIch(p, counts) * p->i_scale; }

double TvxConvertAch(const PstatShared* p, int counts) {
  return Counts(counts) * p->ach_gain_active - p->ach_ofst_active;
}

// Mode 1 extrapolates the trend of y and z by one step, or takes z where
// the three samples are not monotonic; mode 2 averages y and z.
double TvxEfCalc(int calc_mode, double x, double y, double z) {
  switch (calc_mode) {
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
