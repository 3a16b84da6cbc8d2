// Dispatch by the record's type. A record whose type is unknown (corrupt
// or never built) gives no point, so it ends the acquisition.
#include "tarvix/signal.h"

#include "drivers/common/signals/signal_steps.h"

namespace {

struct TypeOps {
  void (*reset)(TvxSignal*);
  float (*next)(TvxSignal*, int*, uint8_t*, uint16_t*);
};

// In type order, from TVX_SIG_CAL.
const TypeOps kOps[] = {
    {tvx::sig::ResetLevel, TvxSignalNextLevel},  // CAL
    {tvx::sig::ResetLevel, TvxSignalNextLevel},  // CONST
    {tvx::sig::ResetSteps, TvxSignalNextSteps},  // DSTEP
    {tvx::sig::ResetMStep, TvxSignalNextMStep},  // MSTEP
    {tvx::sig::ResetRamp, TvxSignalNextRamp},    // RAMP
    {tvx::sig::ResetSweep, TvxSignalNextSweep},  // RUPDN
    {tvx::sig::ResetSteps, TvxSignalNextSteps},  // STEP
    {tvx::sig::ResetSweep, TvxSignalNextSweep},  // UPDN
    {tvx::sig::ResetPulse, TvxSignalNextPulse},  // PV
};
static_assert(sizeof kOps / sizeof kOps[0] == TVX_SIG_PV);

const TypeOps* OpsOf(const TvxSignal* s) {
  return s && s->type >= TVX_SIG_CAL && s->type <= TVX_SIG_PV ? &kOps[s->type - TVX_SIG_CAL] : nullptr;
}

}  // namespace

extern "C" {

void TvxSignalReset(TvxSignal* s) {
  if (const TypeOps* ops = OpsOf(s)) ops->reset(s);
}

float TvxSignalNext(TvxSignal* s, int* valid, uint8_t* seg, uint16_t* cycle) {
  if (const TypeOps* ops = OpsOf(s)) return ops->next(s, valid, seg, cycle);
  tvx::sig::Report(valid, seg, cycle, 0, 0, 0);
  return 0.0f;
}

float TvxSignalTick(TvxSignal* s, int* valid, uint8_t* seg, uint16_t* cycle, int* digital) {
  if (s && s->type == TVX_SIG_PV) return TvxSignalTickPulse(s, valid, seg, cycle, digital);
  if (digital) *digital = -1;
  return TvxSignalNext(s, valid, seg, cycle);
}

int TvxSignalAdvance(TvxSignal* s) {
  if (!s) return 0;
  if (s->type == TVX_SIG_STEP || s->type == TVX_SIG_DSTEP) return tvx::sig::AdvanceSteps(s);
  return 0;
}

}  // extern "C"
