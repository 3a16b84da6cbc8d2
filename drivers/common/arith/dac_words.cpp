// The bias and scan DAC words and the current-interrupt value on the bias.
#include <cmath>

#include "tarvix/pstat_calc.h"

namespace {

constexpr double kConverged = 0.0005;

int ScanRangeIndex(int range) { return range >= 0 && range <= 2 ? range : 2; }

}  // namespace

extern "C" {

uint16_t TvxBiasWord(const PstatShared* p, int fb_mode) {
  int value = p->bias_code;
  if (p->ctrl_mode == 1 && fb_mode != 0) value += p->irupt_code;
  int written = -value;
  if (written > 32767) written = 32767;
  if (written < -32767) written = -32767;
  return uint16_t(written);
}

uint16_t TvxScanSet(PstatShared* p, double volts) {
  int range = ScanRangeIndex(p->settings.scan_range);
  p->scan_code = TvxNearest(volts * p->settings.scan_inv[range]);
  p->scan = p->scan_code * p->settings.scan_res[range];
  return uint16_t(-p->scan_code);
}

uint16_t TvxBiasSet(PstatShared* p, double volts) {
  p->bias_code = TvxNearest(volts * p->settings.bias_inv);
  p->bias = p->bias_code * p->settings.bias_res;
  return TvxBiasWord(p, p->settings.irupt_fb_mode);
}

// Feedback mode 1 takes the drop b (scaled by the gain), mode 2 moves by
// the gain times the difference between the applied potential and the
// measured one (a). In mode 1 convergence is the change of the value
// itself: measured against b alone, a gain other than 1 never converges.
int TvxIruptStep(const PstatShared* p, int fb_mode, double gain, double a, double b, double* value) {
  double deviation;
  switch (fb_mode) {
    case 1:
      *value = b * gain;
      deviation = *value - p->irupt_value;
      break;
    case 2:
      deviation = gain * (p->applied_scan + p->applied_bias - a);
      *value = p->irupt_value + deviation;
      break;
    default: *value = p->irupt_value; return 1;
  }
  return std::fabs(deviation) < kConverged ? 1 : 0;
}

void TvxIruptValueSet(PstatShared* p, double volts) {
  p->irupt_code = TvxNearest(volts * p->settings.bias_inv);
  p->irupt_value = p->irupt_code * p->settings.bias_res;
}

}  // extern "C"
