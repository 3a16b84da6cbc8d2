// The cell switch, stability, amplifier speed, LDX settings, speed,
// convention, ground and positive feedback.
#include "pstat/analog_setup.h"

#include "pstat/calibration.h"
#include "pstat/kernel_settings.h"
#include "pstat/operations.h"
#include "pstat/registers.h"
#include "tarvix/pstat_calc.h"

using namespace tvx::pstat;

namespace tvx::pstat {

// Only models 17 and 19 count as LDX. On those, mode bits 0-1 select the LDX voltage range, and
// bits 2-4 follow the current divisor instead of the amplifier speed.
bool IsLdx(const Pstat* p) { return p->model == 17 || p->model == 19; }
bool HasSlowSpeed(const Pstat* p) { return p->model == 16 || p->model == 18; }

// Starts with bits 2-4 all set and clears at most one of them. Non-LDX, speed 0, ca_speed 2 clears
// 0x08 and gives 0x14. Speed 1 always clears 0x10 and gives 0x0C, whatever ca_speed is. ca_speed 0
// clears nothing and gives 0x1C. An index outside its table also leaves 0x1C.
uint16_t AmplifierBits(const Pstat* p, int speed) {
  uint16_t bits = 0x001C;
  if (IsLdx(p)) {
    static const uint16_t kDivisorClears[3] = {0x10, 0x08, 0x04};
    if (p->ldx_idivisor >= 0 && p->ldx_idivisor <= 2) bits &= uint16_t(~kDivisorClears[p->ldx_idivisor]);
  } else if (speed == 1) {
    bits &= uint16_t(~0x10);
  } else {
    static const uint16_t kSpeedClears[4] = {0x00, 0x04, 0x08, 0x10};
    if (p->ca_speed >= 0 && p->ca_speed <= 3) bits &= uint16_t(~kSpeedClears[p->ca_speed]);
  }
  return bits;
}

// The mask 0x001C limits the change to bits 2-4, so the stability or LDX range in bits 0-1 is
// kept.
void ApplyAmplifierCode(Pstat* p) { ChangeShadowIfDifferent(p, kRegMode, 0x001C, AmplifierBits(p, p->shared.speed)); }

// Precondition: mode must be 0..3, because it indexes kBits unchecked. Mode 2 puts 0x10 into bits
// 3-4. Only the shared shadow changes, under the lock, so the interrupt path never sees a
// half-updated shadow; no register is written here.
void SetModeBits(Pstat* p, int mode) {
  static const uint16_t kBits[4] = {0x08, 0x00, 0x10, 0x18};
  TvxPstatLock(&p->shared);
  p->shared.ctrl_mode = mode;
  p->shared.shadow_range = uint16_t((p->shared.shadow_range & ~0x0018) | kBits[mode]);
  TvxPstatUnlock(&p->shared);
}

}  // namespace tvx::pstat

namespace {

// Delay after each relay step, so a switch has settled before the next one moves.
constexpr DWORD kSwitchSettleMs = 10;
// Setting this range-register bit turns positive feedback off; clearing it enables it.
constexpr uint16_t kPosFeedOff = 0x0200;
// Both bits set selects the fast speed on models that have a slow one.
constexpr uint16_t kFastBits = 0x0C00;

}  // namespace

namespace tvx::pstat {

// The DAC code scales the compensation by the IE range's conductance, so
// the requested resistance is kept and the code follows the range.
void ProgramPosFeed(Pstat* p, bool always_write) {
  // The lock spans publishing the settings, computing the code and the write, so the code always
  // matches the IE range in force.
  TvxPstatLock(&p->shared);
  FillKernelSettings(p);
  if (TvxPosFeedProgram(&p->shared) || always_write) WriteWord(p, kRegPosFeed, uint16_t(p->shared.pf_code));
  TvxPstatUnlock(&p->shared);
}

// Used when only the range changed, so the register is written only if the code moved.
void RescalePosFeed(Pstat* p) { ProgramPosFeed(p, false); }

}  // namespace tvx::pstat

