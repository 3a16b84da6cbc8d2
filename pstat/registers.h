// Register access through the board's driver, and the shadows of the
// write-only registers. Offsets are ISA offsets; on a PCI board each request
// carries twice the offset (its register window spaces words 4 bytes apart).
#pragma once
#include <cstdint>

#include "pstat/pstat_record.h"

namespace tvx::pstat {

// Register offsets (ISA), from the board's map.
enum Reg : int {
  kRegBias = TVX_REG_BIAS,
  kRegScan = TVX_REG_SCAN,
  kRegLatch = TVX_REG_LATCH,
  kRegPosFeed = TVX_REG_POS_FEED,
  kRegSeqA = TVX_REG_SEQ_A,
  kRegSeqB = TVX_REG_SEQ_B,
  kRegControl = TVX_REG_CONTROL,
  kRegChannel = TVX_REG_CHANNEL,
  kRegIOffset = TVX_REG_I_OFFSET,
  kRegVOffset = TVX_REG_V_OFFSET,
  kRegRange = TVX_REG_RANGE,
  kRegMode = TVX_REG_MODE,  // write: mode control; read: status
  kRegStatus = TVX_REG_STATUS,
  kRegTimer = TVX_REG_TIMER,
  kRegDds = TVX_REG_DDS,
  kRegIrq = TVX_REG_IRQ,
  kRegAnalogOut = TVX_REG_ANALOG_OUT,  // write: analog output; read: interrupt clear
  kRegIrqClear = TVX_REG_ACKNOWLEDGE,
};

// The register's low 16 bits (bytes: low 8), or -1 when the request failed.
int ReadWord(Pstat* p, int offset);
int ReadByte(Pstat* p, int offset);
// Waits for the board to be idle first, except for registers 28 and 30; a
// board that never becomes idle is marked stuck and its writes are dropped.
void WriteWord(Pstat* p, int offset, uint16_t value);
void WriteByte(Pstat* p, int offset, uint8_t value);

// new = (shadow & ~clear) | set, stored and written under the board's lock;
// returns the new value. The second form writes only when the value changed.
uint16_t ChangeShadow(Pstat* p, int reg, uint16_t clear, uint16_t set);
uint16_t ChangeShadowIfDifferent(Pstat* p, int reg, uint16_t clear, uint16_t set);
uint16_t ShadowValue(Pstat* p, int reg);
// Stores the value as the shadow and writes it.
void WriteShadow(Pstat* p, int reg, uint16_t value);

// Loads a counter of the board's timer: low byte, then high byte, each a
// word whose high byte selects the counter.
void LoadCounter(Pstat* p, int counter, uint16_t count);

// Sleeps on the host's clock; returns false at once when the board is being
// shut down or freed, so that nothing waits on a board that is going away.
bool BoardWait(Pstat* p, DWORD ms);
bool Stopping(const Pstat* p);

}  // namespace tvx::pstat
