// Finding the board a device section names. ISA boards are taken in the
// order their names open; PCI boards by the serial number in their product
// data.
#pragma once
#include "tarvix/wintypes.h"

namespace tvx::pstat {

// The next ISA board's device, or none (every name up to the 16th has been
// tried over the life of the process).
HANDLE OpenNextIsaBoard();
// The PCI board whose serial is the section's "SerialNo", or none with
// *error set: 0xE0000018 when a created board has that serial already,
// 0xE0000019 when no board carries it.
HANDLE FindPciBoard(const char* section, DWORD* error);
// A product data word of a PCI board; 0 when the read failed.
uint32_t ReadProductData(HANDLE device, uint32_t address);

}  // namespace tvx::pstat
