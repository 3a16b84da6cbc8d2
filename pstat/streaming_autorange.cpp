// Streaming autorange: counts samples beyond the IE range's thresholds and,
// once enough have come, says which way to change and how many samples to
// discard while the converter settles. OffsetGain averages blocks of
// samples for the re-centring of the channel offsets and ranges.
#include "pstat/streaming_autorange.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "pstat/operations.h"

using namespace tvx::pstat;

namespace {

constexpr int kStabilities = 3;
constexpr double kNever = 9.999e33;  // settling time of a range the group does not use
constexpr int kOverStep = 3;
constexpr int kCountLimit = 20;

// Per model group: the ranges autoranging moves between, the thresholds of
// range 0 (range i: times 10^i) and each used range's settling times at
// stability 0, 1, 2, from the lowest used range up.
struct Group {
  int models[4];
  int lowest, highest;
  double upper0, lower0;
  double settle[kIeRanges][kStabilities];
};

constexpr Group kGroups[] = {
    {{16, 18, 16, 18}, 1, 10, 2.4375e-12, 2.2266e-13,
     {{1.17, 2.4, 66},
      {0.117, 0.24, 6.6},
      {0.0117, 0.024, 0.66},
      {0.00117, 0.0024, 0.066},
      {0.000117, 0.00024, 0.00661},
      {1.19e-5, 2.45e-5, 0.000673},
      {1.4e-6, 2.88e-6, 7.92e-5},
      {1.4e-6, 2.88e-6, 7.92e-5},
      {3.51e-7, 7.2e-7, 1.98e-5},
      {2.46e-7, 5.04e-7, 1.39e-5}}},
    {{17, 19, 32, 34}, 3, 11, 2.4375e-12, 2.2266e-13,
     {{0.03, 2.2, 66.6},
      {0.003, 0.22, 6.66},
      {0.0003, 0.022, 0.666},
      {3.01e-5, 0.0022, 0.0668},
      {3.09e-6, 0.000226, 0.00686},
      {3.9e-7, 2.86e-5, 0.000866},
      {1.2e-7, 8.8e-6, 0.000267},
      {9.3e-8, 6.82e-6, 0.000207},
      {9.3e-8, 6.82e-6, 0.000207}}},
    {{33, 35, 33, 35}, 3, 11, 6.09375e-12, 5.5665e-13,
     {{0.009, 0.66, 20},
      {0.0009, 0.066, 2},
      {9.01e-5, 0.00661, 0.2},
      {9.09e-6, 0.000667, 0.0202},
      {9.9e-7, 7.26e-5, 0.0022},
      {1.8e-7, 1.32e-5, 0.0004},
      {9.9e-8, 6.67e-6, 0.00022},
      {9.09e-8, 6.67e-6, 0.000202},
      {9.09e-8, 6.67e-6, 0.000202}}},
};

const Group* GroupOf(const Pstat* p) {
  for (const Group& g : kGroups)
    for (int m : g.models)
      if (m == p->model) return &g;
  return nullptr;
}

double SettlingTime(const Group& g, int range, int stability) {
  if (range < g.lowest || range > g.highest || stability < 0 || stability >= kStabilities) return kNever;
  return g.settle[range - g.lowest][stability];
}

// trunc(x) as a sample count: never negative, never past INT_MAX.
int Samples(double x) {
  if (!(x > 0)) return 0;
  return x >= double(INT_MAX) ? INT_MAX : int(x);
}

int AddSamples(int a, int b) { return a > INT_MAX - b ? INT_MAX : a + b; }

// The filter on the current channel delays the settling further.
int FilterDelay(const AutorangeState* s) {
  switch (s->pstat->ich_filter) {
    case 1: return Samples(s->rate * 0.001);
    case 2: return Samples(s->rate * 0.2);
    default: return 1;
  }
}

int HoldCount(const AutorangeState* s) { return s->hold_mode == 1 ? Samples(s->hold_time * s->rate + 2) : 0; }

int SettlingCount(AutorangeState* s, const Group& g, RangeDirection d, int range) {
  s->last_direction = d;
  int range_count = 0;
  if (s->enabled) {
    double settle = SettlingTime(g, range, s->pstat->stability);
    range_count = AddSamples(AddSamples(Samples(settle * s->rate), FilterDelay(s)), 2);
  }
  return std::max(range_count, HoldCount(s));
}

void ResetCounters(AutorangeState* s) { s->over_count = s->under_count = 0; }

// Half the peak-to-peak excursion about the mean, on whichever side is
// wider; signed values, so that a signal crossing zero is measured whole.
double Spread(double mean, double low, double high) { return std::max(high - mean, mean - low); }

}  // namespace

extern "C" {

// In galvanostat mode the IE range scales the applied current: changing it
// would change the experiment, so no change is ever asked for.
int Autorange(AutorangeState* s, const StreamSample* sample) {
  if (!s || !sample || !s->pstat) return 0;
  const Group* g = GroupOf(s->pstat);
  if (!g || s->pstat->shared.ctrl_mode == 0) return 0;
  int r = sample->range;
  if (r >= kIeRanges) return 0;
  double x = std::fabs(double(sample->current));
  double decade = std::pow(10.0, r);

  if (x > g->upper0 * decade && r < g->highest)
    s->over_count += kOverStep;
  else if (s->over_count > 0)
    --s->over_count;
  if (s->over_count > kCountLimit) {
    ResetCounters(s);
    return SettlingCount(s, *g, kRangeUp, r);
  }

  if (x < g->lower0 * decade && r > g->lowest)
    ++s->under_count;
  else
    s->under_count = 0;
  if (s->under_count > kCountLimit) {
    ResetCounters(s);
    return SettlingCount(s, *g, kRangeDown, r);
  }
  return 0;
}

void AR_ResetSpoofCounters(AutorangeState* s) {
  if (s) ResetCounters(s);
}

// A block converts on the range a change asked for during it is going to;
// the direction is used once, as the samples after the change carry the
// new range themselves.
int OffsetGain(AutorangeState* s, const StreamSample* sample) {
  if (!s || !sample || !s->pstat) return 0;
  double v[2] = {sample->current, sample->voltage};
  for (int c = 0; c < 2; ++c) {
    if (s->count == 0) {
      s->min[c] = s->max[c] = v[c];
      s->sum[c] = 0;
    }
    s->min[c] = std::min(s->min[c], v[c]);
    s->max[c] = std::max(s->max[c], v[c]);
    s->sum[c] += v[c];
  }
  ++s->count;
  if (s->count < std::max(Samples(s->block_time * s->rate), 1)) return 0;

  double mean[2], spread[2];
  for (int c = 0; c < 2; ++c) {
    mean[c] = s->sum[c] / s->count;
    spread[c] = Spread(mean[c], s->min[c], s->max[c]);
  }
  int range = sample->range;
  if (s->last_direction == kRangeUp) ++range;
  if (s->last_direction == kRangeDown) --range;
  s->last_direction = kNoChange;

  OffsetGainResult& out = s->result;
  out.voltage_mean = mean[1];
  out.current_mean = PstatIEConvert(s->pstat, range, mean[0]);
  out.current_spread = PstatIEConvert(s->pstat, range, spread[0]);
  out.voltage_spread = spread[1];
  out.rate = s->rate;
  out.fresh = 1;
  OG_ResetVars(s);
  return Samples(s->hold_time * s->rate + 2);
}

void OG_ResetVars(AutorangeState* s) {
  if (!s) return;
  s->count = 0;
  for (int c = 0; c < 2; ++c) s->min[c] = s->max[c] = s->sum[c] = 0;
}

}  // extern "C"