extern "C" {

// On: working electrode first, then the counter electrode; off in reverse.
int PstatSetCell(Pstat* p, int cell) {
  if (cell < 0 || cell > 2) return -1;
  // Only cell 1 switches the cell on; 0 and 2 both take the switch-off path.
  if (cell == 1) {
    ChangeShadow(p, kRegRange, 0, 0x0004);
    BoardWait(p, kSwitchSettleMs);
    ChangeShadow(p, kRegRange, 0, 0x0002);
    PstatSetLEDS(p, 1, 1);
  } else {
    ChangeShadow(p, kRegRange, 0x0002, 0);
    ChangeShadow(p, kRegRange, 0x0004, 0);
    PstatSetLEDS(p, 0, 1);
    BoardWait(p, kSwitchSettleMs);
  }
  p->cell = cell;
  return cell;
}

int PstatCell(Pstat* p) { return p->cell; }
// There is no dummy cell: the getter always reports 0 and the setter ignores its argument.
int PstatDummy(Pstat*) { return 0; }
int PstatSetDummy(Pstat*, int) { return 0; }

int PstatSetStability(Pstat* p, int stability) {
  if (stability < 0 || stability > 2) return -1;
  // On LDX, bits 0-1 hold the voltage range, so the request is refused and the old stability
  // returned.
  if (IsLdx(p)) return p->stability;
  ChangeShadow(p, kRegMode, 0x0003, uint16_t(stability));
  p->stability = stability;
  return stability;
}

int PstatStability(Pstat* p) { return p->stability; }

int PstatSetCASpeed(Pstat* p, int speed) {
  if (speed < 0 || speed > 3) return -1;
  // LDX amplifier bits follow the current divisor, so the speed is not stored and the old one is
  // returned.
  if (IsLdx(p)) return p->ca_speed;
  p->ca_speed = speed;
  ApplyAmplifierCode(p);
  return speed;
}

int PstatCASpeed(Pstat* p) { return p->ca_speed; }

int PstatSetLDXVRange(Pstat* p, int range) {
  if (range < 0 || range > 1) return -1;
  if (!IsLdx(p)) return p->ldx_vrange_sel;
  // Range 1 puts 0x0002 into bits 0-1; range 0 clears them.
  ChangeShadow(p, kRegMode, 0x0003, range ? 0x0002 : 0);
  p->ldx_vrange_sel = range;
  // Conversions take the voltage scale from the selected LDX range.
  p->shared.v_scale = p->ldx_vrange[range];
  return range;
}

int PstatLDXVRange(Pstat* p) { return p->ldx_vrange_sel; }

int PstatSetLDXIDivisor(Pstat* p, int divisor) {
  if (divisor < 0 || divisor > 2) return -1;
  if (!IsLdx(p)) return p->ldx_idivisor;
  p->ldx_idivisor = divisor;
  ApplyAmplifierCode(p);
  return divisor;
}

int PstatLDXIDivisor(Pstat* p) { return p->ldx_idivisor; }

// The offsets depend on the speed (the slow sets of the calibration), so
// both channels are brought up to date.
int PstatSetSpeed(Pstat* p, int speed) {
  if (speed < 0 || speed > 1) return -1;
  if (HasSlowSpeed(p)) {
    // Speed 0 sets both fast bits and speed 1 clears them. Either way, AmplifierBits then applies
    // its own speed-1 rule.
    ChangeShadow(p, kRegRange, kFastBits, speed == 0 ? kFastBits : 0);
    p->shared.speed = speed;
  } else {
    // A request on a model without slow speed changes no bits and forces speed 0, which is what
    // the caller gets back.
    ChangeShadow(p, kRegRange, 0, 0);
    p->shared.speed = 0;
  }
  ApplyAmplifierCode(p);
  UpdateICalib(p);
  UpdateVCalib(p);
  return p->shared.speed;
}

int PstatSpeed(Pstat* p) { return p->shared.speed; }
int PstatSetSpeedMode(Pstat* p, int mode) { return p->speed_mode = mode; }
int PstatSpeedMode(Pstat* p) { return p->speed_mode; }

int PstatSetConvention(Pstat* p, int convention) {
  if (convention < 0 || convention > 1) return -1;
  p->convention = convention;
  // Convention 1 uses the model's sign and 0 its negation. The current calibration is then
  // recomputed with the new sign.
  p->sign_factor = convention == 1 ? p->model_sign : -p->model_sign;
  UpdateICalib(p);
  return convention;
}

int PstatConvention(Pstat* p) { return p->convention; }

int PstatSetGround(Pstat* p, int ground) {
  if (ground < 0 || ground > 1) return -1;
  // Ground 1 sets bit 0x0010 of the IRQ register; the wait lets the switch settle.
  ChangeShadow(p, kRegIrq, 0x0010, ground ? 0x0010 : 0);
  BoardWait(p, kSwitchSettleMs);
  p->ground = ground;
  return ground;
}

int PstatGround(Pstat* p) { return p->ground; }

double PstatSetPosFeedResistance(Pstat* p, double ohms) {
  // Zero or negative requests are stored as 0. The value returned is the resistance the DAC code
  // achieves, which can differ from the request.
  p->pf_request = ohms > 0 ? ohms : 0.0;
  ProgramPosFeed(p, true);
  return p->shared.pf_resistance;
}

double PstatPosFeedResistance(Pstat* p) { return p->shared.pf_resistance; }

int PstatSetPosFeedEnable(Pstat* p, int on) {
  on = on ? 1 : 0;
  TvxPstatLock(&p->shared);
  p->shared.pos_feed_enable = on;
  TvxPstatUnlock(&p->shared);
  // Enabling clears the off bit. The scan offset is then recomputed, because UpdateDacCalib adds
  // the positive-feedback offset only while this is enabled.
  ChangeShadow(p, kRegRange, kPosFeedOff, on ? 0 : kPosFeedOff);
  UpdateDacCalib(p);
  return on;
}

int PstatPosFeedEnable(Pstat* p) { return p->shared.pos_feed_enable; }

}  // extern "C"
