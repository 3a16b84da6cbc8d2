// Ownership of a board by a script runner, and its identity.
#include "pstat/calibration.h"
#include "pstat/initialisation.h"
#include "pstat/operations.h"
#include "tarvix/runner.h"
#include "tarvix/value.h"
#include "tarvix/winapi.h"

using namespace tvx::pstat;

namespace {

uint32_t OwnerOf(const Pstat* p) { return __atomic_load_n(&p->owner, __ATOMIC_ACQUIRE); }

// Everything that could drive the cell or feed back, off.
void MakeSafe(Pstat* p) {
  PstatSetCell(p, 0);
  PstatSetPosFeedEnable(p, 0);
  PstatSetIchRangeMode(p, 0);
  PstatSetVchRangeMode(p, 0);
  PstatSetIERangeMode(p, 0);
  PstatSetIchOffsetEnable(p, 0);
  PstatSetVchOffsetEnable(p, 0);
  PstatSetIruptFbMode(p, 0);
}

}  // namespace

extern "C" {

// A board still initialising is waited for; one that never becomes ready
// cannot be claimed. The claim is atomic: two runners cannot both win it.
int PstatOpen(Pstat* p) {
  uint32_t me = TvxCurrentRunnerId();
  if (!p || !me || !WaitUntilReady(p)) return 0;
  uint32_t expected = 0;
  if (__atomic_compare_exchange_n(&p->owner, &expected, me, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) return 1;
  return expected == me ? 1 : 0;
}

void PstatClose(Pstat* p, int safe) {
  if (!p) return;
  uint32_t me = TvxCurrentRunnerId();
  if (!me || OwnerOf(p) != me) return;
  __atomic_store_n(&p->owner, 0u, __ATOMIC_RELEASE);
  if (safe) MakeSafe(p);
  if (p->signal) {
    p->signal = nullptr;
    NilSet(&p->signal_value);
  }
}

int PstatTestIsMine(Pstat* p) {
  uint32_t me = TvxCurrentRunnerId();
  return p && me && OwnerOf(p) == me ? 1 : 0;
}

int PstatOwner(Pstat* p) { return p ? int(OwnerOf(p)) : 0; }
int PstatModelNo(Pstat* p) { return p->model; }
int PstatFamily(Pstat* p) { return p->family; }
const char* PstatSection(Pstat* p) { return p->section; }
const char* PstatLabel(Pstat* p) { return p->label; }
const char* PstatSerialNo(Pstat* p) { return p->serial; }

int PstatClassName(Pstat*, const char* section, const char* key, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  GetPrivateProfileString(section, key, "", buffer, DWORD(size), kProfile);
  return buffer[0] ? 1 : 0;
}

}  // extern "C"
