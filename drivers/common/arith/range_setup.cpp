// The IE converter's range set-up, and the channel ranges: their register
// codes and the range a voltage needs.
#include <cmath>

#include "tarvix/pstat_calc.h"

namespace {

constexpr int kIeRanges = 16;
constexpr int kHighestRangeCode = 12;
constexpr int kPosFeedCodeMax = 0x3FFF;
// Below range 5 the models with a slow speed switch to it.
constexpr int kSlowBelow = 5;

}  // namespace

extern "C" {

TvxIeRangeWords TvxIeRangeSetup(PstatShared* p, int range) {
  const TvxPstatSettings& s = p->settings;
  TvxIeRangeWords w{};
  p->ie_range = range;
  w.range_clear = TVX_IE_RANGE_BITS;
  w.range_set = uint16_t(range >= 0 && range <= kHighestRangeCode ? range * 32 : 0);
  if (s.slow_speed_model && s.speed_mode == 1) {
    int speed = range >= kSlowBelow ? 0 : 1;
    w.range_clear |= TVX_FAST_BITS;
    if (speed == 0) w.range_set |= TVX_FAST_BITS;
    if (speed != p->speed) {
      p->speed = speed;
      w.mode_write = 1;
      w.mode_clear = TVX_AMPLIFIER_BITS;
      w.mode_set = uint16_t(speed ? s.amplifier_bits_slow : s.amplifier_bits);
    }
  }
  if (!s.irupt_timer_fixed && range >= 0 && range < kIeRanges) {
    w.counter_load = 1;
    w.counter = s.irupt_count[range];
  }
  w.pf_write = TvxPosFeedProgram(p);
  return w;
}

// The DAC code scales the compensation by the range's conductance, so the
// requested resistance is kept and the code follows the range.
int TvxPosFeedProgram(PstatShared* p) {
  const TvxPstatSettings& s = p->settings;
  double g = s.ie_g[p->ie_range >= 0 && p->ie_range < kIeRanges ? p->ie_range : 0];
  int code = s.pf_request > 0 ? TvxNearest(s.pf_request * g * 16384) : 0;
  if (code > kPosFeedCodeMax) code = kPosFeedCodeMax;
  if (code < 0) code = 0;
  p->pf_resistance = code && g ? code / (16384 * g) : 0.0;
  if (code == p->pf_code) return 0;
  p->pf_code = code;
  return 1;
}

uint16_t TvxChannelRangeCode(int range) {
  static const uint16_t kCodes[5] = {0x4, 0x2, 0x6, 0x0, 0x7};
  return range >= 0 && range < 5 ? kCodes[range] : kCodes[3];
}

int TvxTestChannelRange(double volts) {
  double v = std::fabs(volts);
  if (v <= 0.03) return 0;
  if (v <= 0.3) return 1;
  if (v <= 3) return 2;
  if (v <= 12) return 3;
  return -2;
}

}  // extern "C"
