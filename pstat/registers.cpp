/*
 * Sends register reads and writes to the board's driver through DeviceIoControl, doubling each
 * offset on a PCI board. Every write first polls status bit 0 until the board is idle, with a poll
 * cap. A board that hits the cap is marked stuck, and its later writes are dropped. Shadows of the
 * write-only registers live in the shared block and are changed under its lock, so
 * read-modify-writes from different threads do not lose bits. BoardWait and Stopping let waits end
 * once shut-down or free begins.
 */
#include "pstat/registers.h"

#include "tarvix/devctl.h"
#include "tarvix/winapi.h"

namespace tvx::pstat {
namespace {

// A board that is going away gets this many busy polls per write before the
// write is dropped. A live board gets many more; one still busy then is
// broken, and waiting on would hang its thread (the main thread, during
// creation) for good.
constexpr int kPollsWhileStopping = 1000;
// This cap holds whether or not the board is stopping.
constexpr int kPollsAtMost = 200000;

// On a PCI board, offset 6 becomes request offset 12.
uint32_t RequestOffset(const Pstat* p, int offset) { return uint32_t(p->bus == kPci ? offset * 2 : offset); }

int Read(Pstat* p, DWORD code, int offset, uint32_t mask) {
  uint32_t word = RequestOffset(p, offset);
  DWORD returned = 0;
  // The same word carries the offset in and the value out; a failed request gives -1.
  if (!DeviceIoControl(p->device, code, &word, sizeof word, &word, sizeof word, &returned, nullptr)) return -1;
  return int(word & mask);
}

void Write(Pstat* p, DWORD code, int offset, uint32_t value) {
  uint32_t buffer[2] = {RequestOffset(p, offset), value};
  DWORD returned = 0;
  // The result of the write request is not checked.
  DeviceIoControl(p->device, code, buffer, sizeof buffer, buffer, sizeof buffer, &returned, nullptr);
}

// False when a board that is going away stayed busy.
bool WaitIdle(Pstat* p, int offset) {
  if (offset == kRegIrq || offset == kRegIrqClear) return true;
  // Once the board is stuck, every later wait fails at once without polling; nothing here clears
  // the flag.
  if (__atomic_load_n(&p->stuck, __ATOMIC_RELAXED)) return false;
  for (int polls = 0;; ++polls) {
    int status = ReadWord(p, kRegStatus);
    // A failed status read (-1) counts as idle, so the write is still attempted.
    if (status < 0 || !(status & 1)) return true;
    if ((Stopping(p) && polls >= kPollsWhileStopping) || polls >= kPollsAtMost) {
      __atomic_store_n(&p->stuck, 1, __ATOMIC_RELAXED);
      return false;
    }
  }
}

// Any register other than the four named maps to the IRQ shadow.
uint16_t* ShadowOf(Pstat* p, int reg) {
  switch (reg) {
    case kRegControl: return &p->shared.shadow_control;
    case kRegChannel: return &p->shared.shadow_channel;
    case kRegRange: return &p->shared.shadow_range;
    case kRegMode: return &p->shared.shadow_mode;
    default: return &p->shared.shadow_irq;
  }
}

}  // namespace

int ReadWord(Pstat* p, int offset) { return Read(p, TVX_IOCTL_READ_WORD, offset, 0xFFFF); }
int ReadByte(Pstat* p, int offset) { return Read(p, TVX_IOCTL_READ_BYTE, offset, 0xFF); }

void WriteWord(Pstat* p, int offset, uint16_t value) {
  if (WaitIdle(p, offset)) Write(p, TVX_IOCTL_WRITE_WORD, offset, value);
}

void WriteByte(Pstat* p, int offset, uint8_t value) {
  if (WaitIdle(p, offset)) Write(p, TVX_IOCTL_WRITE_BYTE, offset, value);
}

uint16_t ChangeShadow(Pstat* p, int reg, uint16_t clear, uint16_t set) {
  TvxPstatLock(&p->shared);
  uint16_t* shadow = ShadowOf(p, reg);
  // With shadow 0x00F3, clear 0x001C and set 0x0014, the result is 0x00E3 | 0x0014 = 0x00F7.
  uint16_t value = uint16_t((*shadow & ~clear) | set);
  *shadow = value;
  // The write happens inside the lock, so register writes follow the order of the shadow changes.
  // The shadow keeps its new value even if a stuck board drops the write.
  WriteWord(p, reg, value);
  TvxPstatUnlock(&p->shared);
  return value;
}

uint16_t ChangeShadowIfDifferent(Pstat* p, int reg, uint16_t clear, uint16_t set) {
  TvxPstatLock(&p->shared);
  uint16_t* shadow = ShadowOf(p, reg);
  uint16_t value = uint16_t((*shadow & ~clear) | set);
  if (value != *shadow) {
    *shadow = value;
    WriteWord(p, reg, value);
  }
  TvxPstatUnlock(&p->shared);
  return value;
}

uint16_t ShadowValue(Pstat* p, int reg) {
  TvxPstatLock(&p->shared);
  uint16_t value = *ShadowOf(p, reg);
  TvxPstatUnlock(&p->shared);
  return value;
}

void WriteShadow(Pstat* p, int reg, uint16_t value) { ChangeShadow(p, reg, 0xFFFF, value); }

void LoadCounter(Pstat* p, int counter, uint16_t count) {
  // For counter 2 and count 0x1234, the words written are 0x0234 and then 0x0212.
  WriteWord(p, kRegTimer, uint16_t(counter << 8 | (count & 0xFF)));
  WriteWord(p, kRegTimer, uint16_t(counter << 8 | count >> 8));
}

bool Stopping(const Pstat* p) {
  return __atomic_load_n(&p->stopping, __ATOMIC_ACQUIRE) != 0;
}

bool BoardWait(Pstat* p, DWORD ms) {
  if (Stopping(p)) return false;
  if (!p->stop_event) {
    Sleep(ms);
    return !Stopping(p);
  }
  // This returns true only on a timeout; a signalled stop event, or a failed wait, gives false.
  return WaitForSingleObject(p->stop_event, ms) == WAIT_TIMEOUT;
}

}  // namespace tvx::pstat
