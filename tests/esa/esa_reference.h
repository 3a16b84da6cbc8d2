// The filters by their definition, for checking the buffers and the chain:
// each stage is a direct convolution of its input with its coefficients,
// sampled where the stage gives an output. Slow and plain on purpose.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "pstat/esa/esa_coefficients.h"
#include "tarvix/circ_buffer.h"

namespace tvx::test {

struct Sample {
  size_t input;  // the index of the chain input that produced it
  double current, voltage;
  uint8_t range;
};

// taps: the stage's span n (73, or the final order); w holds at least n
// coefficients, w[0] weighting the oldest. The stage's counter grows with
// every input, so the first output comes when it is both full and past its
// decimation, then one every `decimation` inputs.
inline std::vector<Sample> ReferenceStage(const std::vector<Sample>& in, const float* w, size_t taps,
                                          uint32_t decimation) {
  std::vector<Sample> out;
  const size_t first = std::max<size_t>(taps, decimation) - 1;
  for (size_t j = first; j < in.size(); j += decimation) {
    Sample s{in[j].input, 0, 0, in[j + 1 - taps].range};
    for (size_t m = 0; m < taps; ++m) {  // y[j] = sum c[m] x[j - m], c[m] = w[n - 1 - m]
      s.current += double(w[taps - 1 - m]) * in[j - m].current;
      s.voltage += double(w[taps - 1 - m]) * in[j - m].voltage;
    }
    out.push_back(s);
  }
  return out;
}

inline const float* ReferenceStageTable(uint32_t decimation) {
  using namespace pstat::esa;
  return decimation == 5 ? kStageTable1 : decimation == 10 ? kStageTable2 : kStageTable0;
}

// The chain: 73-tap stages of the given decimations, then the final filter
// of `order`, which halves the rate.
inline std::vector<Sample> ReferenceChain(std::vector<Sample> in, const std::vector<uint32_t>& decimations,
                                          int32_t order) {
  for (uint32_t d : decimations) in = ReferenceStage(in, ReferenceStageTable(d), 73, d);
  return ReferenceStage(in, pstat::esa::FinalTable(order), size_t(order), 2);
}

inline EsaElement Element(const Sample& s) {
  EsaElement e{};
  e.range = s.range;
  e.current = float(s.current);
  e.voltage = float(s.voltage);
  return e;
}

// Inputs with the two channels and the range drawn at random; the floats
// the buffer stores are what the reference sees.
inline std::vector<Sample> RandomInputs(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> value(-1, 1);
  std::uniform_int_distribution<int> range(0, 11);
  std::vector<Sample> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = {i, double(float(value(gen))), double(float(value(gen))), uint8_t(range(gen))};
  return v;
}

}  // namespace tvx::test
