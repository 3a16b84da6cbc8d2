// Raw converter counts to volts and amperes, and the calibration keys as
// the acquisition code and scripts reach them.
#include "pstat/calibration.h"
#include "pstat/operations.h"
#include "tarvix/numtext.h"
#include "tarvix/pstat_calc.h"
#include "tarvix/winapi.h"

using namespace tvx::pstat;

namespace {

constexpr double kVoltsPerCount = 1e-4;

// A range outside the table gives gain 0, so the resolution reported is 0.
double Gain(const double* gains, int range) { return range >= 0 && range < kChannelRanges ? gains[range] : 0.0; }

}  // namespace

extern "C" {

// The drivers convert their points with the same functions.
double PstatConvertVch(Pstat* p, int counts) { return TvxConvertVch(&p->shared, counts); }
// Each conversion reads the shared part, where the settings in force live.
double PstatConvertV(Pstat* p, int counts) { return TvxConvertV(&p->shared, counts); }
double PstatConvertIch(Pstat* p, int counts) { return TvxConvertIch(&p->shared, counts); }
double PstatConvertI(Pstat* p, int counts) { return TvxConvertI(&p->shared, counts); }
double PstatConvertAch(Pstat* p, int counts) { return TvxConvertAch(&p->shared, counts); }

// Gain times 1e-4 V per count; gain 10 gives 1e-3.
double PstatIchResolution(Pstat* p, int range) { return Gain(p->ich_gain, range) * kVoltsPerCount; }
double PstatVchResolution(Pstat* p, int range) { return Gain(p->vch_gain, range) * kVoltsPerCount; }
double PstatAchResolution(Pstat* p, int) { return p->ach_gain * kVoltsPerCount; }

int PstatAchRange(Pstat*) { return 0; }
int PstatSetAchRange(Pstat*, int) { return 0; }
// Fixed range 0: -2 beyond ±3.2767 V, otherwise 0.
int PstatTestAchRange(Pstat*, double volts) { return volts > 3.2767 || volts < -3.2767 ? -2 : 0; }
int PstatTestAchRangeAC(Pstat* p, double volts, double) { return PstatTestAchRange(p, volts); }

void PstatReadCalib(Pstat* p) { ReadCalibration(p); }

// count and values may each be null; values must hold the key's count of doubles, up to 16.
int PstatCalibKey(Pstat* p, const char* key, uint16_t* count, double* values) {
  const CalibKey* k = FindKey(p, key);
  if (!k) {
    if (count) *count = 0;
    return 0;
  }
  const float* v = KeyValues(p, *k);
  for (int i = 0; i < k->count && values; ++i) values[i] = v[i];
  if (count) *count = uint16_t(k->count);
  return 1;
}

// Each value is written as text followed by a comma, and the last comma is cut. The INI entry is
// then re-read through ReadKey, so a stored value passes the same checks; a refused one falls back
// to the default with a message, yet 1 is still returned.
int PstatSetCalibKey(Pstat* p, const char* key, const double* values) {
  const CalibKey* k = FindKey(p, key);
  if (!k || !values) return 0;
  char text[kMaxKeyValues * 24] = "";
  size_t length = 0;
  for (int i = 0; i < k->count; ++i)
    length += size_t(lsprintf(text + length, sizeof text - length, "%$.4E,", values[i]));
  if (length) text[length - 1] = '\0';
  WritePrivateProfileString(p->section, k->name, text, kProfile);
  ReadKey(p, *k);
  return 1;
}

// Script entry points onto the update operations.
void PstatUpdateVCalib(Pstat* p) { UpdateVCalib(p); }
void PstatUpdateICalib(Pstat* p) { UpdateICalib(p); }
void PstatUpdateACalib(Pstat* p) { UpdateACalib(p); }
void PstatUpdateGCalib(Pstat* p) { UpdateGCalib(p); }
void PstatUpdateDacCalib(Pstat* p) { UpdateDacCalib(p); }

}  // extern "C"
