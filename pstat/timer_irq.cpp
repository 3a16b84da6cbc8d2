// The sample timer, the board interrupt and the acquisition mode the board's
// driver samples in.
#include <cmath>

#include "pstat/kernel_settings.h"
#include "pstat/operations.h"
#include "pstat/registers.h"
#include "tarvix/devctl.h"
#include "tarvix/irq_slots.h"
#include "tarvix/locked_memory.h"
#include "tarvix/winapi.h"

using namespace tvx::pstat;

namespace {

constexpr uint16_t kTimerRun = 0x0080;
constexpr uint16_t kFastTiming = 0x0080;
constexpr uint16_t kIrqEnable = 0x0020;
constexpr double kTimerHz = 2e6;
// The driver's code for a mode it does not know.
constexpr DWORD kModeRefused = 0xE000000Bu;

struct Prescale {
  double above;  // periods above this use the row
  uint16_t n;
  double factor;
};

// The prescaler keeps the period count within 16 bits.
constexpr Prescale kPrescales[] = {
    {65.5, 20001, 4.99975e-5}, {6.55, 2001, 4.9975014e-4}, {0.655, 201, 4.9751243e-3},
    {0.0655, 21, 0.04761905},  {0.0, 2, 0.5},
};

// The set-mode request's buffer: the record (ignored by the driver) and the mode.
struct SetModeRequest {
  uint32_t record;
  int32_t mode;
};
static_assert(sizeof(SetModeRequest) == 8);

}  // namespace

extern "C" {

double PstatSetTimer(Pstat* p, double seconds) {
  double t = std::isnan(seconds) ? 2e-5 : seconds;
  ChangeShadow(p, kRegControl, kFastTiming, t < 0.01 ? kFastTiming : 0);
  if (t > 655) t = 655;
  if (t < 2e-5) t = 2e-5;
  const Prescale* row = &kPrescales[0];
  while (t <= row->above && row->above > 0) ++row;
  double m = std::nearbyint(t * row->factor * kTimerHz);
  uint16_t count = m <= 0 ? 0 : m >= 65535 ? 0xFFFF : uint16_t(m);
  p->timer_n = row->n;
  p->timer_m = count;
  p->timer_factor = row->factor;
  p->timer_period = double(row->n) * count / kTimerHz;
  LoadCounter(p, 0, row->n);
  LoadCounter(p, 1, count);
  // Manual points come without a timer start: T needs the period now.
  PublishKernelSettings(p);
  return p->timer_period;
}

double PstatTimer(Pstat* p) { return p->timer_period; }

void PstatTimerPause(Pstat* p) { ChangeShadow(p, kRegChannel, kTimerRun, 0); }

// The sampling routines run from here on, on the settings as they are now.
void PstatTimerContinue(Pstat* p) {
  PublishKernelSettings(p);
  ChangeShadow(p, kRegChannel, 0, kTimerRun);
  PstatIRQRearm(p);
}

void PstatIRQRearm(Pstat* p) { IRQRearm(p->device, p->slot); }

int PstatIRQEnable(Pstat* p) {
  PstatClrrupt(p);
  ChangeShadow(p, kRegIrq, 0, kIrqEnable);
  PstatIRQRearm(p);
  return 1;
}

int PstatIRQDisable(Pstat* p) {
  ChangeShadow(p, kRegIrq, kIrqEnable, 0);
  PstatClrrupt(p);
  return 1;
}

// A mode the driver refuses leaves the board idle in mode 0; reporting that
// 0 as the mode set would let a run "start" that never delivers a point, so
// it is a failure, with the driver's reason as the last error.
int PstatSetAcqMode(Pstat* p, int mode) {
  PublishKernelSettings(p);
  SetModeRequest request{uint32_t(reinterpret_cast<uintptr_t>(p)), mode};
  DWORD returned = 0;
  if (!DeviceIoControl(p->device, TVX_IOCTL_SET_MODE, &request, sizeof request, &request, sizeof request, &returned,
                       nullptr))
    return -1;
  TvxPstatLock(&p->shared);
  int stored = p->shared.acq_mode;
  uint32_t error = p->shared.set_mode_error;
  TvxPstatUnlock(&p->shared);
  if (stored != mode) {
    SetLastError(error ? error : kModeRefused);
    return -1;
  }
  return stored;
}

int PstatAcqMode(Pstat* p) { return p->shared.acq_mode; }

// The sampling path reaches the block by its system address. One binding
// serves every mode with a block: 11 and 12 (TvxEisBlock), 17
// (TvxNoiseBlock) and 22 (TvxWaveBlock); the routine of the mode set reads
// it as its own kind.
int PstatSetAcqCtrl(Pstat* p, void* block) {
  p->acq_ctrl = block;
  uint64_t address = block ? SystemAddressOf(block) : 0;
  TvxPstatLock(&p->shared);
  p->shared.acq_ctrl = address;
  TvxPstatUnlock(&p->shared);
  return 1;
}

void* PstatAcqCtrl(Pstat* p) { return p->acq_ctrl; }

}  // extern "C"
