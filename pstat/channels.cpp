// The two measurement channels (Ich, Vch): range, filter, user offset.
// Both live in the channel control register: Vch in bits 0-5, Ich in 8-13.
#include "pstat/calibration.h"
#include "pstat/operations.h"
#include "pstat/registers.h"
#include "tarvix/pstat_calc.h"

using namespace tvx::pstat;

namespace {

// One channel described by member pointers, so the same functions serve Ich and Vch. shift moves
// every field code into that channel's byte.
struct Channel {
  int shift;  // 0 for Vch, 8 for Ich
  int32_t PstatShared::*range;  // in force, so in the shared part
  int32_t Pstat::*filter;
  int32_t Pstat::*mode;
  double PstatShared::*offset;  // in force, so in the shared part
  int32_t Pstat::*offset_enable;
  double Pstat::*offset_res;
  void (*update)(Pstat*);
};

const Channel kVch{0, &PstatShared::vch_range, &Pstat::vch_filter, &Pstat::vch_range_mode, &PstatShared::vch_offset,
                   &Pstat::vch_offset_enable, &Pstat::voffset_res, UpdateVCalib};
const Channel kIch{8, &PstatShared::ich_range, &Pstat::ich_filter, &Pstat::ich_range_mode, &PstatShared::ich_offset,
                   &Pstat::ich_offset_enable, &Pstat::ioffset_res, UpdateICalib};

// -1 and -2 ask for the widest range; other requests are limited to 0..3.
int RangeOf(int request) {
  // Range 4 passes unchanged. Negatives other than -1/-2 become 0: -5 gives 0 and 7 gives 3.
  if (request == 4) return 4;
  if (request == -1 || request == -2 || request > 3) return 3;
  return request < 0 ? 0 : request;
}

int SetRange(Pstat* p, const Channel& c, int request) {
  int range = RangeOf(request);
  // The mask covers bits 3-5 (Vch) or 11-13 (Ich), and the range code is shifted into the same
  // bits.
  ChangeShadow(p, kRegChannel, uint16_t(0x38 << c.shift), uint16_t(TvxChannelRangeCode(range) << (3 + c.shift)));
  p->shared.*c.range = range;
  // Offsets depend on the range, so the channel's calibration is recomputed after the range is
  // stored.
  c.update(p);
  return range;
}

int SetFilter(Pstat* p, const Channel& c, int filter) {
  // Filters 0 and 1 share code 1, and filter 4 writes 0 into bits 0-2 (or 8-10).
  static const uint16_t kCodes[5] = {0x1, 0x1, 0x2, 0x3, 0x0};
  if (filter < 0 || filter > 4) return -1;
  ChangeShadow(p, kRegChannel, uint16_t(0x07 << c.shift), uint16_t(kCodes[filter] << c.shift));
  p->*c.filter = filter;
  c.update(p);
  return filter;
}

double SetOffset(Pstat* p, const Channel& c, double volts) {
  // TvxOffsetStep derives the stored offset from the request, the resolution and the enable flag;
  // the caller gets the stored value, not the request.
  double offset = TvxOffsetStep(volts, p->*c.offset_res, p->*c.offset_enable);
  p->shared.*c.offset = offset;
  c.update(p);
  return offset;
}

int SetOffsetEnable(Pstat* p, const Channel& c, int on) {
  p->*c.offset_enable = on ? 1 : 0;
  // Changing the enable resets the offset to a zero request.
  SetOffset(p, c, 0);
  return p->*c.offset_enable;
}

int TestFilter(double hertz) {
  // 10 kHz gives 1 and exactly 5 Hz gives 3, since each test is strict.
  if (hertz > 200000) return 0;
  if (hertz > 1000) return 1;
  if (hertz > 5) return 2;
  return 3;
}

}  // namespace

extern "C" {

int PstatSetIchRange(Pstat* p, int range) { return SetRange(p, kIch, range); }
int PstatIchRange(Pstat* p) { return ReadShared(p, p->shared.ich_range); }
// Clamped at 3, so a channel on range 4 moves to 3 on either an increment or a decrement.
int PstatIncrIchRange(Pstat* p) { return SetRange(p, kIch, p->shared.ich_range < 3 ? p->shared.ich_range + 1 : 3); }
int PstatDecrIchRange(Pstat* p) { return SetRange(p, kIch, p->shared.ich_range > 0 ? p->shared.ich_range - 1 : 0); }
// The record is unused, and the AC variants ignore their frequency.
int PstatTestIchRange(Pstat*, double volts) { return TvxTestChannelRange(volts); }
int PstatTestIchRangeAC(Pstat*, double volts, double) { return TvxTestChannelRange(volts); }
int PstatSetVchRange(Pstat* p, int range) { return SetRange(p, kVch, range); }
int PstatVchRange(Pstat* p) { return ReadShared(p, p->shared.vch_range); }
int PstatIncrVchRange(Pstat* p) { return SetRange(p, kVch, p->shared.vch_range < 3 ? p->shared.vch_range + 1 : 3); }
int PstatDecrVchRange(Pstat* p) { return SetRange(p, kVch, p->shared.vch_range > 0 ? p->shared.vch_range - 1 : 0); }
int PstatTestVchRange(Pstat*, double volts) { return TvxTestChannelRange(volts); }
int PstatTestVchRangeAC(Pstat*, double volts, double) { return TvxTestChannelRange(volts); }

int PstatSetIchFilter(Pstat* p, int filter) { return SetFilter(p, kIch, filter); }
int PstatIchFilter(Pstat* p) { return p->ich_filter; }
int PstatTestIchFilter(Pstat*, double hertz) { return TestFilter(hertz); }
int PstatSetVchFilter(Pstat* p, int filter) { return SetFilter(p, kVch, filter); }
int PstatVchFilter(Pstat* p) { return p->vch_filter; }
int PstatTestVchFilter(Pstat*, double hertz) { return TestFilter(hertz); }

// Range modes are stored as given, unchecked, and touch no hardware.
int PstatSetIchRangeMode(Pstat* p, int mode) { return p->ich_range_mode = mode; }
int PstatIchRangeMode(Pstat* p) { return p->ich_range_mode; }
int PstatSetVchRangeMode(Pstat* p, int mode) { return p->vch_range_mode = mode; }
int PstatVchRangeMode(Pstat* p) { return p->vch_range_mode; }

double PstatSetIchOffset(Pstat* p, double volts) { return SetOffset(p, kIch, volts); }
double PstatIchOffset(Pstat* p) { return p->shared.ich_offset; }
double PstatSetVchOffset(Pstat* p, double volts) { return SetOffset(p, kVch, volts); }
double PstatVchOffset(Pstat* p) { return p->shared.vch_offset; }
int PstatSetIchOffsetEnable(Pstat* p, int on) { return SetOffsetEnable(p, kIch, on); }
int PstatIchOffsetEnable(Pstat* p) { return p->ich_offset_enable; }
int PstatSetVchOffsetEnable(Pstat* p, int on) { return SetOffsetEnable(p, kVch, on); }
int PstatVchOffsetEnable(Pstat* p) { return p->vch_offset_enable; }

}  // extern "C"
