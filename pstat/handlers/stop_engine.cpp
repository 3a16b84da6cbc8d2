/*
 * Evaluates a kind's stop conditions point by point. The setters change only the settings arrays.
 * Arm copies those arrays into the armed arrays and clears the counts. Evaluate reads and updates
 * only the armed copies, so a setting changed after Arm takes effect at the next Arm.
 */
#include "pstat/handlers/stop_engine.h"

#include <algorithm>
#include <limits>

namespace tvx::pstat {

namespace {

bool IsMin(int k) { return k % 2 == 0; }

bool SetLimit(StopEngine::Limit* limits, int count, int k, double value, bool enable) {
  if (k < 0 || k >= count) return false;
  limits[k] = enable ? StopEngine::Limit{float(value), true} : StopEngine::Limit{};
  return true;
}

}  // namespace

// Both counts are clamped to 0..kMaxChecks, so every loop and every setter's index check stays
// inside the fixed arrays.
StopEngine::StopEngine(int thresholds, int stop_ats)
    : threshold_count_(std::clamp(thresholds, 0, kMaxChecks)), stop_count_(std::clamp(stop_ats, 0, kMaxChecks)) {}

bool StopEngine::SetThreshold(int k, double value, bool enable) {
  return SetLimit(thresholds_, threshold_count_, k, value, enable);
}

bool StopEngine::SetStopAt(int k, double value, bool enable) {
  return SetLimit(stop_ats_, stop_count_, k, value, enable);
}

bool StopEngine::SetDelay(int k, int32_t count) {
  if (k < 0 || k >= stop_count_) return false;
  delays_[k] = count;
  return true;
}

void StopEngine::Arm() {
  std::copy_n(thresholds_, kMaxChecks, armed_thresholds_);
  std::copy_n(stop_ats_, kMaxChecks, armed_stop_ats_);
  std::copy_n(delays_, kMaxChecks, armed_delays_);
  std::fill_n(counts_, kMaxChecks, 0);
  thresholds_armed_ = std::any_of(armed_thresholds_, armed_thresholds_ + threshold_count_,
                                  [](const Limit& l) { return l.enabled; });
}

// A NaN satisfies no threshold: it counts as leaving them.
bool StopEngine::InsideThresholds(const float* q) const {
  for (int k = 0; k < threshold_count_; ++k) {
    const Limit& l = armed_thresholds_[k];
    if (!l.enabled) continue;
    bool inside = IsMin(k) ? q[k] >= l.value : q[k] <= l.value;
    if (!inside) return false;
  }
  return true;
}

int StopEngine::Evaluate(const float* threshold_q, const float* stop_q) {
  if (thresholds_armed_) {
    if (InsideThresholds(threshold_q)) return 0;
    // The point that leaves them is checked already.
    thresholds_armed_ = false;
  }
  for (int k = 0; k < stop_count_; ++k) {
    Limit& l = armed_stop_ats_[k];
    if (!l.enabled) continue;
    bool beyond = IsMin(k) ? stop_q[k] < l.value : stop_q[k] > l.value;
    int32_t& n = counts_[k];
    // The run of consecutive points beyond the value saturates instead of overflowing, and any
    // point not beyond restarts it at 0. With delay 2, the third point in a row gives 3 > 2 and
    // fires.
    n = beyond ? (n == std::numeric_limits<int32_t>::max() ? n : n + 1) : 0;
    if (n > armed_delays_[k]) {
      // Only the armed copy is disabled, so a condition fires at most once per Arm.
      l.enabled = false;
      return k + 1;
    }
  }
  return 0;
}

}  // namespace tvx::pstat
