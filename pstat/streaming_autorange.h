// Sample-by-sample IE autoranging and the offset-and-gain estimate of the
// streaming noise acquisition. The handler owns the state and calls these
// on the board's acquisition thread, once per sample; they only decide and
// count, the handler changes the range.
#pragma once
#include <cstddef>
#include <cstdint>

#include "pstat/pstat_record.h"
#include "tarvix/native.h"

namespace tvx::pstat {

// One element of the streaming data: the device queue's 32-byte record.
struct StreamSample {
  uint8_t head[4];
  uint8_t range;  // the IE range the sample was taken in
  uint8_t reserved[11];
  float current;  // amperes
  float voltage;  // volts
  uint8_t tail[8];
};
static_assert(sizeof(StreamSample) == 32 && offsetof(StreamSample, current) == 16 &&
              offsetof(StreamSample, voltage) == 20);

enum RangeDirection : int32_t { kNoChange = 0, kRangeUp = 1, kRangeDown = 2 };

struct OffsetGainResult {
  double voltage_mean;
  double current_mean;    // IE volts
  double current_spread;  // IE volts
  double voltage_spread;
  double rate;
  int32_t fresh;  // set with each result; the reader clears it
};

struct AutorangeState {
  const TvxAnyFn* table;  // PstatTable
  Pstat* pstat;
  int32_t over_count, under_count;
  int32_t last_direction;  // RangeDirection of the last change asked for
  int32_t enabled;
  int32_t hold_mode;
  double hold_time;  // seconds
  double rate;       // samples per second
  // OffsetGain's block
  double block_time;  // seconds
  int32_t count;
  double min[2], max[2], sum[2];  // 0 current, 1 voltage
  OffsetGainResult result;
};

}  // namespace tvx::pstat

extern "C" {
// The number of samples to discard: non-zero when a range change is due.
int Autorange(tvx::pstat::AutorangeState* s, const tvx::pstat::StreamSample* sample);
void AR_ResetSpoofCounters(tvx::pstat::AutorangeState* s);
// When a block completes: its result is in the state, and the number of
// samples to hold off is returned; before that 0.
int OffsetGain(tvx::pstat::AutorangeState* s, const tvx::pstat::StreamSample* sample);
void OG_ResetVars(tvx::pstat::AutorangeState* s);
}
