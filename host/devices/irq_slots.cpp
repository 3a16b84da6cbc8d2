// The interrupt slot table and the interrupt client's requests.
#include "tarvix/irq_slots.h"

#include "tarvix/locked_memory.h"
#include "tarvix/winapi.h"

namespace {

// The table that GetGIRQList hands out.
IrqSlot* gSlots[TVX_IRQ_SLOTS];

// One request to the memory manager; 0 or the error it reported.
DWORD Request(DWORD code, const IrqSlot* slot, DWORD size, DWORD a = 0, DWORD b = 0) {
  // The request carries the slot's address and two words; size says how many of its bytes are
  // sent.
  TvxIrqRequest r{reinterpret_cast<uintptr_t>(slot), {a, b}};
  DWORD returned;
  // 0 on success, otherwise the code from GetLastError.
  return DeviceIoControl(GhVEXDRV, code, &r, size, nullptr, 0, &returned, nullptr) ? 0 : GetLastError();
}

// Sizes of the request: the slot address only (8 bytes), the slot and one word (12 bytes), or the
// whole request.
constexpr DWORD kSlotOnly = sizeof(uint64_t);
constexpr DWORD kSlotAndWord = sizeof(uint64_t) + sizeof(uint32_t);
constexpr DWORD kSlotAndTwoWords = sizeof(TvxIrqRequest);

}  // namespace

extern "C" {

IrqSlot** GetGIRQList(void) { return gSlots; }

IrqSlot* IRQFindSlot(uint16_t level) {
  for (IrqSlot* s : gSlots)
    if (s && s->level == level) return s;
  // When no slot holds the level, last error is set to TVX_ERROR_NO_IRQ_SLOT.
  SetLastError(TVX_ERROR_NO_IRQ_SLOT);
  return nullptr;
}

void InitIRQInfo(IrqSlot* slot, uint16_t level) {
  if (!slot) return;
  // Levels 8 and above are on the slave. Level 10 gives a master mask of 4, a slave mask of 4,
  // port 1778 and vector 114. Level 3 gives a master mask of 8, a slave mask of 0, port 755 and
  // vector 11.
  bool slave = level >= 8;
  slot->level = level;
  slot->master_mask = slave ? 4 : uint16_t(1u << level);
  slot->slave_mask = slave ? uint16_t(1u << (level - 8)) : 0;
  slot->rearm_port = uint16_t(level + (slave ? 1768 : 752));
  slot->vector = uint8_t(level + (slave ? 104 : 8));
  slot->on_slave = slave;
  slot->installed_a = 1;
  slot->installed_b = 1;
  slot->active = 1;
}

DWORD IRQInstall(IrqSlot* slot, uint16_t level) {
  // If the install fails, the slot is left unchanged and the error is returned.
  DWORD e = Request(TVX_IRQ_INSTALL, slot, kSlotAndWord, level);
  if (e) return e;
  // The slot is marked active first because IRQEnable does nothing for an inactive slot.
  slot->active = 1;
  IRQEnable(slot);
  return 0;
}

DWORD IRQRestore(IrqSlot* slot) {
  if (!slot || !slot->active) return 0;
  slot->active = 0;
  IRQDisable(slot);
  Request(TVX_IRQ_RESTORE, slot, kSlotOnly);
  return 0;
}

DWORD IRQEnable(IrqSlot* slot) {
  // A null or inactive slot sends nothing and returns 0.
  return slot && slot->active ? Request(TVX_IRQ_ENABLE, slot, kSlotOnly) : 0;
}

DWORD IRQDisable(IrqSlot* slot) {
  return slot && slot->active ? Request(TVX_IRQ_DISABLE, slot, kSlotOnly) : 0;
}

DWORD IRQSetupDevice(IrqSlot* slot, DWORD a, DWORD b) {
  return slot && slot->active ? Request(TVX_IRQ_SETUP_DEVICE, slot, kSlotAndTwoWords, a, b) : 0;
}

DWORD IRQResetDevice(IrqSlot* slot, DWORD a) {
  return slot && slot->active ? Request(TVX_IRQ_RESET_DEVICE, slot, kSlotAndWord, a) : 0;
}

DWORD IRQGetList(void) {
  uint32_t word = 0;
  DWORD returned;
  // A failed request returns 0, the same as an empty list.
  if (!DeviceIoControl(GhVEXDRV, TVX_IRQ_GET_LIST, nullptr, 0, &word, sizeof word, &returned, nullptr)) return 0;
  return word;
}

DWORD IRQRearm(HANDLE board_device, const IrqSlot* slot) {
  if (!slot || !slot->active) return 0;
  uint32_t port = slot->rearm_port;
  DWORD returned;
  // The result of the request is ignored; the function returns 0 either way.
  DeviceIoControl(board_device, TVX_IOCTL_REARM, &port, sizeof port, nullptr, 0, &returned, nullptr);
  return 0;
}

DWORD IRQPulse(void) { return 0; }

}  // extern "C"
