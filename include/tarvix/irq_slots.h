/* The interrupt slot table: four locked blocks, one per board interrupt
 * level, shared with the board drivers, which re-arm an ISA line through
 * the slot of its level. The host allocates the slots at start-up; the
 * driver libraries fill them while creating boards (main thread) and read
 * them afterwards.
 *
 * The requests that install, restore, enable, disable, set up and reset an
 * interrupt go to the memory manager, which refuses them all: those
 * functions report ERROR_INVALID_PARAMETER whenever they send one. */
#ifndef TARVIX_IRQ_SLOTS_H
#define TARVIX_IRQ_SLOTS_H

#include <stddef.h>
#include <stdint.h>

#include "tarvix/devctl.h"
#include "tarvix/wintypes.h"

#ifdef __cplusplus
extern "C" {
#endif

#define TVX_IRQ_SLOTS 4
#define TVX_ERROR_NO_IRQ_SLOT 0xE0000007u

typedef struct IrqSlot {
  uint32_t active;        /* 1 while the interrupt is installed or initialised */
  uint32_t installed_a;   /* 1 from InitIRQInfo; with installed_b, the driver re-arms */
  uint16_t level;         /* 0 to 15; 0 marks a free slot */
  uint16_t reserved0;
  uint32_t installed_b;   /* 1 from InitIRQInfo */
  uint8_t driver[128];    /* the drivers' part */
  uint16_t master_mask;   /* 1 << level for 0-7; 4 (the cascade input) for 8-15 */
  uint16_t slave_mask;    /* 0 for 0-7; 1 << (level - 8) for 8-15 */
  uint16_t rearm_port;    /* level + 752 for 0-7, level + 1768 for 8-15 */
  uint8_t vector;         /* level + 8 for 0-7, level + 104 for 8-15 */
  uint8_t on_slave;       /* 1 for levels 8-15 */
  uint8_t reserved1[4];
} IrqSlot;

TVX_STATIC_ASSERT(offsetof(IrqSlot, level) == 8, "slot layout");
TVX_STATIC_ASSERT(offsetof(IrqSlot, installed_b) == 12, "slot layout");
TVX_STATIC_ASSERT(offsetof(IrqSlot, master_mask) == 144, "slot layout");
TVX_STATIC_ASSERT(offsetof(IrqSlot, rearm_port) == 148, "slot layout");
TVX_STATIC_ASSERT(offsetof(IrqSlot, vector) == 150, "slot layout");
TVX_STATIC_ASSERT(offsetof(IrqSlot, on_slave) == 151, "slot layout");
TVX_STATIC_ASSERT(sizeof(IrqSlot) == 156, "slot size");

/* The table of four slot addresses; an entry is none when its slot could
 * not be allocated. */
IrqSlot** GetGIRQList(void);
/* The first slot whose level is `level`; none with last error 0xE0000007. */
IrqSlot* IRQFindSlot(uint16_t level);
/* Fills a board's slot for its interrupt level and marks it active and
 * installed. The driver library calls it with the slot it found for the
 * board and the board's level. */
void InitIRQInfo(IrqSlot* slot, uint16_t level);

/* 0, or the error of the refused request. */
DWORD IRQInstall(IrqSlot* slot, uint16_t level);
DWORD IRQRestore(IrqSlot* slot);
DWORD IRQEnable(IrqSlot* slot);
DWORD IRQDisable(IrqSlot* slot);
DWORD IRQSetupDevice(IrqSlot* slot, DWORD a, DWORD b);
DWORD IRQResetDevice(IrqSlot* slot, DWORD a);
/* The word the memory manager returns, or 0. */
DWORD IRQGetList(void);
/* Asks the board's own device to re-arm the slot's line, when the slot is
 * active. Returns 0. */
DWORD IRQRearm(HANDLE board_device, const IrqSlot* slot);
DWORD IRQPulse(void);

#ifdef __cplusplus
}
#endif

#endif
