/*
 * Reads a board's calibration from its INI section through a per-model key table. Each key's text
 * is checked against plausible limits, and a refused key falls back to its default text with a
 * message. Values go into the CalibValues arrays by offset, and each key then runs its update. The
 * updates take the shared lock while publishing settings and writing offset registers, so the
 * interrupt path sees consistent values. Resolutions and the analog output polarity are read
 * separately, once.
 */
#include "pstat/calibration.h"

#include <array>
#include <cmath>
#include <cstring>

#include "platform/message_box.h"
#include "pstat/kernel_settings.h"
#include "pstat/registers.h"
#include "tarvix/message_boxes.h"
#include "tarvix/numtext.h"
#include "tarvix/pstat_calc.h"
#include "tarvix/winapi.h"

namespace tvx::pstat {
namespace {

// Default texts for keys of 16, 4 and 3 zeros.
constexpr const char* kZeros16 = "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
constexpr const char* kZeros4 = "0.0,0.0,0.0,0.0";
constexpr const char* kZeros3 = "0.0,0.0,0.0";
// Offsets in volts beyond the converter's reach are typing errors.
constexpr float kVolts = 10.0f;
// Scan-side offsets are held to ±1 V.
constexpr float kScanVolts = 1.0f;
constexpr float kFilterLimit = 1e9f;

// offsetof lets one table entry locate its array inside CalibValues; KeyValues adds it to the
// record's address.
#define TVX_KEY(name, field, count, fallback, update, low, high) \
  CalibKey{name, offsetof(CalibValues, field), count, fallback, CalibUpdate::update, low, high}

// The three tables differ only in the IRUPTMIN default. ReadCalibration reads the entries in this
// order, so each update runs after every earlier key is in place.
constexpr std::array<CalibKey, kCalibKeys> MakeTable(const char* irupt_min) {
  return {{
      TVX_KEY("IRUPTMIN", irupt_min, 16, irupt_min, kNone, 0.0f, 10.0f),
      TVX_KEY("ICHFILTEROFST", ich_filter_ofst, 4, kZeros4, kCurrent, -kVolts, kVolts),
      TVX_KEY("ICHRANGEOFST", ich_range_ofst, 4, kZeros4, kCurrent, -kVolts, kVolts),
      TVX_KEY("IEGOFST", ieg_ofst, 16, kZeros16, kCurrent, -kVolts, kVolts),
      TVX_KEY("IEPOFST", iep_ofst, 16, kZeros16, kCurrent, -kVolts, kVolts),
      TVX_KEY("ELOFST", el_ofst, 16, kZeros16, kVoltage, -kVolts, kVolts),
      TVX_KEY("VCHFILTEROFST", vch_filter_ofst, 4, kZeros4, kVoltage, -kVolts, kVolts),
      TVX_KEY("VCHRANGEOFST", vch_range_ofst, 4, kZeros4, kVoltage, -kVolts, kVolts),
      TVX_KEY("ACHOFST", ach_ofst, 1, "0.0", kAux, -kVolts, kVolts),
      TVX_KEY("GOFST", g_ofst, 1, "0.0", kGalvanostat, -kVolts, kVolts),
      TVX_KEY("SCANOFST", scan_ofst, 3, kZeros3, kScanOffset, -kScanVolts, kScanVolts),
      TVX_KEY("ZRASCANOFST", zra_scan_ofst, 3, kZeros3, kScanOffset, -kScanVolts, kScanVolts),
      TVX_KEY("FLTCOROFF", flt_cor_off, 7, "5.0E6, 300.0E3, 1.414, 1.0, 300.0E3, 1.414, 1.0", kNone,
              -kFilterLimit, kFilterLimit),
      TVX_KEY("FLTCORFAST", flt_cor_fast, 7, "5.0E6, 200.0E3, 1.414, 1.0, 200.0E3, 1.414, 1.0", kNone,
              -kFilterLimit, kFilterLimit),
      TVX_KEY("FLTCORMED", flt_cor_med, 7, "5.0E6, 1.0E3, 1.414, 1.0, 1.0E3, 1.414, 1.0", kNone, -kFilterLimit,
              kFilterLimit),
      TVX_KEY("FLTCORSLOW", flt_cor_slow, 7, "5.0E6, 5.0, 1.414, 1.0, 5.0, 1.414, 1.0", kNone, -kFilterLimit,
              kFilterLimit),
      TVX_KEY("ICHPOSTOFST", ich_post_ofst, 1, "0.0", kCurrent, -kVolts, kVolts),
      TVX_KEY("VCHPOSTOFST", vch_post_ofst, 1, "0.0", kVoltage, -kVolts, kVolts),
      TVX_KEY("DDSOFST", dds_ofst, 1, "0.0", kScanOffset, -kScanVolts, kScanVolts),
      TVX_KEY("POSFEEDOFST", pos_feed_ofst, 1, "0.0", kScanOffset, -kScanVolts, kScanVolts),
      TVX_KEY("ADCMUXDELAY", adc_mux_delay, 1, "0.0", kNone, -1e-3f, 1e-3f),
      TVX_KEY("IEPOFSTSLOW", iep_ofst_slow, 16, kZeros16, kCurrent, -kVolts, kVolts),
      TVX_KEY("ELOFSTSLOW", el_ofst_slow, 16, kZeros16, kVoltage, -kVolts, kVolts),
  }};
}
#undef TVX_KEY

// Chosen by KeyTableForModel: kTable1 for 33/35, kTable3 for 16/18, kTable2 for the rest.
constexpr auto kTable1 =
    MakeTable("1,1,1,3.2E-2,3.2E-2,3.2E-2,4E-3,4E-4,4E-5,2E-5,2E-5,2E-5,1E-6,1E-6,1E-6,1E-6");
constexpr auto kTable2 =
    MakeTable("1,1,1,3.2E-2,3.2E-2,3.2E-2,1E-2,1E-3,1E-4,2E-5,2E-5,2E-5,1E-6,1E-6,1E-6,1E-6");
constexpr auto kTable3 =
    MakeTable("1,3.2E-2,3.2E-2,3.2E-2,3.2E-2,3.2E-2,8E-3,8E-4,8E-5,2E-5,2E-5,1E-6,1E-6,1E-6,1E-6,1E-6");

constexpr size_t kTextSize = 256;

const char* SkipBlanks(const char* s) {
  while (*s == ' ' || *s == '\t') ++s;
  return s;
}

// Up to count reals separated by commas into values; false when a field is
// not a number within [low, high]. Fields missing at the end are left alone.
bool ParseValues(const char* text, int count, float low, float high, float* values) {
  const char* pos = text;
  for (int i = 0; i < count; ++i) {
    pos = SkipBlanks(pos);
    if (!*pos) break;
    float v = 0;
    if (lsscanf(pos, "%$E", &v) != 1 || !std::isfinite(v) || v < low || v > high) return false;
    values[i] = v;
    const char* comma = std::strchr(pos, ',');
    // With no further comma, the remaining fields keep what they held.
    if (!comma) break;
    pos = comma + 1;
  }
  return true;
}

void Refuse(const Pstat* p, const char* key, const char* text, const char* fallback) {
  VMessageBox(0, "Calibration", plat::MB_ICONERROR | plat::MB_OK,
              "%s=%s in section [%s] of %s is not a plausible value; %s is used instead.", key, text, p->section,
              kProfile, fallback);
}

// The limits of a channel's per-setting offsets: a setting beyond the key's
// values (filter 4, range 4) has no calibration term.
}  // namespace

int Nearest(double x) { return TvxNearest(x); }

// Any model not listed gets table 2.
const CalibKey* KeyTableForModel(int model) {
  switch (model) {
    case 33:
    case 35: return kTable1.data();
    case 16:
    case 18: return kTable3.data();
    default: return kTable2.data();
  }
}

// Exact-name linear search. Returns null until ReadCalibration has set the table.
const CalibKey* FindKey(const Pstat* p, const char* name) {
  if (!p->key_table || !name) return nullptr;
  for (int k = 0; k < kCalibKeys; ++k)
    if (std::strcmp(p->key_table[k].name, name) == 0) return &p->key_table[k];
  return nullptr;
}

// Points at key.count floats inside p->cal.
float* KeyValues(Pstat* p, const CalibKey& key) {
  return reinterpret_cast<float*>(reinterpret_cast<char*>(&p->cal) + key.offset);
}

void ReadKey(Pstat* p, const CalibKey& key) {
  char text[kTextSize];
  GetPrivateProfileString(p->section, key.name, key.fallback, text, kTextSize, kProfile);
  // The default text is parsed first, so fields the INI text omits keep their default values.
  // "0.1" for ICHFILTEROFST gives 0.1,0,0,0.
  float values[kMaxKeyValues] = {};
  ParseValues(key.fallback, key.count, key.low, key.high, values);
  float read[kMaxKeyValues];
  std::memcpy(read, values, sizeof read);
  // Parsed onto a copy, so partly valid text is dropped as a whole and the defaults stay.
  if (ParseValues(text, key.count, key.low, key.high, read))
    std::memcpy(values, read, sizeof values);
  else
    Refuse(p, key.name, text, key.fallback);
  // Only count floats are stored; the key's update then applies them.
  std::memcpy(KeyValues(p, key), values, size_t(key.count) * sizeof(float));
  RunUpdate(p, key.update);
}

void ReadCalibration(Pstat* p) {
  // The table is chosen before any key is read; FindKey depends on it.
  p->key_table = KeyTableForModel(p->model);
  for (int k = 0; k < kCalibKeys; ++k) ReadKey(p, p->key_table[k]);
}

double ReadCheckedReal(Pstat* p, const char* key, const char* fallback, double low, double high) {
  char text[kTextSize];
  GetPrivateProfileString(p->section, key, fallback, text, kTextSize, kProfile);
  double v = 0;
  if (lsscanf(SkipBlanks(text), "%$lE", &v) == 1 && std::isfinite(v) && v >= low && v <= high) return v;
  Refuse(p, key, text, fallback);
  double d = 0;
  // If the default text does not parse either, 0 is returned.
  lsscanf(fallback, "%$lE", &d);
  return d;
}

void ReadResolutions(Pstat* p) {
  struct Res {
    const char* key;
    const char* fallback;
    double* res;
    double* inv;
  };
  // scan_res index 0 is fine, 1 medium and 2 coarse. Each inverse is stored for turning volts into
  // codes.
  const Res keys[] = {
      {"SCANCRSERES", "200.0E-6", &p->scan_res[2], &p->scan_inv[2]},
      {"SCANMEDERES", "50.0E-6", &p->scan_res[1], &p->scan_inv[1]},
      {"SCANFINERES", "12.5E-6", &p->scan_res[0], &p->scan_inv[0]},
      {"BIASRES", "250.00E-6", &p->bias_res, &p->bias_inv},
      {"IOFFSETRES", "1.50E-3", &p->ioffset_res, &p->ioffset_inv},
      {"VOFFSETRES", "1.50E-3", &p->voffset_res, &p->voffset_inv},
  };
  // A resolution of 0 would make every code infinite.
  for (const Res& r : keys) {
    *r.res = ReadCheckedReal(p, r.key, r.fallback, 1e-9, 0.1);
    *r.inv = 1.0 / *r.res;
  }
  char text[kTextSize];
  GetPrivateProfileString(p->section, "AUXDACRES", "2.50E-3,0", text, kTextSize, kProfile);
  float res = 0;
  int32_t polarity = 0;
  // The text is "resolution,polarity". A missing polarity leaves 0 because lsscanf returns 1. A
  // refused text also forces polarity 0.
  if (lsscanf(SkipBlanks(text), "%$E,%d", &res, &polarity) < 1 || !std::isfinite(res) || res <= 0 || res > 0.1f ||
      polarity < 0 || polarity > 1) {
    Refuse(p, "AUXDACRES", text, "2.50E-3,0");
    polarity = 0;
  }
  p->aux_res = 2.5e-3;
  p->aux_unipolar = polarity;
  // Polarity 1 sets bit 0x0100 of the IRQ register.
  ChangeShadow(p, kRegIrq, 0x0100, polarity ? 0x0100 : 0);
  p->sample_corr_ff = ReadCheckedReal(p, "SAMPLECORRFF", "2.0", 1e-6, 1e6);
}

void RunUpdate(Pstat* p, CalibUpdate update) {
  switch (update) {
    case CalibUpdate::kCurrent: UpdateICalib(p); break;
    case CalibUpdate::kVoltage: UpdateVCalib(p); break;
    case CalibUpdate::kAux: UpdateACalib(p); break;
    case CalibUpdate::kGalvanostat: UpdateGCalib(p); break;
    case CalibUpdate::kScanOffset: UpdateDacCalib(p); break;
    // Keys with no update, such as IRUPTMIN, the filter corrections and ADCMUXDELAY, are only
    // stored.
    case CalibUpdate::kNone: break;
  }
}

// The arithmetic is the drivers' too (their range changes run it at
// interrupt time), over the settings published with it.
void UpdateVCalib(Pstat* p) {
  TvxPstatLock(&p->shared);
  // Publishing and writing under one lock keeps the offset code in step with the settings the
  // drivers read.
  FillKernelSettings(p);
  WriteWord(p, kRegVOffset, TvxVoltageCalib(&p->shared));
  TvxPstatUnlock(&p->shared);
}

void UpdateICalib(Pstat* p) {
  TvxPstatLock(&p->shared);
  FillKernelSettings(p);
  WriteWord(p, kRegIOffset, TvxCurrentCalib(&p->shared));
  TvxPstatUnlock(&p->shared);
}

void UpdateACalib(Pstat* p) {
  TvxPstatLock(&p->shared);
  p->shared.ach_ofst_active = p->cal.ach_ofst[0];
  // The aux gain is fixed at 1.0; only the offset comes from calibration.
  p->shared.ach_gain_active = 1.0;
  TvxPstatUnlock(&p->shared);
}

// Not in the shared part, so no lock is taken.
void UpdateGCalib(Pstat* p) { p->g_ofst_active = p->cal.g_ofst[0]; }

void UpdateDacCalib(Pstat* p) {
  const CalibValues& c = p->cal;
  // A scan range outside 0..2 uses the first offset.
  int range = p->scan_range >= 0 && p->scan_range < 3 ? p->scan_range : 0;
  // Control mode 2 takes the ZRA scan offsets.
  double total = (p->shared.ctrl_mode == 2 ? c.zra_scan_ofst : c.scan_ofst)[range];
  if (p->dds_enable) total += c.dds_ofst[0];
  if (p->shared.pos_feed_enable) total += c.pos_feed_ofst[0];
  // Clamped to signed 12 bits, then shifted by 2048 into 0..4095. With total 0.01 V and
  // cal_dac_inv 1000, the code is 10 and 2058 is written.
  int code = Nearest(total * p->cal_dac_inv);
  if (code > 2047) code = 2047;
  if (code < -2048) code = -2048;
  // Under the lock throughout: while bit 5 is set, a scan write from the
  // interrupt path would land in the calibration DAC.
  TvxPstatLock(&p->shared);
  p->shared.shadow_control |= 0x0020;
  WriteWord(p, kRegControl, p->shared.shadow_control);
  WriteWord(p, kRegScan, uint16_t(code + 2048));
  p->shared.shadow_control &= uint16_t(~0x0020);
  WriteWord(p, kRegControl, p->shared.shadow_control);
  TvxPstatUnlock(&p->shared);
}

}  // namespace tvx::pstat
