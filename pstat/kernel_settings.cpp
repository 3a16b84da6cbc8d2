#include "pstat/kernel_settings.h"

#include <algorithm>

#include "pstat/analog_setup.h"

namespace tvx::pstat {

namespace {

float At(const float* values, int count, int index) { return index >= 0 && index < count ? values[index] : 0.0f; }

}  // namespace

void FillKernelSettings(Pstat* p) {
  TvxPstatSettings& s = p->shared.settings;
  const CalibValues& c = p->cal;
  s.ie_lower = p->ie_lower;
  s.ie_upper = p->ie_upper;
  s.ie_mode = p->ie_mode;
  s.ich_range_mode = p->ich_range_mode;
  s.vch_range_mode = p->vch_range_mode;
  s.sign_factor = p->sign_factor;
  // The compensated drop is I x R in the working electrode's sign, on
  // every model; the current sign factor alone gets it right on the
  // models whose sign is -1 only.
  s.drop_sign = -p->sign_factor * p->model_sign;
  s.slow_speed_model = HasSlowSpeed(p) ? 1 : 0;
  s.speed_mode = p->speed_mode;
  s.amplifier_bits = AmplifierBits(p, 0);
  s.amplifier_bits_slow = AmplifierBits(p, 1);
  s.irupt_fb_mode = p->irupt_fb_mode;
  s.irupt_timer_fixed = p->irupt_timer_fixed;
  s.irupt_gain = p->irupt_gain;
  std::copy(std::begin(p->irupt_count), std::end(p->irupt_count), s.irupt_count);
  s.timer_period = p->timer_period;
  s.bias_res = p->bias_res;
  s.bias_inv = p->bias_inv;
  std::copy(std::begin(p->scan_res), std::end(p->scan_res), s.scan_res);
  std::copy(std::begin(p->scan_inv), std::end(p->scan_inv), s.scan_inv);
  s.scan_range = p->scan_range;
  s.pf_request = p->pf_request;
  std::copy(std::begin(p->ie_g), std::end(p->ie_g), s.ie_g);
  s.ioffset_res = p->ioffset_res;
  s.ioffset_inv = p->ioffset_inv;
  s.voffset_res = p->voffset_res;
  s.voffset_inv = p->voffset_inv;
  s.ich_offset_enable = p->ich_offset_enable;
  s.vch_offset_enable = p->vch_offset_enable;
  std::copy(std::begin(p->ich_gain), std::end(p->ich_gain), s.ich_gain);
  std::copy(std::begin(p->vch_gain), std::end(p->vch_gain), s.vch_gain);
  // The current offset's IE part depends on the control mode; in
  // galvanostat mode the slow speed has none.
  bool galvanostat = p->shared.ctrl_mode == 0;
  for (int r = 0; r < kIeRanges; ++r) {
    s.ie_i_ofst[0][r] = galvanostat ? c.ieg_ofst[r] : c.iep_ofst[r];
    s.ie_i_ofst[1][r] = galvanostat ? 0.0f : c.iep_ofst_slow[r];
    s.ie_v_ofst[0][r] = c.el_ofst[r];
    s.ie_v_ofst[1][r] = c.el_ofst_slow[r];
  }
  s.ich_filter_ofst = At(c.ich_filter_ofst, 4, p->ich_filter);
  s.vch_filter_ofst = At(c.vch_filter_ofst, 4, p->vch_filter);
  std::copy(std::begin(c.ich_range_ofst), std::end(c.ich_range_ofst), s.ich_range_ofst);
  std::copy(std::begin(c.vch_range_ofst), std::end(c.vch_range_ofst), s.vch_range_ofst);
  s.ich_post_ofst = c.ich_post_ofst[0];
  s.vch_post_ofst = c.vch_post_ofst[0];
}

void PublishKernelSettings(Pstat* p) {
  TvxPstatLock(&p->shared);
  FillKernelSettings(p);
  TvxPstatUnlock(&p->shared);
}

}  // namespace tvx::pstat
