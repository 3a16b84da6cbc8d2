// Every signal type's points against their closed form: levels relative to
// the bias, segment and cycle outputs, point counts, and where a sweep ends.
#include <cmath>
#include <functional>

#include "tests/signals/signal_fixture.h"

namespace tvx::test {
namespace {

using Points = std::vector<SignalPoint>;

// n points of a level.
void Hold(Points& out, float value, int n, int seg = 0, int cycle = 0) {
  for (int i = 0; i < n; ++i) out.push_back({value, seg, cycle});
}
// The points of a segment after its start: start + i * step up to its end.
void Sweep(Points& out, float from, float to, float step, int seg, int cycle) {
  int n = int(std::lround(std::fabs(to - from) / std::fabs(step)));
  for (int i = 1; i <= n; ++i) out.push_back({from + i * step, seg, cycle});
}

class SignalPoints : public SignalFixture {};

TEST_F(SignalPoints, EveryTypeAgainstItsClosedForm) {
  struct Case {
    const char* name;
    const char* ctor;
    std::vector<Evalue> values;
    double bias;
    std::function<Points()> expected;
  } cases[] = {
      {"ramp up, 101 points", "ExpVrampNew", {Real(0), Real(1), Real(0.1f), Real(0.1f)}, 0.5,
       [] {
         Points p;
         for (int i = 0; i <= 100; ++i) p.push_back({-0.5f + 0.01f * i, 0, 0});
         return p;
       }},
      {"ramp down, the rate's sign ignored", "ExpVrampNew", {Real(0.2f), Real(-0.2f), Real(-2), Real(0.01f)}, 0,
       [] {
         Points p;
         for (int i = 0; i <= 20; ++i) p.push_back({0.2f - 0.02f * i, 0, 0});
         return p;
       }},
      {"constant: the level is all bias", "ExpVconstNew", {Real(1), Real(0.5f), Real(0.1f)}, 1.0,
       [] {
         Points p;
         Hold(p, 0, 5);
         return p;
       }},
      {"constant shorter than half a period", "ExpVconstNew", {Real(1), Real(0.04f), Real(0.1f)}, 1.0,
       [] {
         Points p;
         Hold(p, 0, 1);
         return p;
       }},
      // Beyond the bias DAC's 8 V the rest goes to the scan DAC.
      {"constant beyond the bias range", "ExpVconstNew", {Real(10), Real(0.3f), Real(0.1f)}, 8.0,
       [] {
         Points p;
         Hold(p, 2.0f, 3);
         return p;
       }},
      {"step", "ExpVstepNew", {Real(0.2f), Real(0.3f), Real(0.4f), Real(0.2f), Real(0.1f)}, 0.3,
       [] {
         Points p;
         Hold(p, -0.1f, 3, 0);
         Hold(p, 0.1f, 2, 1);
         return p;
       }},
      {"step: no final time, a short initial one", "ExpVstepNew",
       {Real(0.2f), Real(0.01f), Real(0.4f), Real(-1), Real(0.1f)}, 0.3,
       [] {
         Points p;
         Hold(p, -0.1f, 1, 0);
         return p;
       }},
      {"double step", "ExpVdstepNew",
       {Real(0), Real(0.05f), Real(0.5f), Real(0.2f), Real(-0.5f), Real(0.1f), Real(0.1f)}, 0,
       [] {
         Points p;
         Hold(p, 0, 1, 0);
         Hold(p, 0.5f, 2, 1);
         Hold(p, -0.5f, 1, 2);
         return p;
       }},
      {"staircase", "ExpVmstepNew", {Real(0), Real(0.25f), Real(0.1f), Real(0.1f), Index(3), Real(0.1f)}, 0.15,
       [] {
         Points p;
         Hold(p, -0.15f, 3, 0);
         Hold(p, -0.05f, 2, 1);
         Hold(p, 0.05f, 2, 2);
         Hold(p, 0.15f, 2, 3);
         return p;
       }},
      {"up-down, the vertex once", "ExpVupdnNew", {Real(0), Real(0.5f), Real(0.2f), Real(0.1f), Real(0.05f), Real(0.1f)},
       0.25,
       [] {
         Points p = {{-0.25f, 0, 0}};
         Sweep(p, -0.25f, 0.25f, 0.01f, 0, 0);
         Sweep(p, 0.25f, -0.05f, -0.005f, 1, 0);
         return p;
       }},
      {"up-down with an empty first segment", "ExpVupdnNew",
       {Real(0.5f), Real(0.5f), Real(0.3f), Real(0.1f), Real(0.1f), Real(0.1f)}, 0.4,
       [] {
         Points p = {{0.1f, 0, 0}};
         Sweep(p, 0.1f, -0.1f, -0.01f, 1, 0);
         return p;
       }},
      // Holds: vertex 0 three points (two repeats), vertex 1 none, vertex 2
      // two (one repeat). Repeated cycles sweep back from level 2.
      {"cyclic up-down, two cycles", "ExpVrupdnNew",
       {Real(0), Real(0.2f), Real(-0.2f), Real(0.1f), Real(0.1f), Real(0.2f), Real(0.1f), Real(0.2f), Real(0),
        Real(0.1f), Real(0.1f), Index(2)},
       0,
       [] {
         Points p = {{0, 0, 0}};
         Sweep(p, 0, 0.2f, 0.01f, 0, 0);
         Hold(p, 0.2f, 2, 0, 0);
         Sweep(p, 0.2f, -0.2f, -0.02f, 1, 0);
         Sweep(p, -0.2f, 0.2f, 0.02f, 0, 1);
         Hold(p, 0.2f, 2, 0, 1);
         Sweep(p, 0.2f, -0.2f, -0.02f, 1, 1);
         Sweep(p, -0.2f, 0.1f, 0.01f, 2, 2);
         Hold(p, 0.1f, 1, 2, 2);
         return p;
       }},
      {"cyclic up-down, one cycle", "ExpVrupdnNew",
       {Real(0), Real(0.2f), Real(-0.2f), Real(0.1f), Real(0.1f), Real(0.2f), Real(0.1f), Real(0), Real(0), Real(0),
        Real(0.1f), Index(1)},
       0,
       [] {
         Points p = {{0, 0, 0}};
         Sweep(p, 0, 0.2f, 0.01f, 0, 0);
         Sweep(p, 0.2f, -0.2f, -0.02f, 1, 0);
         Sweep(p, -0.2f, 0.1f, 0.01f, 2, 1);
         return p;
       }},
      {"calibration level as given", "ExpVcalNew", {Real(0.25f), Real(1), Index(1), Real(0.3f), Real(0.1f)}, 1.0,
       [] {
         Points p;
         Hold(p, 0.25f, 3);
         return p;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NativeResult r = New(c.ctor, c.values);
    ASSERT_FALSE(r.error) << Message();
    TvxSignal* s = Rec(r);
    Points expected = c.expected();
    Points got = RunSignal(s);
    EXPECT_NEAR(s->bias, c.bias, 1e-6);
    EXPECT_EQ(s->npoints, expected.size());
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(got[i].value, expected[i].value, 2e-5);
      EXPECT_EQ(got[i].seg, expected[i].seg);
      EXPECT_EQ(got[i].cycle, expected[i].cycle);
    }
    // A second run gives the same points.
    EXPECT_EQ(RunSignal(s).size(), expected.size());
  }
}

// A repeated cycle sweeps back at the second rate; when that outruns the
// first rate's end window it still stops on the vertex, and a second run
// after such cycles starts again at the first rate.
TEST_F(SignalPoints, CyclicSweepNeverPassesItsVertex) {
  NativeResult r = New("ExpVrupdnNew", {Real(0), Real(0.1f), Real(-0.1f), Real(0), Real(0.013f), Real(0.37f),
                                        Real(0.1f), Real(0), Real(0), Real(0), Real(0.1f), Index(4)});
  ASSERT_FALSE(r.error) << Message();
  TvxSignal* s = Rec(r);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    Points got = RunSignal(s);
    ASSERT_FALSE(got.empty());
    ASSERT_LT(got.size(), 2000u);
    float highest = -1, lowest = 1;
    for (const SignalPoint& p : got) {
      highest = std::fmax(highest, p.value);
      lowest = std::fmin(lowest, p.value);
    }
    EXPECT_LE(highest, 0.1f + 0.0013f / 2);
    EXPECT_GE(lowest, -0.1f - 0.037f / 2);
    EXPECT_EQ(got.back().seg, 2);
    EXPECT_NEAR(got.back().value, 0, 0.01f / 2 + 1e-6);  // within the last segment's window
    EXPECT_NEAR(got[1].value - got[0].value, 0.0013f, 1e-6);
  }
}

// The pulse train at interrupt time: phases of 2, 1, 2, 1 ticks, each tick
// reporting the phase it began in.
TEST_F(SignalPoints, PulseTrainTicks) {
  struct Case {
    const char* name;
    int full_square, vramp;
  } cases[] = {{"staircase base", 0, 1}, {"fixed base", 0, 0}, {"square wave", 1, 1}};
  const float vinit = -0.01f, vstep = 0.01f, pulse = 0.05f;  // relative to the 0.01 V bias
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NativeResult r = New("ExpEpvNew", {Real(0), Real(vstep), Real(pulse), Index(0), Index(c.full_square), Index(0),
                                       Index(c.vramp), Index(3), Real(0.001f), Real(0.003f), Real(0.006f),
                                       Real(0.001f), Index(0), Real(0), Index(0)});
    ASSERT_FALSE(r.error) << Message();
    TvxSignal* s = Rec(r);
    EXPECT_NEAR(s->bias, 0.01, 1e-9);
    EXPECT_NEAR(s->period, 0.001, 1e-9);
    float off0 = c.full_square ? -pulse : 0;
    EXPECT_NEAR(s->value, vinit + off0, 1e-6);
    const int seg_of[6] = {0, 0, 1, 2, 2, 3};
    for (int t = 0; t < 18; ++t) {
      SCOPED_TRACE(t);
      int valid = 0, digital = 5;
      uint8_t seg = 9;
      uint16_t cycle = 9;
      float v = TvxSignalTick(s, &valid, &seg, &cycle, &digital);
      if (t == 17) {
        EXPECT_EQ(valid, 0);
        break;
      }
      int k = t / 6, pos = t % 6;
      float base = vinit + k * vstep;
      float want = pos < 2 ? base + off0 : pos < 5 ? base + pulse : (c.vramp ? base + vstep + off0 : vinit);
      if (pos < 2 && !c.vramp && k > 0) want = vinit;
      EXPECT_EQ(valid, 1);
      EXPECT_NEAR(v, want, 1e-6);
      EXPECT_EQ(seg, seg_of[pos]);
      EXPECT_EQ(cycle, k);
      EXPECT_EQ(digital, -1);
    }
  }
}

// The drop-knock output: on for its ticks from the start of each cycle,
// then off; untouched in between.
TEST_F(SignalPoints, DropKnockOutput) {
  NativeResult r = New("ExpEpvNew", {Real(0), Real(0.01f), Real(0.05f), Index(0), Index(0), Index(0), Index(1),
                                     Index(3), Real(0.001f), Real(0.003f), Real(0.006f), Real(0.001f), Index(1),
                                     Real(0.002f), Index(1)});
  ASSERT_FALSE(r.error) << Message();
  TvxSignal* s = Rec(r);
  EXPECT_EQ(s->u.pulse.dk_duration, 3);
  const int expected[12] = {1, 1, 0, -1, -1, -1, 1, 1, 0, -1, -1, -1};
  for (int t = 0; t < 12; ++t) {
    int valid = 0, digital = 5;
    TvxSignalTick(s, &valid, nullptr, nullptr, &digital);
    EXPECT_EQ(digital, expected[t]) << t;
  }
}

// Currents are turned into the control voltage of the range that holds
// the largest of them.
TEST_F(SignalPoints, CurrentLevelsBecomeControlVolts) {
  NativeResult r = New("ExpIrampNew", {Real(0), Real(1e-3f), Real(1e-3f), Real(0.1f)});
  ASSERT_FALSE(r.error) << Message();
  TvxSignal* s = Rec(r);
  int range = driver_.Call<int>("PstatTestIERange", board_, 1e-3);
  ASSERT_GE(range, 0);
  double volts_per_amp = 1.0 / driver_.Call<double>("PstatGstatRatio", board_, range);
  EXPECT_EQ(s->kind, TVX_SIG_CURRENT);
  EXPECT_EQ(s->ie_range, range);
  double a = 0, b = double(1e-3f) * volts_per_amp;
  EXPECT_NEAR(s->lowest + s->bias, std::fmin(a, b), 1e-6);
  EXPECT_NEAR(s->highest + s->bias, std::fmax(a, b), 1e-6);
  EXPECT_EQ(s->npoints, 11u);
}

}  // namespace
}  // namespace tvx::test
