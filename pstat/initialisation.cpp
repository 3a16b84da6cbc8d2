/*
 * Brings a newly created board to its default state on a thread of its own. PstatInitialize starts
 * InitialisationMain, which runs Initialise and then sets init_done whether or not the work
 * finished; WaitUntilReady waits on that event. Initialise sets fixed constants, applies the
 * model's ranges and limits, reads calibration, programs the timer, applies every default, resets
 * the board and enables interrupts. Stopping or a failed wait cuts it short of the ready state.
 */
#include "pstat/initialisation.h"

#include <chrono>
#include <cmath>

#include "platform/message_box.h"
#include "pstat/ac_tables.h"
#include "pstat/analog_setup.h"
#include "pstat/calibration.h"
#include "pstat/family.h"
#include "pstat/operations.h"
#include "pstat/registers.h"
#include "tarvix/message_boxes.h"
#include "tarvix/numtext.h"
#include "tarvix/winapi.h"

namespace tvx::pstat {
namespace {

constexpr DWORD kReadyWaitMs = 10000;
constexpr std::chrono::seconds kReadyWaitReal{60};
constexpr DWORD kResetHighMs = 500;
constexpr DWORD kResetSettleMs = 3000;
constexpr uint16_t kConverterReset = 0x0040;
constexpr uint16_t kFastTiming = 0x0080;
constexpr uint16_t kTimerSetup[3] = {0x0334, 0x0374, 0x03B4};

struct ModelSettings {
  int models[2];  // ISA, PCI
  double out_limit;
  int pot[2], gal[2];
  double r0;  // R(i) = r0 * 0.1^i
};

constexpr ModelSettings kModels[] = {
    {{16, 18}, 12.0, {1, 10}, {2, 10}, 1e12},
    {{17, 19}, 12.0, {0, 0}, {0, 0}, 1e12},
    {{32, 34}, 12.0, {3, 11}, {4, 11}, 1e12},
    {{33, 35}, 9.0, {3, 11}, {4, 11}, 4e11},
};

const ModelSettings& SettingsOf(int model) {
  for (const ModelSettings& m : kModels)
    if (m.models[0] == model || m.models[1] == model) return m;
  // A model found in no entry gets the third entry's settings, the one for models 32 and 34.
  return kModels[2];
}

void SetLimits(Pstat* p, const int pot[2], const int gal[2]) {
  for (int k = 0; k < 2; ++k) {
    // The model limits and the working copies start equal; later changes to the lower limit move
    // only the working copies.
    p->pot_limits[k] = p->pot_work[k] = pot[k];
    p->gal_limits[k] = p->gal_work[k] = gal[k];
  }
}

// LDX boards drive an external load whose ranges the section describes.
void ReadLdxRanges(Pstat* p) {
  p->ldx_fsout = ReadCheckedReal(p, "LDXLOAD_IERANGEFSOUT", "10.0", 1e-9, 1e9);
  p->ldx_fsin = ReadCheckedReal(p, "LDXLOAD_IERANGEFSIN", "10.0", 1e-9, 1e9);
  int count = 0;
  for (int i = 0; i < kIeRanges; ++i) {
    char key[32], text[64];
    lsprintf(key, sizeof key, "LDXLOAD_IRANGE%d", i);
    GetPrivateProfileString(p->section, key, "", text, sizeof text, kProfile);
    // A value of 0 would make the resistor infinite.
    double v = *text ? ReadCheckedReal(p, key, "0", 0.0, 1e9) : 0.0;
    if (v > 0) {
      // Both values are derived from the full-scale settings. With both at 10 and a value of
      // 0.001, ie_r is 10000 and ie_g is -1e-4, a negative conductance.
      p->ie_r[i] = p->ldx_fsout / v;
      p->ie_g[i] = -1.0 / (p->ldx_fsin / v);
      ++count;
    }
  }
  if (count == 0) {
    VMessageBox(0, nullptr, plat::MB_ICONERROR | plat::MB_OK, "LDX Load Ranges not defined in section %s.",
                p->section);
    const int all[2] = {10, 10};
    SetLimits(p, all, all);
  } else {
    const int limits[2] = {0, count - 1};
    SetLimits(p, limits, limits);
  }
  for (int k = 0; k < 2; ++k) {
    char key[32], text[64];
    lsprintf(key, sizeof key, "LDXLOAD_VRANGE%d", k);
    GetPrivateProfileString(p->section, key, "", text, sizeof text, kProfile);
    // A missing key gives -1.0, the same result as a value of 10.0. Index 0 also becomes the
    // shared voltage scale.
    p->ldx_vrange[k] = *text ? -0.1 * ReadCheckedReal(p, key, "10.0", -1e6, 1e6) : -1.0;
  }
  p->shared.v_scale = p->ldx_vrange[0];
}

void ApplyModel(Pstat* p) {
  const ModelSettings& m = SettingsOf(p->model);
  p->out_low = -m.out_limit;
  p->out_high = m.out_limit;
  // Each conductance is the reciprocal of its resistor. With r0 = 1e12, range 2 gets 1e10 ohms and
  // 1e-10. With r0 = 4e11 the base conductance becomes 2.5e-12.
  bool quarter = m.r0 != 1e12;
  for (int i = 0; i < kIeRanges; ++i) {
    p->ie_r[i] = m.r0 * std::pow(0.1, i);
    p->ie_g[i] = (quarter ? 2.5e-12 : 1e-12) * std::pow(10.0, i);
  }
  SetLimits(p, m.pot, m.gal);
  p->model_sign = HasSlowSpeed(p) ? -1 : 1;
  p->key_table = KeyTableForModel(p->model);
  SelectAcTables(p);
  // LDX boards then overwrite the resistors, conductances and limits just set.
  if (IsLdx(p)) ReadLdxRanges(p);
}

void SetConstants(Pstat* p) {
  static const double kGains[kChannelRanges] = {0.01, 0.1, 1, 10, 1};
  for (int r = 0; r < kChannelRanges; ++r) p->ich_gain[r] = p->vch_gain[r] = kGains[r];
  p->ach_gain = 1;
  p->shared.v_scale = 1;
  p->cal_dac_res = 4e-6;
  p->cal_dac_inv = 250000;
  p->sign_factor = 1;
  // A factor of 0 would send every AC range test to the top range.
  p->ie_range_freq_factor = 1.0;
  // Only ISA boards and models 18 and 19 read the factor; all the others keep 1.0.
  if (p->bus == kIsa || p->model == 18 || p->model == 19)
    p->ie_range_freq_factor = ReadCheckedReal(p, "IERANGEFREQFACTOR", "1.0", 1e-6, 1e6);
}

void PrepareTimer(Pstat* p) {
  p->shared.i_residual = p->shared.v_residual = 0;
  PstatTimerPause(p);
  for (uint16_t word : kTimerSetup) WriteWord(p, kRegTimer, word);
  PstatSetTimer(p, 0.1);
  PstatClrrupt(p);
}

int ReadAmplitudeBits(Pstat* p) {
  char text[16];
  GetPrivateProfileString(p->section, "DDSAmplBits", "12", text, sizeof text, kProfile);
  // The text is read only so the warning can quote it. A missing key yields 12 with no warning.
  int bits = int(GetPrivateProfileInt(p->section, "DDSAmplBits", 12, kProfile));
  if (bits == 12 || bits == 16) return bits;
  VMessageBox(0, "Calibration", plat::MB_ICONERROR | plat::MB_OK,
              "DDSAmplBits=%s in section [%s] of %s is neither 12 nor 16; 12 is used instead.", text, p->section,
              kProfile);
  return 12;
}

void SetDefaults(Pstat* p) {
  PstatSetAnalogOut(p, 0);
  PstatSetDigitalOut(p, 0, 0xF);
  PstatSetLEDS(p, 0, 0xF);
  PstatSetCell(p, 0);
  PstatSetGround(p, 0);
  PstatSetIchFilter(p, 1);
  PstatSetVchFilter(p, 1);
  PstatSetStability(p, 1);
  PstatSetCASpeed(p, 1);
  PstatSetLDXVRange(p, 0);
  PstatSetLDXIDivisor(p, 0);
  PstatSetIchRange(p, 2);
  PstatSetVchRange(p, 2);
  PstatSetConvention(p, 0);
  PstatSetIchOffset(p, 0);
  PstatSetVchOffset(p, 0);
  PstatSetIchOffsetEnable(p, 0);
  PstatSetVchOffsetEnable(p, 0);
  StartInPotentiostatMode(p);
  PstatSetSpeed(p, 0);
  PstatSetBias(p, 0);
  PstatSetScanRange(p, 0);
  PstatSetScan(p, 0);
  PstatLatchDacs(p);
  PstatSetPosFeedResistance(p, 0);
  PstatSetPosFeedEnable(p, 0);
  PstatSetIruptFbMode(p, 0);
  p->irupt_last_calc_mode = 1;
  PstatSetIruptEuMode(p, 0);
  PstatSetIruptGain(p, 1.0);
  PstatSetIruptEoc(p, 0);
  PstatSetIruptValue(p, 0);
  p->irupt_timer_fixed = int32_t(GetPrivateProfileInt(p->section, "IruptTimerFixed", 0, kProfile));
  PstatSetIruptTimer(p, 1e-4);
  PstatSetVchRangeMode(p, 0);
  PstatSetIchRangeMode(p, 0);
  PstatSetIERangeMode(p, 1);
  p->dds_ampl_bits = ReadAmplitudeBits(p);
  PstatSetDDSAmpl(p, 0);
  PstatSetDDSFreq(p, 0);
  PstatSetDDSEnable(p, 0);
}

// The converter, sequencer and synthesiser restart on a low pulse of
// control bit 6 while bit 7 is high; the board then needs 3 s to settle.
bool ResetBoard(Pstat* p) {
  // Bit 7 is set and held for 0.5 s before bit 6 is cleared and set again. Bit 7 is cleared only
  // after the 3 s settle, so a failed wait leaves it set.
  ChangeShadow(p, kRegControl, 0, kFastTiming);
  if (!BoardWait(p, kResetHighMs)) return false;
  ChangeShadow(p, kRegControl, kConverterReset, 0);
  ChangeShadow(p, kRegControl, 0, kConverterReset);
  if (!BoardWait(p, kResetSettleMs)) return false;
  ChangeShadow(p, kRegControl, kFastTiming, 0);
  return true;
}

// Each stage ends early when the board is being shut down or freed.
void Initialise(Pstat* p) {
  SetState(p, kInitialising);
  SetConstants(p);
  ApplyModel(p);
  ReadResolutions(p);
  ReadCalibration(p);
  if (Stopping(p)) return;
  PrepareTimer(p);
  SetDefaults(p);
  if (Stopping(p)) return;
  p->signal = nullptr;
  p->output_queue = nullptr;
  p->acq_ctrl = nullptr;
  if (!ResetBoard(p)) return;
  // Interrupts go on only after the reset, and the state turns ready last. A waiter that sees
  // ready therefore finds the whole sequence done.
  PstatIRQEnable(p);
  SetState(p, kReady);
}

DWORD InitialisationMain(void* param) {
  auto* p = static_cast<Pstat*>(param);
  try {
    Initialise(p);
  } catch (...) {
  }
  SetEvent(p->init_done);
  return 0;
}

}  // namespace

// The initialisation's own waits are on the program's clock, but its work
// takes real time, which an accelerated clock does not shorten: the wait
// goes on while the thread is still at it, up to a real-time bound.
bool WaitUntilReady(Pstat* p) {
  int32_t state = StateOf(p);
  // A board that is already ready or shut down gets an answer at once; shut down reads as not
  // ready.
  if (state == kReady || state == kShutDown) return state == kReady;
  if (!p->init_done) return false;
  auto give_up = std::chrono::steady_clock::now() + kReadyWaitReal;
  // The loop ends when the event is set, when the real-time bound passes, or when the wait on the
  // initialisation thread stops timing out. The answer then comes from the state alone.
  while (WaitForSingleObject(p->init_done, kReadyWaitMs) == WAIT_TIMEOUT) {
    if (std::chrono::steady_clock::now() >= give_up) break;
    if (p->init_thread && WaitForSingleObject(p->init_thread, 0) != WAIT_TIMEOUT) break;
  }
  return StateOf(p) == kReady;
}

}  // namespace tvx::pstat

using namespace tvx::pstat;

extern "C" int PstatInitialize(Pstat* p) {
  // A board that already has an initialisation thread gets 0, and no second thread is started.
  if (!p || p->init_thread) return 0;
  SetState(p, kCreated);
  p->init_thread = CreateThread(nullptr, 0, InitialisationMain, p, 0, &p->init_thread_id);
  if (p->init_thread) return 1;
  // With no thread, init_done is set so that a later wait returns at once, on a state that is
  // still kCreated.
  SetEvent(p->init_done);
  return 0;
}
