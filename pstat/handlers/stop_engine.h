// The stop conditions every kind with thresholds and stop-at values shares:
// thresholds hold the stop-at checks off until a point leaves them, and a
// stop-at check fires after more consecutive points beyond its value than
// its delay. Conditions come in Min/Max pairs (even index Min, odd Max);
// the kind says which quantity of its record each condition tests.
//
// Threads: the owner runner's thread changes the settings and arms; the
// board's acquisition thread evaluates, on the armed copy only, so a
// setter during a run never races with the drain.
#pragma once
#include <cstdint>

namespace tvx::pstat {

class StopEngine {
 public:
  static constexpr int kMaxChecks = 6;

  struct Limit {
    float value = 0;
    bool enabled = false;
  };

  // thresholds and stop_ats: how many of each the kind has (at most kMaxChecks).
  StopEngine(int thresholds, int stop_ats);

  // Enable false clears the value too. False for an index the kind lacks.
  bool SetThreshold(int k, double value, bool enable);
  bool SetStopAt(int k, double value, bool enable);
  bool SetDelay(int k, int32_t count);

  // At Run: the armed sets become the settings, the counts start at 0.
  void Arm();

  // One point: `threshold_q[k]` is the quantity threshold k tests,
  // `stop_q[k]` the one stop-at k tests. The stop code (k + 1 of the
  // condition that fired), or 0.
  int Evaluate(const float* threshold_q, const float* stop_q);

  const Limit& threshold(int k) const { return thresholds_[k]; }
  const Limit& stop_at(int k) const { return stop_ats_[k]; }
  int32_t delay(int k) const { return delays_[k]; }

 private:
  bool InsideThresholds(const float* q) const;

  int threshold_count_, stop_count_;
  Limit thresholds_[kMaxChecks];
  Limit stop_ats_[kMaxChecks];
  int32_t delays_[kMaxChecks] = {};

  Limit armed_thresholds_[kMaxChecks];
  Limit armed_stop_ats_[kMaxChecks];
  int32_t armed_delays_[kMaxChecks] = {};
  int32_t counts_[kMaxChecks] = {};
  bool thresholds_armed_ = false;
};

}  // namespace tvx::pstat
