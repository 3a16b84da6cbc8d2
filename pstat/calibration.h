// The calibration record kept in the board's INI section: the key tables,
// the resolution keys read once at initialisation, and the update
// operations that turn the calibration values and the current settings
// into the offset-DAC codes and the constants of the conversions.
#pragma once
#include <cstddef>

#include "pstat/pstat_record.h"

namespace tvx::pstat {

inline constexpr const char* kProfile = "KORVEL.INI";
inline constexpr int kCalibKeys = 23;
inline constexpr int kMaxKeyValues = 16;

enum class CalibUpdate { kNone, kCurrent, kVoltage, kAux, kGalvanostat, kScanOffset };

struct CalibKey {
  const char* name;
  size_t offset;  // of its array in CalibValues
  int count;
  const char* fallback;
  CalibUpdate update;
  float low, high;  // the plausible values; others are refused
};

// Table 1 serves models 33/35, table 2 models 17/19/32/34, table 3 16/18.
const CalibKey* KeyTableForModel(int model);
const CalibKey* FindKey(const Pstat* p, const char* name);
float* KeyValues(Pstat* p, const CalibKey& key);

// Reads the resolution keys (volts per count of each DAC) and applies the
// analog output's polarity.
void ReadResolutions(Pstat* p);
// Reads every key of the record's table in order, applying each.
void ReadCalibration(Pstat* p);
void ReadKey(Pstat* p, const CalibKey& key);
// A real from the section (the default when absent); a value that is not a
// finite number within [low, high] is refused with a message naming the key.
double ReadCheckedReal(Pstat* p, const char* key, const char* fallback, double low, double high);

void RunUpdate(Pstat* p, CalibUpdate update);
void UpdateVCalib(Pstat* p);
void UpdateICalib(Pstat* p);
void UpdateACalib(Pstat* p);
void UpdateGCalib(Pstat* p);
void UpdateDacCalib(Pstat* p);

// The nearest integer, ties to even, of x limited to -32767..32767.
int Nearest(double x);

}  // namespace tvx::pstat
