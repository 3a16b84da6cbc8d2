// Chains made for a test and deleted with it, and a chain's stages by
// position.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "pstat/esa/filter_chain.h"
#include "tarvix/circ_buffer.h"
#include "tests/esa/esa_reference.h"

namespace tvx::test {

struct ChainDeleter {
  void operator()(EsaFilter* f) const { EsaFilterDelete(f); }
};
using Chain = std::unique_ptr<EsaFilter, ChainDeleter>;

inline Chain MakeChain(double rate, double bandwidth, int32_t order, double* delay = nullptr) {
  return Chain(EsaFilterCreate(rate, bandwidth, order, delay));
}

inline CircBuffer* StageAt(const EsaFilter& f, size_t k) {
  CircBuffer* s = f.first;
  while (s && k-- > 0) s = CB_NextFilterStage(s);
  return s;
}

struct Output {
  size_t input;  // the index of the input that produced it
  EsaElement element;
};

// Pushes the inputs through and collects what comes out of the last stage.
inline std::vector<Output> RunChain(EsaFilter& f, const std::vector<EsaElement>& in, bool filtering = true) {
  std::vector<Output> out;
  for (size_t i = 0; i < in.size(); ++i) {
    EsaElement e;
    if (pstat::esa::PushSample(f, in[i], filtering, &e)) out.push_back({i, e});
  }
  return out;
}

inline std::vector<EsaElement> Elements(const std::vector<Sample>& in) {
  std::vector<EsaElement> v;
  v.reserve(in.size());
  for (const Sample& s : in) v.push_back(Element(s));
  return v;
}

}  // namespace tvx::test
