// The bias and scan DACs, the analog output, the digital outputs and inputs
// and the front-panel LEDs.
#include <cmath>

#include "pstat/calibration.h"
#include "pstat/kernel_settings.h"
#include "pstat/operations.h"
#include "pstat/outputs.h"
#include "pstat/registers.h"
#include "tarvix/pstat_calc.h"

using namespace tvx::pstat;

namespace tvx::pstat {

// The word is computed and written inside one hold of the shared lock, so the shared fields and
// the feedback mode passed to TvxBiasWord cannot change between computing the word and writing it.
void WriteBiasDac(Pstat* p) {
  TvxPstatLock(&p->shared);
  WriteWord(p, kRegBias, TvxBiasWord(&p->shared, p->irupt_fb_mode));
  TvxPstatUnlock(&p->shared);
}

}  // namespace tvx::pstat

namespace {

// The largest bias code magnitude the range test and the bound accept; in volts it is 32000 *
// bias_res, so a resolution of 0.25 mV gives ±8 V.
constexpr int kBiasLimit = 32000;
constexpr int kAnalogBipolarLow = -2048;
constexpr int kAnalogBipolarHigh = 2047;
// 12 bits: 4096 would wrap to 0 V on the DAC.
constexpr int kAnalogUnipolarHigh = 4095;

// Any value outside 0..2 falls back to 2, so scan_res is never indexed past its three entries; for
// example, 5 or -1 both give 2.
int ScanRangeIndex(int range) { return range >= 0 && range <= 2 ? range : 2; }

}  // namespace

