// The direct digital synthesiser that makes the AC excitation: frequency
// word and amplitude code go through register 26 and are loaded by strobes
// on control bits 10 (frequency, rising) and 9 (amplitude, rising).
#include <cmath>

#include "pstat/operations.h"
#include "pstat/registers.h"

using namespace tvx::pstat;

namespace {

constexpr double kWordsPerHertz = 536.8709550128983;
constexpr double kHertzPerWord = 0.001862645;
constexpr double kAmplitudeFullScale = 5.12;
constexpr uint16_t kOutputOff = 0x0100;
constexpr uint16_t kAmplitudeLoad = 0x0200;
constexpr uint16_t kFrequencyLoad = 0x0400;
constexpr uint16_t kHold = 0x0800;

uint32_t FrequencyWord(double hertz) {
  double w = std::nearbyint(std::fabs(hertz) * kWordsPerHertz);
  if (!(w >= 0)) return 0;
  return w >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(w);
}

void WriteFrequencyWord(Pstat* p, uint32_t word) {
  WriteWord(p, kRegDds, uint16_t(word >> 16));
  WriteWord(p, kRegDds, uint16_t(word & 0xFFFF));
}

}  // namespace

extern "C" {

double PstatSetDDSFreq(Pstat* p, double hertz) {
  uint32_t word = FrequencyWord(hertz);
  p->dds_freq = word * kHertzPerWord;
  WriteFrequencyWord(p, word);
  uint16_t hold = word != 0 && p->dds_enable ? 0 : kHold;
  ChangeShadow(p, kRegControl, kHold, uint16_t(hold | kFrequencyLoad));
  ChangeShadow(p, kRegControl, kFrequencyLoad, 0);
  return p->dds_freq;
}

double PstatDDSFreq(Pstat* p) { return p->dds_freq; }

// Any code above half scale becomes full scale.
double PstatSetDDSAmpl(Pstat* p, double volts) {
  int bits = p->dds_ampl_bits == 16 ? 16 : 12;
  double lsb = kAmplitudeFullScale / double(1 << bits);
  double c = std::trunc(std::fabs(volts) * 1.41421356237 / lsb);
  uint32_t code = std::isfinite(c) ? (c > 65535 ? 65535u : uint32_t(c)) : 0u;
  // Half the code range is the most the output stage passes; asking for
  // more gets that most, never the top code's twice as much.
  if (code > (1u << (bits - 1))) code = 1u << (bits - 1);
  p->dds_ampl = float(code * lsb * 0.707106781188095);
  WriteWord(p, kRegDds, uint16_t(code));
  ChangeShadow(p, kRegControl, kAmplitudeLoad, 0);
  ChangeShadow(p, kRegControl, 0, kAmplitudeLoad);
  return p->dds_ampl;
}

double PstatDDSAmpl(Pstat* p) { return p->dds_ampl; }

int PstatSetDDSAmplBits(Pstat* p, int bits) {
  if (bits == 12 || bits == 16) p->dds_ampl_bits = bits;
  return p->dds_ampl_bits;
}

int PstatDDSAmplBits(Pstat* p) { return p->dds_ampl_bits; }

int PstatSetDDSEnable(Pstat* p, int on) {
  if (on) {
    p->dds_enable = 1;
    ChangeShadow(p, kRegControl, 0, kHold);
    uint32_t word = FrequencyWord(p->dds_freq);
    WriteFrequencyWord(p, word);
    ChangeShadow(p, kRegControl, 0, kFrequencyLoad);
    if (word == 0)
      ChangeShadow(p, kRegControl, kOutputOff | kFrequencyLoad, kHold);
    else
      ChangeShadow(p, kRegControl, kOutputOff | kFrequencyLoad | kHold, 0);
  } else {
    p->dds_enable = 0;
    ChangeShadow(p, kRegControl, 0, kOutputOff | kHold);
  }
  return p->dds_enable;
}

int PstatDDSEnable(Pstat* p) { return (ShadowValue(p, kRegControl) & kOutputOff) ? 0 : 1; }

// These boards have no AC coupling.
int PstatSetACCouple(Pstat*, int, double) { return 0; }
int PstatACCouple(Pstat*) { return 0; }

}  // extern "C"
