// The calibration updates of the two measurement channels, and the steps
// their user offsets take. The total offset of a channel is the sum of its
// per-setting terms; the offset DAC takes what it can of it and the rest
// is subtracted in software.
#include "tarvix/pstat_calc.h"

namespace {

constexpr int kOffsetDacLimit = 191;
constexpr int kUserOffsetLimit = 8000;
constexpr int kIeRanges = 16;
constexpr int kChannelRanges = 5;
// A channel range outside the table converts as range 2 (unity gain).
constexpr int kFallbackChannelRange = 2;

float At(const float* values, int count, int index) { return index >= 0 && index < count ? values[index] : 0.0f; }

int Speed(const PstatShared* p) { return p->speed == 1 ? 1 : 0; }

// Returns the residual; *word is the DAC word for the part it takes.
double Split(double total, double res, double inv, double user, uint16_t* word) {
  int n = TvxNearest(total * inv);
  if (n > kOffsetDacLimit) n = kOffsetDacLimit;
  if (n < -kOffsetDacLimit) n = -kOffsetDacLimit;
  double dac = n * res;
  *word = uint16_t(-TvxNearest((dac + user) * inv));
  return total - dac;
}

double ChannelGain(const double* gains, int range) {
  return gains[range >= 0 && range < kChannelRanges ? range : kFallbackChannelRange];
}

}  // namespace

extern "C" {

double TvxOffsetStep(double volts, double res, int enabled) {
  if (!enabled) return 0;
  int n = TvxNearest(volts / res);
  if (n > kUserOffsetLimit) n = kUserOffsetLimit;
  if (n < -kUserOffsetLimit) n = -kUserOffsetLimit;
  return n * res;
}

uint16_t TvxCurrentCalib(PstatShared* p) {
  const TvxPstatSettings& s = p->settings;
  double total = double(At(s.ie_i_ofst[Speed(p)], kIeRanges, p->ie_range)) + s.ich_filter_ofst +
                 At(s.ich_range_ofst, 4, p->ich_range);
  uint16_t word;
  p->i_residual = Split(total, s.ioffset_res, s.ioffset_inv, p->ich_offset, &word);
  p->i_post = s.ich_post_ofst;
  p->i_gain = ChannelGain(s.ich_gain, p->ich_range);
  p->i_scale = s.sign_factor * s.ie_g[p->ie_range >= 0 && p->ie_range < kIeRanges ? p->ie_range : 0];
  return word;
}

uint16_t TvxVoltageCalib(PstatShared* p) {
  const TvxPstatSettings& s = p->settings;
  float total = At(s.ie_v_ofst[Speed(p)], kIeRanges, p->ie_range) + s.vch_filter_ofst +
                At(s.vch_range_ofst, 4, p->vch_range);
  uint16_t word;
  p->v_residual = Split(total, s.voffset_res, s.voffset_inv, p->vch_offset, &word);
  p->v_post = s.vch_post_ofst;
  p->v_gain = ChannelGain(s.vch_gain, p->vch_range);
  return word;
}

}  // extern "C"