extern "C" {

double PstatSetBias(Pstat* p, double volts) {
  // Nearest turns volts * bias_inv into a code, and the stored bias is the volts that code gives
  // back, so the result is quantised: at 0.25 mV, 1.0001 V gives 4000.4, then 4000, then 1.0 V.
  // The volts are not bounded here.
  p->shared.bias_code = Nearest(volts * p->bias_inv);
  p->shared.bias = p->shared.bias_code * p->bias_res;
  WriteBiasDac(p);
  return p->shared.bias;
}

double PstatBias(Pstat* p) { return p->shared.bias; }

int PstatTestBiasRange(Pstat* p, double volts) {
  double limit = kBiasLimit * p->bias_res;
  // The limits themselves pass; for example, at 0.25 mV exactly 8 V returns 0 and 8.0001 V returns
  // -2.
  return volts > limit || volts < -limit ? -2 : 0;
}

double PstatBoundBias(Pstat* p, double volts) {
  double limit = kBiasLimit * p->bias_res;
  // This clamps to the same limit as PstatTestBiasRange, so a value that passes that test comes
  // back unchanged.
  return volts > limit ? limit : volts < -limit ? -limit : volts;
}

double PstatBiasResolution(Pstat* p) { return p->bias_res; }

// The lock keeps this write out of a scan-offset update, whose control
// bit 5 would route it to the calibration DAC.
double PstatSetScan(Pstat* p, double volts) {
  TvxPstatLock(&p->shared);
  FillKernelSettings(p);
  WriteWord(p, kRegScan, TvxScanSet(&p->shared, volts));
  // shared.scan is read before unlocking, so the returned value is the one stored for this write.
  double scan = p->shared.scan;
  TvxPstatUnlock(&p->shared);
  return scan;
}

int PstatSetScanRange(Pstat* p, int range) {
  // The chosen code fills bits 2..4 of the control shadow (mask 0x001C); range 1 puts 0x5 << 2 =
  // 0x14 there.
  static const uint16_t kCodes[3] = {0x3, 0x5, 0x6};
  // An invalid range returns -1 and leaves the control register, scan_range and the DACs
  // untouched.
  if (range < 0 || range > 2) return -1;
  ChangeShadow(p, kRegControl, 0x001C, uint16_t(kCodes[range] << 2));
  p->scan_range = range;
  // Calibration is updated for the new range before the present scan volts are written again and
  // the DACs latched, so the rewrite already uses the new range.
  UpdateDacCalib(p);
  PstatSetScan(p, p->shared.scan);
  PstatLatchDacs(p);
  return range;
}

int PstatScanRange(Pstat* p) { return p->scan_range; }

// Returns the finest range that holds both ends, whatever their order: 0, 1 or 2, or -2 when even
// range 2 cannot. With scan_res[0] = 1e-4, the fine limit is about ±3.28 V, so a = -1 and b = 4
// skip range 0.
int PstatTestScanRange(Pstat* p, double a, double b) {
  double hi = a > b ? a : b;
  double lo = a > b ? b : a;
  auto outside = [&](int range) { return hi > 32767 * p->scan_res[range] || lo < -32767 * p->scan_res[range]; };
  if (outside(2)) return -2;
  if (outside(1)) return 2;
  if (outside(0)) return 1;
  return 0;
}

double PstatScanResolution(Pstat* p, int range) { return p->scan_res[ScanRangeIndex(range)]; }

// Both bounds are inclusive.
int PstatTestSignal(Pstat* p, double volts) { return volts >= p->out_low && volts <= p->out_high ? 1 : 0; }

double PstatAnalogOut(Pstat* p) {
  // Unipolar reads the low 16 bits as unsigned, bipolar as signed 16-bit; at 2.5e-3, code 4095
  // gives about 10.24 V and -2048 gives -5.12 V.
  int code = p->aux_unipolar ? (p->analog_out_code & 0xFFFF) : int16_t(p->analog_out_code);
  return code * p->aux_res;
}

double PstatSetAnalogOut(Pstat* p, double volts) {
  double low = p->aux_unipolar ? 0 : kAnalogBipolarLow;
  double high = p->aux_unipolar ? kAnalogUnipolarHigh : kAnalogBipolarHigh;
  double code = volts / p->aux_res;
  // A NaN becomes code 0, so the output goes to 0 V rather than an undefined conversion.
  if (std::isnan(code)) code = 0;
  code = code < low ? low : code > high ? high : code;
  // int() truncates toward zero: 1.0037 V / 2.5e-3 = 401.48 becomes 401, so the returned read-back
  // is 1.0025 V.
  p->analog_out_code = int(code);
  WriteWord(p, kRegAnalogOut, uint16_t(p->analog_out_code));
  return PstatAnalogOut(p);
}

int PstatTestAnalogOut(Pstat* p, double volts) {
  double low = (p->aux_unipolar ? 0 : kAnalogBipolarLow) * p->aux_res;
  // These are the same count bounds the setter clamps to, scaled to volts.
  double high = (p->aux_unipolar ? kAnalogUnipolarHigh : kAnalogBipolarHigh) * p->aux_res;
  return volts < low || volts > high ? -2 : 0;
}

int PstatSetAnalogOutPol(Pstat* p, int unipolar) {
  p->aux_unipolar = unipolar ? 1 : 0;
  // The resolution is the same for both polarities; only bit 8 of the IRQ shadow records which one
  // is in force.
  p->aux_res = 2.5e-3;
  ChangeShadow(p, kRegIrq, 0x0100, unipolar ? 0x0100 : 0);
  return p->aux_unipolar;
}

int PstatAnalogOutPol(Pstat* p) { return p->aux_unipolar; }
double PstatSetAnalogOutRes(Pstat* p, double) { return p->aux_res; }
double PstatAnalogOutRes(Pstat* p) { return p->aux_res; }

int PstatSetDigitalOut(Pstat* p, int value, int mask) {
  mask &= 0xF;
  // Only the low 4 bits of the IRQ register change, and bits outside the mask keep their shadow
  // values: value 0b1010 with mask 0b0011 sets bit 1, clears bit 0, and keeps bits 2 and 3.
  ChangeShadow(p, kRegIrq, uint16_t(mask), uint16_t(value & mask));
  return PstatDigitalOut(p);
}

int PstatDigitalOut(Pstat* p) { return ShadowValue(p, kRegIrq) & 0xF; }
// The inputs sit in status bits 2..5; a failed read (-1) comes out as 0xF.
int PstatDigitalIn(Pstat* p) { return (ReadWord(p, kRegStatus) >> 2) & 0xF; }

// The mask is in LED bits, as for the digital outputs.
int PstatSetLEDS(Pstat* p, int value, int mask) {
  mask &= 0xF;
  // The LEDs are bits 8..11 of the mode shadow, so value and mask are shifted up by 8 and all
  // other mode bits are kept.
  ChangeShadow(p, kRegMode, uint16_t(mask << 8), uint16_t((value & mask) << 8));
  return PstatLEDS(p);
}

// This reads from the shadow, because a read at the mode offset returns status instead.
int PstatLEDS(Pstat* p) { return (ShadowValue(p, kRegMode) >> 8) & 0xF; }

}  // extern "C"
