// Natives leave through RunError by longjmp: no frame here holds an object
// with a destructor.
#include "pstat/signal_build.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "pstat/operations.h"
#include "tarvix/numtext.h"

namespace tvx::pstat {

namespace {

// One row per type, in type order.
const SignalForm kForms[] = {
    {TVX_SIG_CAL, "CAL", "Unable to allocate signal.", "7 arguments required", 5,
     {{"Scan"}, {"Bias"}, {"ScanRange", true}, {"Time"}, {"Sample Rate"}}},
    {TVX_SIG_CONST, "CONST", "Unable to allocate signal.", "5 arguments required", 3,
     {{"Value"}, {"Time"}, {"Sample Rate"}}},
    {TVX_SIG_DSTEP, "SIGNALDSTEP", "Unable to allocate SIGNALDSTEP", "9 arguments required", 7,
     {{"Initial Value"}, {"Initial Time"}, {"Step 1 Value"}, {"Step 1 Time"}, {"Step 2 Value"}, {"Step 2 Time"},
      {"Sample Rate"}}},
    {TVX_SIG_MSTEP, "VSTEP", "Unable to allocate MSTEP", "8 arguments required", 6,
     {{"Initial Value"}, {"Initial Time"}, {"Step Value"}, {"Step Time"}, {"Number of Steps", true},
      {"Sample Rate"}}},
    {TVX_SIG_RAMP, "RAMP", "Unable to allocate signal.", "6 arguments required", 4,
     {{"Initial value."}, {"Final value."}, {"Scan rate."}, {"Sample time."}}},
    {TVX_SIG_RUPDN, "SIGNALRUPDN", "Unable to allocate SIGNALRUPDN", "14 arguments required", 12,
     {{"VInit"}, {"VApex"}, {"VFinal"}, {"VFinal"}, {"ScanInit"}, {"ScanFinal"}, {"ScanFinal"},
      {"Hold time, Vertex 0"}, {"Hold time, Vertex 1"}, {"Hold time, Vertex 2"}, {"SampleTime"},
      {"Cycles", true}}},
    {TVX_SIG_STEP, "SIGNALSTEP", "Unable to allocate SIGNALSTEP", "7 arguments required", 5,
     {{"Initial Value"}, {"Initial Time"}, {"Final Value"}, {"Final Time"}, {"Sample Rate"}}},
    {TVX_SIG_UPDN, "SIGNALUPDN", "Unable to allocate SIGNALUPDN", "8 arguments required", 6,
     {{"VInit"}, {"VApex"}, {"VFinal"}, {"ScanInit"}, {"ScanFinal"}, {"SampleTime"}}},
    {TVX_SIG_PV, "SIGNALPV", "Unable to allocate SIGNALPV", "17 arguments required", 15,
     {{"Vinit"}, {"Vstep"}, {"VPulseSize"}, {"ReversePulse", true}, {"FullSquareWave", true}, {"Symmetric", true},
      {"Vramp", true}, {"MaxCycles", true}, {"TimerRes"}, {"PulseOnTime"}, {"SampleTime"}, {"IntPeriod"},
      {"DropKnockEnabled", true}, {"DropKnockSignal Pulse Duration"}, {"DropKnockSignal Signal Polarity", true}}},
};
// FormOf indexes this table by type minus TVX_SIG_CAL, so the row count must equal the last type's
// value. A type added without its row fails this assertion.
static_assert(sizeof kForms / sizeof kForms[0] == TVX_SIG_PV);

// Counts are computed wide and saturate, so a long time over a short period
// cannot wrap.
uint32_t Saturate(double n) {
  // NaN fails the comparison, so NaN, zero and negative counts all give 0.
  if (!(n > 0)) return 0;
  // The value is clamped before the cast, because converting a double at or past 2^32 to uint32_t
  // is undefined. For example, 5e9 gives UINT32_MAX.
  return n >= 4294967295.0 ? UINT32_MAX : uint32_t(n);
}
uint32_t Saturate64(uint64_t n) { return n > UINT32_MAX ? UINT32_MAX : uint32_t(n); }
int32_t ClampInt(double n) {
  if (std::isnan(n)) return 0;
  return n >= 2147483647.0 ? INT32_MAX : n <= -2147483648.0 ? INT32_MIN : int32_t(n);
}

// A period the timer cannot run at would divide by zero or step away from
// every vertex: refused as a value of its argument.
double Period(const TvxSignal* s, const char* const* names, int k) {
  // The negated test also refuses NaN, which a plain test for period <= 0 would let through.
  double period = s->param[k];
  if (!(period > 0)) ParameterError(names[k], PARAM_INVALID_VALUE);
  return period;
}

// Kind, IE range, bias and scan range from the lowest and highest level in
// the script's units. Gives the factor that turns those units into volts at
// the control input; lowest and highest end up relative to the bias.
double Common(Pstat* p, TvxSignal* s, double lo, double hi, const char* scan_msg) {
  double factor = 1.0;
  // A potential signal is checked one level at a time and keeps a factor of 1.
  if (s->kind == TVX_SIG_POTENTIAL) {
    if (!PstatTestSignal(p, lo)) RunError("Voltage (%G) out of range", lo);
    if (!PstatTestSignal(p, hi)) RunError("Voltage (%G) out of range", hi);
  } else if (s->kind == TVX_SIG_CURRENT) {
    double largest = std::fmax(std::fabs(lo), std::fabs(hi));
    // The larger magnitude picks the IE range, and -2 means no range holds it. The range found
    // here is the one KindFits later asks the board to set.
    int range = PstatTestIERange(p, largest);
    if (range == -2) RunError("Current out of range (%G A).", largest);
    s->ie_range = range;
    double ratio = PstatGstatRatio(p, range);
    if (ratio == 0) RunError("Current out of range (%G A).", largest);
    // The factor scales amps to control volts. With a ratio of 0.001, levels of -2 mA and 1 mA
    // become -2 V and 1 V.
    factor = 1.0 / ratio;
    lo *= factor;
    hi *= factor;
    // A negative ratio reverses the scaled order, so the pair is swapped back to lowest, highest.
    if (lo > hi) std::swap(lo, hi);
  } else {
    RunError("Unsupported pstat control mode: %d", s->kind);
  }
  double res = PstatBiasResolution(p);
  // The bias is the midpoint, clipped by the board and snapped to a multiple of the resolution.
  // Levels 0.2 and 1.0 with a resolution of 0.25 give a bias of 0.5 and relative limits of -0.3
  // and 0.5.
  double bias = PstatBoundBias(p, (lo + hi) / 2);
  if (res > 0) bias = Round(bias / res) * res;
  s->bias = bias;
  s->lowest = lo - bias;
  s->highest = hi - bias;
  // Here -2 means no scan range covers both relative limits. The larger magnitude is passed for
  // any %G that scan_msg holds.
  int range = PstatTestScanRange(p, s->lowest, s->highest);
  if (range == -2) RunError(scan_msg, std::fmax(std::fabs(s->lowest), std::fabs(s->highest)));
  s->scan_range = range;
  return factor;
}

// This needs s->bias from Common first: the level is scaled to control volts, then taken relative
// to the bias.
float Relative(const TvxSignal* s, double level, double factor) { return float(level * factor - s->bias); }

void BuildCal(Pstat*, TvxSignal* s, const char* const*) {
  // Taken as given, unchecked: calibration drives the DACs directly.
  s->u.level.scan = float(s->param[0]);
  // Values by position: scan 0, bias 1, scan range 2 (truncated), time 3, period 4.
  s->bias = s->param[1];
  s->scan_range = int32_t(s->param[2]);
  s->period = s->param[4];
  s->lowest = s->highest = s->param[0];
  uint32_t n = DWRound(s->param[3] / s->period);
  // A zero count is raised to one point, so a very short time still plays the level once.
  s->npoints = n ? n : 1;
}

void BuildConst(Pstat* p, TvxSignal* s, const char* const* names) {
  s->period = Period(s, names, 2);
  double level = s->param[0];
  // With lo equal to hi, Common centres the bias on the level itself.
  double factor = Common(p, s, level, level, "Scan out of scan range");
  // The whole level goes into the bias; only a level beyond the bias DAC's
  // reach leaves the rest to the scan DAC.
  float scan = Relative(s, level, factor);
  // For example, if PstatBoundBias clips 3.0 to 2.0 and no rounding applies, the comparison fails
  // and the scan keeps the remaining 1.0.
  if (PstatBoundBias(p, level * factor) == level * factor) scan = 0;
  // The scan range is picked again for the value actually played, which may now be 0 rather than
  // the limits Common tested.
  int range = PstatTestScanRange(p, scan, scan);
  if (range == -2) RunError("Scan out of scan range");
  s->scan_range = range;
  s->lowest = s->highest = scan;
  s->u.level.scan = scan;
  uint32_t n = DWRound(s->param[1] / s->period);
  s->npoints = n ? n : 1;
}

// STEP (two segments) and DSTEP (three): values are level, time pairs.
void BuildSteps(Pstat* p, TvxSignal* s, const char* const* names, int segments, const char* scan_msg) {
  // The period follows the level, time pairs: value 4 for STEP and value 6 for DSTEP.
  s->period = Period(s, names, 2 * segments);
  double lo = s->param[0], hi = s->param[0];
  for (int k = 1; k < segments; ++k) {
    lo = std::fmin(lo, s->param[2 * k]);
    hi = std::fmax(hi, s->param[2 * k]);
  }
  double factor = Common(p, s, lo, hi, scan_msg);
  TvxSigSteps& t = s->u.steps;
  t.segments = segments;
  uint64_t total = 0;
  for (int k = 0; k < segments; ++k) {
    double time = s->param[2 * k + 1];
    // The first segment lasts one period at least; the others none.
    time = k == 0 ? std::fmax(time, s->period) : std::fmax(time, 0.0);
    t.level[k] = Relative(s, s->param[2 * k], factor);
    // Example: a period of 0.1 s with times of 0.05 and 2.0 gives counts of 1 and 20, so 21
    // points.
    t.count[k] = DWRound(time / s->period);
    total += t.count[k];
  }
  // The counts are summed in 64 bits, so large counts cannot wrap before saturating.
  s->npoints = Saturate64(total);
  s->pre_step = s->type == TVX_SIG_DSTEP ? s->param[1] : 0.0;
}

void BuildMStep(Pstat* p, TvxSignal* s, const char* const* names) {
  s->period = Period(s, names, 5);
  // Values: initial level 0, initial time 1, step 2, step time 3, number of steps 4, period 5.
  int32_t steps = int32_t(s->param[4]);
  if (steps < 0) ParameterError(names[4], PARAM_INVALID_VALUE);
  double vi = s->param[0], dv = s->param[2];
  // The staircase ends at this level, so the span lies between it and the first level whichever
  // way the steps go.
  double last = vi + steps * dv;
  double factor = Common(p, s, std::fmin(vi, last), std::fmax(vi, last), "Scan out of scan range");
  TvxSigMStep& m = s->u.mstep;
  m.initial = Relative(s, vi, factor);
  m.step = float(dv * factor);
  // A step finer than the chosen scan range's resolution would not move the output.
  if (PstatScanResolution(p, s->scan_range) > std::fabs(m.step))
    RunError("Step size insignificant, use constant signal.");
  m.steps = steps;
  // A negative time counts as none: every segment has its one point.
  m.initial_count = Saturate(std::trunc(std::fmax(s->param[1], 0.0) / s->period) + 1);
  m.step_count = Saturate(std::trunc(std::fmax(s->param[3], 0.0) / s->period) + 1);
  // The total is computed in 64 bits, so steps times step_count cannot wrap. With 5 initial points
  // and 3 steps of 3 points each, the total is 14.
  m.total = uint64_t(m.initial_count) + uint64_t(steps) * m.step_count;
  s->npoints = Saturate64(m.total);
}

void BuildRamp(Pstat* p, TvxSignal* s, const char* const* names) {
  s->period = Period(s, names, 3);
  double vi = s->param[0], vf = s->param[1], rate = std::fabs(s->param[2]);
  if (!(rate > 0) || std::isinf(rate)) ParameterError(names[2], PARAM_INVALID_VALUE);
  // The sign comes from the direction of travel, so the step and the span share a sign and the
  // quotient below is non-negative, even when a negative factor flips both.
  if (vf < vi) rate = -rate;
  double factor = Common(p, s, std::fmin(vi, vf), std::fmax(vi, vf), "Scan out of scan range");
  TvxSigRamp& r = s->u.ramp;
  r.initial = Relative(s, vi, factor);
  r.final_ = Relative(s, vf, factor);
  r.step = float(s->period * rate * factor);
  // A span smaller than one scan resolution cannot be swept.
  if (PstatScanResolution(p, s->scan_range) > std::fabs(double(r.initial) - r.final_))
    RunError("Scan range insignificant, use constant signal.");
  // Example: 0 to 1 V at 0.1 V/s with a period of 0.01 s gives steps of 0.001 V and 1001 points,
  // counting the start.
  uint64_t n = uint64_t(DWRound((double(r.final_) - r.initial) / r.step)) + 1;
  s->npoints = Saturate64(n);
}

// Points of a sweep: the first, each segment's steps, each hold's repeats.
uint32_t SweepPoints(const TvxSigSweep& w) {
  double n[3] = {}, h[3] = {};
  for (int k = 0; k < w.segments; ++k)
    if (w.enabled[k]) {
      // The steps are the span over the step, rounded. A hold of h counts adds h - 1 points,
      // because its first point is already counted.
      n[k] = std::nearbyint(std::fabs(double(w.level[k + 1]) - w.level[k]) / std::fabs(double(w.step[k])));
      h[k] = std::fmax(w.hold_count[k] - 1.0, 0.0);
    }
  // Example: UPDN of 0, 1, 0 V with steps of 0.01 V and no holds gives 1 + 100 + 100 = 201 points.
  double total = 1 + n[0] + h[0] + n[1] + h[1];
  if (w.segments == 3) {
    // Each RUPDN cycle after the first adds, when segment 1 is enabled, its steps plus the first
    // hold's extra points, then segment 1's steps and hold again. The last segment is added once,
    // and cycles below 1 count as 1.
    double back = w.enabled[1] ? n[1] + std::fmax(w.hold_count[0] - 1.0, 0.0) : 0;
    total += (std::fmax(w.cycles, 1) - 1.0) * (back + n[1] + h[1]) + n[2] + h[2];
  }
  return Saturate(total);
}

// UPDN: levels 0-2, rates 3-4, period 5. RUPDN: levels 0-3, rates 4-6,
// holds 7-9, period 10, cycles 11.
void BuildSweep(Pstat* p, TvxSignal* s, const char* const* names) {
  bool cyclic = s->type == TVX_SIG_RUPDN;
  int segments = cyclic ? 3 : 2;
  int rates = segments + 1;
  int period_at = cyclic ? 10 : 5;
  s->period = Period(s, names, period_at);
  double lo = s->param[0], hi = s->param[0];
  for (int k = 1; k <= segments; ++k) {
    lo = std::fmin(lo, s->param[k]);
    hi = std::fmax(hi, s->param[k]);
  }
  double factor = Common(p, s, lo, hi, "Voltage Span out of scan range");
  TvxSigSweep& w = s->u.sweep;
  w.segments = segments;
  w.cycles = cyclic ? int32_t(s->param[11]) : 1;
  for (int k = 0; k <= segments; ++k) w.level[k] = Relative(s, s->param[k], factor);
  double res = PstatScanResolution(p, s->scan_range);
  int enabled = 0;
  for (int k = 0; k < segments; ++k) {
    // A segment whose two converted levels are equal is flat: it gets no step, no window and no
    // check of its rate.
    w.first_enabled[k] = w.level[k] != w.level[k + 1];
    // Example: a period of 0.25 s and a 1 s hold give 5 counts. UPDN has no holds, so its segments
    // get 1 count, which adds no extra points.
    w.hold_count[k] = cyclic ? ClampInt(std::trunc(s->param[7 + k] / s->period) + 1) : 1;
    if (!w.first_enabled[k]) {
      w.first_step[k] = 0;
      w.window[k] = 0;
      continue;
    }
    ++enabled;
    // The rate is scaled to control volts and then signed by the segment's direction, so the sign
    // given in the script is ignored.
    double rate = std::fabs(s->param[rates + k] * factor);
    if (w.level[k + 1] < w.level[k]) rate = -rate;
    w.first_step[k] = float(s->period * rate);
    // The negated test also refuses a NaN step.
    if (!(std::fabs(w.first_step[k]) >= res)) RunError("Step size is too small.");
    w.window[k] = std::fabs(w.first_step[k]) / 2;
  }
  // UPDN must turn at the apex, so 0 to 1 to 2 V is refused. A flat segment is exempt from this
  // check.
  if (!cyclic && w.first_enabled[0] && w.first_enabled[1] && (w.first_step[0] > 0) == (w.first_step[1] > 0))
    RunError("Scan directions must be opposite in sign.");
  if (!enabled) RunError("No valid scans defined.");
  for (int k = 0; k < 3; ++k) {
    // SweepPoints reads these working copies, so they take the built values before counting.
    w.step[k] = w.first_step[k];
    w.enabled[k] = w.first_enabled[k];
  }
  s->npoints = SweepPoints(w);
}

// Values: Vinit 0, Vstep 1, VPulseSize 2, ReversePulse 3, FullSquareWave 4,
// Symmetric 5, Vramp 6, MaxCycles 7, TimerRes 8, PulseOnTime 9, SampleTime
// 10, IntPeriod 11, DropKnockEnabled 12, its duration 13, its polarity 14.
void BuildPulse(Pstat* p, TvxSignal* s, const char*) {
  const double* v = s->param;
  double pulse = v[2], vinit = v[0], vstep = v[1];
  int32_t max_cycles = int32_t(v[7]);
  double lo, hi;
  // The span covers every level of the staircase plus one pulse either way. Vinit 0, Vstep 0.005,
  // a pulse of 0.05 and 101 cycles give -0.05 to 0.55.
  if (vstep >= 0) {
    lo = vinit - pulse;
    hi = vinit + vstep * (max_cycles - 1) + pulse;
  } else {
    lo = vinit - pulse + vstep * (max_cycles - 1);
    hi = vinit + pulse;
  }
  if (lo > hi) std::swap(lo, hi);
  // With Symmetric set, a falling staircase also gets a falling pulse. The span above is the same
  // either way.
  if (vstep < 0 && v[5] != 0) pulse = -pulse;
  double factor = Common(p, s, lo, hi, "Voltage Scan (%G) out of scan range");
  TvxSigPulse& t = s->u.pulse;
  t.vinit = Relative(s, vinit, factor);
  t.vstep = float(vstep * factor);
  t.pulse = float(pulse * factor);
  double res = v[8], on = v[9], sample = v[10], integ = v[11];
  // Checked before the drop-knock ticks are counted with it.
  if (!(res > 0)) RunError("Invalid Timer Resolution (%G). It must be > 0", res);
  t.dk_enabled = v[12] != 0;
  t.dk_polarity = int32_t(v[14]);
  // Example: a duration of 0.01 s at 0.001 s ticks gives trunc(10.5) + 1 = 11 ticks.
  t.dk_duration = ClampInt(std::trunc(v[13] / res + 0.5) + 1);
  t.dk_counter = t.dk_duration;
  if (!(integ >= 0)) RunError("Invalid Integration Period (%G). It must be > 0", integ);
  if (integ > sample)
    RunError("The Integration Period is greater than the Sample Time (%G > %G). Try turning off Noise Rejection or "
             "use a longer Sample Period",
             integ, sample);
  if (on > sample)
    RunError("Pulse On Time is greater than the Sample Time (%G > %G). Try changing to Pulse On Time or Sample Time",
             on, sample);
  if (on > 0 && on < integ)
    RunError("Pulse On time (%G) is too short. Try turning off Noise Rejection or increasing Pulse On time", on);
  // ReversePulse starts the cycle at phase 2 rather than phase 0.
  t.start_phase = v[3] != 0 ? 2 : 0;
  // Phase 0 sits at -pulse only for a full square wave, phase 2 is always at +pulse, and phases 1
  // and 3 have no offset.
  t.offset[0] = v[4] != 0 ? -t.pulse : 0.0f;
  t.offset[1] = 0;
  t.offset[2] = t.pulse;
  t.offset[3] = 0;
  double time[4];
  if (on != 0) {
    // The four phases sum to the sample time. A sample of 0.1, an on time of 0.05 and an
    // integration of 0.02 give 0.03, 0.02, 0.03 and 0.02 s.
    time[0] = sample - on - integ;
    time[1] = integ;
    time[2] = on - integ;
    time[3] = integ;
  } else {
    // Without an on time, the pulse fills all of the sample except the final integration.
    time[0] = time[1] = 0;
    time[2] = sample - integ;
    time[3] = integ;
  }
  bool any = false;
  for (int k = 0; k < 4; ++k) {
    // Example: an on time of 0.09 with an integration of 0.02 in a 0.1 sample makes phase 0
    // negative.
    if (time[k] < 0) RunError("Invalid Sample Period (%G). Try using a larger value", sample);
    // Rounded to the nearest tick, the example above gives 30, 20, 30 and 20 ticks at 0.001 s.
    t.ticks[k] = ClampInt(std::trunc(time[k] / res + 0.5));
    any = any || t.ticks[k] != 0;
  }
  // A cycle of no ticks at all would never move on.
  if (!any) RunError("Invalid Sample Period (%G). Try using a larger value", sample);
  t.vramp = v[6] != 0;
  t.max_cycles = max_cycles;
  s->period = res;  // the train steps once per timer tick
  // There is one point per cycle, and a non-positive MaxCycles gives none.
  s->npoints = max_cycles > 0 ? uint32_t(max_cycles) : 0;
}

}  // namespace

// There is no range check here, so callers must pass a type from TVX_SIG_CAL to TVX_SIG_PV.
const SignalForm& FormOf(uint32_t type) { return kForms[type - TVX_SIG_CAL]; }

void BuildSignal(Pstat* p, const TvxAnyFn* table, TvxSignal* s, const char* const* names) {
  s->device = reinterpret_cast<uintptr_t>(p);
  s->table = reinterpret_cast<uintptr_t>(table);
  s->nparams = FormOf(s->type).count;
  // These are cleared because the record may hold an earlier build, and only current signals set
  // ie_range and only DSTEP sets pre_step.
  s->ie_range = 0;
  s->pre_step = 0;
  switch (s->type) {
    case TVX_SIG_CAL: BuildCal(p, s, names); break;
    case TVX_SIG_CONST: BuildConst(p, s, names); break;
    case TVX_SIG_STEP: BuildSteps(p, s, names, 2, "Voltage Step out of range"); break;
    case TVX_SIG_DSTEP: BuildSteps(p, s, names, 3, "Voltage Dstep out of range"); break;
    case TVX_SIG_MSTEP: BuildMStep(p, s, names); break;
    case TVX_SIG_RAMP: BuildRamp(p, s, names); break;
    case TVX_SIG_UPDN:
    case TVX_SIG_RUPDN: BuildSweep(p, s, names); break;
    // The pulse train reports its errors by message rather than by parameter name, so it is given
    // no names.
    case TVX_SIG_PV: BuildPulse(p, s, nullptr); break;
    default: RunError("Unsupported signal type: %u", s->type);
  }
  TvxSignalReset(s);
}

}  // namespace tvx::pstat
