/*
 * Sets up and tears down the host's part of interrupt handling. Start-up fills the shared slot
 * table from GetGIRQList with TVX_IRQ_SLOTS slots in locked system memory. Only if that succeeds
 * does it check the keys under [InterruptList]. Each key must read IRQn with n from 0 to 15, and n
 * must be a level no slot holds yet. Shutdown frees every slot and nulls it in the table.
 */
#include "host/devices/irq_client.h"

#include <string>

#include "platform/message_box.h"
#include "tarvix/irq_slots.h"
#include "tarvix/locked_memory.h"
#include "tarvix/message_boxes.h"
#include "tarvix/numtext.h"
#include "tarvix/winapi.h"

namespace tvx {

namespace {

constexpr unsigned kBox = plat::MB_ICONERROR | plat::MB_OK;
constexpr DWORD kKeyText = 32;  // the key names are read into 32 characters

bool AllocateSlots(TvxWindow owner) {
  IrqSlot** slots = GetGIRQList();
  for (int i = 0; i < TVX_IRQ_SLOTS; ++i) {
    slots[i] = static_cast<IrqSlot*>(SystemAllocLocked(sizeof(IrqSlot)));
    // Only a failure of the first slot is reported; a later failure leaves that slot null and the
    // start-up goes on.
    if (i == 0 && !slots[0]) {
      VMessageBox(owner, nullptr, kBox, "DeviceIoControl Error %d", int(GetLastError()));
      return false;
    }
  }
  return true;
}

// Each key is "IRQ" and a level from 0 to 15 that no slot holds yet.
bool CheckReservedLevels(TvxWindow owner, const char* profile) {
  char keys[kKeyText];
  // The key names come back as zero-terminated names ending in an empty one, read into only 32
  // characters.
  GetPrivateProfileString("InterruptList", nullptr, "", keys, kKeyText, profile);
  for (const char* key = keys; *key; key += std::char_traits<char>::length(key) + 1) {
    int32_t level = -1;
    // "IRQ5" gives level 5; "IRQ16" or a key without the IRQ prefix is rejected.
    if (lsscanf(key, "IRQ%d", &level) != 1 || level < 0 || level > 15) {
      VMessageBox(owner, nullptr, kBox, "Invalid IRQ setup string: %s", key);
      return false;
    }
    if (IRQFindSlot(uint16_t(level))) {
      VMessageBox(owner, nullptr, kBox, "IRQ Level %d already used by another application", int(level));
      return false;
    }
  }
  return true;
}

}  // namespace

bool IrqClientStartup(TvxWindow owner, const char* profile) {
  return AllocateSlots(owner) && CheckReservedLevels(owner, profile);
}

void IrqClientShutdown() {
  IrqSlot** slots = GetGIRQList();
  for (int i = 0; i < TVX_IRQ_SLOTS; ++i) {
    // Frees every slot, including null ones, and clears it.
    SystemFreeLocked(slots[i]);
    slots[i] = nullptr;
  }
}

}  // namespace tvx
