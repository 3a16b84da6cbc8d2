// Building a chain from (rate, bandwidth, order), and running samples
// through it against the stage-by-stage definition: decimation, values,
// delay, and what a low-pass chain does to sines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numeric>

#include "tests/esa/chain_fixture.h"

namespace tvx::test {
namespace {

using namespace pstat::esa;

TEST(FilterChain, StagesAndDelay) {
  const std::vector<uint32_t> ten_tens(10, 10);
  // 72 / rate for each stage after the first, rates 1e11 ... 1e3.
  double ten_stage_delay = 73 / 1e12 + 16 / 100.0;
  for (double rate = 1e11; rate >= 1e3; rate /= 10) ten_stage_delay += 72 / rate;
  struct Case {
    const char* name;
    double rate, bandwidth;
    int32_t order;
    std::vector<uint32_t> decimations;  // the 73-tap stages
    double delay;
  } cases[] = {
      {"two stages of 10 to 10 Hz", 1000, 5, 17, {10, 10}, 73 / 1000.0 + 72 / 100.0 + 16 / 10.0},
      {"one stage of 8 to 125 Hz", 1000, 60, 43, {8}, 73 / 1000.0 + 42 / 125.0},
      {"one stage of 5", 1000, 100, 68, {5}, 73 / 1000.0 + 67 / 200.0},
      {"rate exactly ten times the target", 1000, 50, 17, {10}, 73 / 1000.0 + 16 / 100.0},
      {"rate just above ten times the target", 1000, 49, 17, {10, 1}, 73 / 1000.0 + 72 / 100.0 + 16 / 100.0},
      {"target at the rate", 1000, 500, 17, {1}, 73 / 1000.0 + 16 / 1000.0},
      {"ten stages at most", 1e12, 1e-3, 17, ten_tens, ten_stage_delay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double delay = -1;
    Chain f = MakeChain(c.rate, c.bandwidth, c.order, &delay);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->stages, c.decimations.size() + 1);
    CircBuffer* s = f->first;
    for (uint32_t d : c.decimations) {
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(CB_MaxLength(s), 73u);
      EXPECT_EQ(CB_OutputFreq(s), d);
      EXPECT_EQ(CB_Length(s), 0u);
      s = CB_NextFilterStage(s);
    }
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(CB_MaxLength(s), uint32_t(c.order));
    EXPECT_EQ(CB_OutputFreq(s), 2u);
    EXPECT_EQ(CB_NextFilterStage(s), nullptr);
    EXPECT_NEAR(delay, c.delay, 1e-12 * c.delay);
    EXPECT_EQ(f->delay, delay);
  }
}

struct RunCase {
  const char* name;
  double rate, bandwidth;
  int32_t order;
  std::vector<uint32_t> decimations;
};
const RunCase kTwoStages{"two stages", 1000, 60, 43, {8}};
const RunCase kThreeStages{"three stages", 1000, 5, 17, {10, 10}};

size_t Period(const RunCase& c) {  // inputs per output
  return std::accumulate(c.decimations.begin(), c.decimations.end(), size_t(2), std::multiplies<>());
}

// An impulse in the current and a step in the voltage, both at input p:
// every output is the definition's, and the chain's delay is the time the
// impulse takes to leave it and the step to settle.
TEST(FilterChain, ImpulseAndStepFollowTheDefinition) {
  for (const RunCase& c : {kTwoStages, kThreeStages}) {
    for (size_t p : {size_t(500), size_t(777)}) {
      SCOPED_TRACE(std::string(c.name) + ", at input " + std::to_string(p));
      double delay = 0;
      Chain f = MakeChain(c.rate, c.bandwidth, c.order, &delay);
      ASSERT_NE(f, nullptr);
      const double settled_at = double(p) + delay * c.rate;  // input index
      std::vector<Sample> in(size_t(settled_at) + 5 * Period(c));
      for (size_t i = 0; i < in.size(); ++i) in[i] = {i, i == p ? 1.0 : 0.0, i >= p ? 1.0 : 0.0, uint8_t(i % 12)};
      const std::vector<Output> out = RunChain(*f, Elements(in));
      const std::vector<Sample> expected = ReferenceChain(in, c.decimations, c.order);

      ASSERT_EQ(out.size(), expected.size());
      for (size_t k = 0; k < out.size(); ++k) {
        ASSERT_EQ(out[k].input, expected[k].input) << "output " << k;
        EXPECT_NEAR(out[k].element.current, expected[k].current, 1e-6) << "output " << k;
        EXPECT_NEAR(out[k].element.voltage, expected[k].voltage, 1e-5) << "output " << k;
        EXPECT_EQ(out[k].element.range, expected[k].range) << "output " << k;
      }
      // Outputs come once every stage is full, then every period inputs.
      for (size_t k = 1; k < out.size(); ++k) EXPECT_EQ(out[k].input - out[k - 1].input, Period(c));

      double gain = 1;  // what the step settles to
      for (uint32_t d : c.decimations)
        gain *= std::accumulate(ReferenceStageTable(d), ReferenceStageTable(d) + 73, 0.0);
      gain *= std::accumulate(FinalTable(c.order), FinalTable(c.order) + c.order + 1, 0.0);
      size_t last_seen = 0, after = 0;
      for (const Output& o : out) {
        if (o.element.current != 0) last_seen = o.input;
        if (double(o.input) < settled_at) continue;
        ++after;
        EXPECT_EQ(o.element.current, 0.0f) << "input " << o.input;
        EXPECT_NEAR(o.element.voltage, gain, 1e-5) << "input " << o.input;
      }
      EXPECT_GT(after, 0u);
      // ... and not much earlier. Each stage gives outputs only on its grid
      // and weights its oldest element 0: the last output to see the impulse
      // may come up to a period and a first-stage decimation (and 1) before.
      const double slack = double(Period(c) + c.decimations[0] + 1);
      EXPECT_GE(double(last_seen), settled_at - slack) << "last seen at " << last_seen;
    }
  }
}

// Without filtering a chain still decimates: it passes on whole input
// elements, at the points where it would filter.
TEST(FilterChain, UnfilteredPassesInputElements) {
  const RunCase c{"with a stage of 1", 1000, 49, 17, {10, 1}};
  Chain f = MakeChain(c.rate, c.bandwidth, c.order);
  ASSERT_NE(f, nullptr);
  const std::vector<Sample> samples = RandomInputs(4000, 7);
  std::vector<EsaElement> in = Elements(samples);
  for (size_t i = 0; i < in.size(); ++i) {
    in[i].head[0] = uint8_t(i);
    in[i].tail[7] = uint8_t(i >> 8);
  }
  const std::vector<Output> out = RunChain(*f, in, false);
  const std::vector<Sample> expected = ReferenceChain(samples, c.decimations, c.order);
  ASSERT_EQ(out.size(), expected.size());
  ASSERT_FALSE(out.empty());
  for (size_t k = 0; k < out.size(); ++k) {
    ASSERT_EQ(out[k].input, expected[k].input);
    EXPECT_EQ(std::memcmp(&out[k].element, &in[out[k].input], sizeof(EsaElement)), 0) << "output " << k;
  }
}

// Amplitude of a sine of frequency f (Hz) in outputs taken at input times
// i / rate: least squares over sine, cosine and a constant.
double Amplitude(const std::vector<Output>& out, double rate, double f, double from) {
  double m[3][4] = {};
  for (const Output& o : out) {
    if (double(o.input) < from) continue;
    const double t = double(o.input) / rate;
    const double x[3] = {std::sin(2 * M_PI * f * t), std::cos(2 * M_PI * f * t), 1};
    for (int r = 0; r < 3; ++r) {
      for (int k = 0; k < 3; ++k) m[r][k] += x[r] * x[k];
      m[r][3] += x[r] * o.element.current;
    }
  }
  for (int r = 0; r < 3; ++r)
    for (int s = r + 1; s < 3; ++s) {
      const double q = m[s][r] / m[r][r];
      for (int k = r; k < 4; ++k) m[s][k] -= q * m[r][k];
    }
  double a[3];
  for (int r = 2; r >= 0; --r) {
    a[r] = m[r][3];
    for (int k = r + 1; k < 3; ++k) a[r] -= m[r][k] * a[k];
    a[r] /= m[r][r];
  }
  return std::hypot(a[0], a[1]);
}

TEST(FilterChain, PassesThePassBandAndStopsTheStopBand) {
  const RunCase two_68{"two stages, order 68", 1000, 60, 68, {8}};
  const RunCase three_43{"three stages, order 43", 1000, 5, 43, {10, 10}};
  struct Case {
    const RunCase* chain;
    double frequency;  // Hz, at an input rate of 1000 Hz
    bool passes;
    size_t inputs;
  } cases[] = {
      {&two_68, 5, true, 6000},
      {&two_68, 45, false, 6000},   // in the final stage's stop band
      {&two_68, 400, false, 6000},  // in the first stage's
      {&three_43, 0.5, true, 30000},
      {&three_43, 3, false, 30000},
      {&three_43, 170, false, 30000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.chain->name) + " at " + std::to_string(c.frequency) + " Hz");
    double delay = 0;
    Chain f = MakeChain(c.chain->rate, c.chain->bandwidth, c.chain->order, &delay);
    ASSERT_NE(f, nullptr);
    std::vector<EsaElement> in(c.inputs);
    for (size_t i = 0; i < in.size(); ++i) {
      const double phase = 2 * M_PI * c.frequency * double(i) / c.chain->rate;
      in[i].current = float(std::sin(phase));
      in[i].voltage = float(std::cos(phase));
    }
    const std::vector<Output> out = RunChain(*f, in);
    const double settled = delay * c.chain->rate;
    size_t counted = 0;
    double largest = 0;
    for (const Output& o : out)
      if (double(o.input) >= settled) {
        ++counted;
        largest = std::max({largest, std::fabs(double(o.element.current)), std::fabs(double(o.element.voltage))});
      }
    ASSERT_GT(counted, 40u);
    if (c.passes)
      EXPECT_NEAR(Amplitude(out, c.chain->rate, c.frequency, settled), 1.0, 0.005);
    else
      EXPECT_LT(largest, 0.01);
  }
}

}  // namespace
}  // namespace tvx::test
