#include "pstat/esa/filter_chain.h"

#include <cmath>
#include <iterator>
#include <new>

#include "pstat/esa/buffer.h"
#include "pstat/esa/esa_coefficients.h"
#include "tarvix/global_memory.h"

namespace tvx::pstat::esa {
namespace {

constexpr uint32_t kMaxStages = 10;  // 73-tap stages; the final one comes on top
constexpr uint32_t kFinalDecimation = 2;

// Divides by 10 while that leaves the rate above ten times the target, then
// by what brings it closest to the target without going below it.
struct Step {
  uint32_t decimation;
  double rate;  // after the stage
  bool more;    // another 73-tap stage follows
};
Step NextStep(double rate, double target) {
  if (rate / target > 10) return {10, rate * 0.1, true};
  const auto d = uint32_t(rate / target);
  return {d, rate / d, false};
}

bool Acceptable(double rate, double bandwidth, int32_t order) {
  // 2B above the rate would make a decimation of 0.
  return std::isfinite(rate) && std::isfinite(bandwidth) && bandwidth > 0 && 2 * bandwidth <= rate &&
         FinalTable(order) != nullptr;
}

}  // namespace

bool PushSample(EsaFilter& chain, const EsaElement& in, bool filtering, EsaElement* out) {
  CircBuffer* s = chain.first;
  *static_cast<EsaElement*>(Enqueue(*s)) = in;
  for (;;) {
    if (++s->output_counter < s->decimation) return false;
    if (s->count != s->capacity) return false;
    EsaElement result = in;
    if (filtering && !Filter(*s, &result)) return false;
    s->output_counter = 0;
    if (!s->next) {
      *out = result;
      return true;
    }
    s = s->next;
    *static_cast<EsaElement*>(Enqueue(*s)) = result;
  }
}

}  // namespace tvx::pstat::esa

using namespace tvx::pstat::esa;

extern "C" {

EsaFilter* EsaFilterCreate(double rate, double bandwidth, int32_t order, double* delay) {
  if (!Acceptable(rate, bandwidth, order)) return nullptr;
  void* block = GlobalAllocLocked(sizeof(EsaFilter));
  if (!block) return nullptr;
  auto* chain = new (block) EsaFilter{};
  const double target = 2 * bandwidth;
  double total = kStageTaps / rate;
  Step step = NextStep(rate, target);
  CircBuffer** link = &chain->first;
  auto append = [&](uint32_t capacity, uint32_t decimation, FilterKind kind) {
    *link = NewBuffer(sizeof(EsaElement), capacity, decimation, kind);
    if (!*link) return false;
    link = &(*link)->next;
    ++chain->stages;
    return true;
  };
  bool ok = append(kStageTaps, step.decimation, FilterKind::kStage);
  while (ok && step.more && chain->stages < kMaxStages) {
    total += (kStageTaps - 1) / step.rate;
    step = NextStep(step.rate, target);
    ok = append(kStageTaps, step.decimation, FilterKind::kStage);
  }
  // The final filter's span, at the rate it receives.
  total += (order - 1) / step.rate;
  if (!ok || !append(uint32_t(order), kFinalDecimation, FilterKind::kFinal)) {
    EsaFilterDelete(chain);
    return nullptr;
  }
  chain->delay = total;
  if (delay) *delay = total;
  return chain;
}

int32_t EsaFilterOrder(int32_t index) {
  return index >= 0 && index < int32_t(std::size(kFinalFilters)) ? kFinalFilters[index].order : 0;
}

void EsaFilterDelete(EsaFilter* chain) {
  if (!chain) return;
  for (CircBuffer* s = chain->first; s;) {
    CircBuffer* next = s->next;
    CB_Delete(s);
    s = next;
  }
  chain->~EsaFilter();
  GlobalFreeLocked(chain);
}

}  // extern "C"
