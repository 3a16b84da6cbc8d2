// The device error messages, indexed by the low 16 bits of a device error
// code. The texts are formats: the driver libraries and the device list fill
// in the device's name (and for the load error a number).
#include <cstdio>

#include "tarvix/devices.h"

namespace {

constexpr const char* kMessages[] = {
    "I dunno",
    "Unable to load device %s -- Error # %d",
    "Invalid I/O Address for device %s",
    "Previously Used I/O Address for device %s",
    "Unable to allocate memory for device %s",
    "Device %s not responding",
    "Device Driver for device %s is full",
    "Invalid Interrupt Level",
    "Invalid Device for Interrupt Level",
    "Unable to initialize device %s",
    "Device %s Board No. is invalid, Section",
    "Pstat %s Acquisition Mode %d is invalid",
    "Pstat %s Queue allocation failed",
    "Pstat %s Control Mode %d is invalid",
    "",
    "Pstat not connected to signal",
    "Signal requires different control mode",
    "Signal out of points",
    "Unable to create event",
    "Unable to load VxD",
    "IRQ %s unavailable",
    "IRQ Manager was not installed",
    "Cannot create IRQ Event for %s",
    "Cannot create IRQ Thread for %s",
    "PCI Device '%s' does not have a unique serial number",
    "PCI Device '%s' was not found.  Check that the card is installed and that\n"
    "the serial number entered during software installation is correct.",
    "Unable to create %s memory object",
};
static_assert(sizeof kMessages / sizeof kMessages[0] == (TVX_DEVERR_PCI_MEMORY & 0xFFFFu) + 1,
              "one message per device error code");

}  // namespace

extern "C" const char* ErrorFormat(int code) {
  unsigned index = unsigned(code) & 0xFFFFu;
  if (index < sizeof kMessages / sizeof kMessages[0]) return kMessages[index];
  // Callers use the text as a format: this one holds no conversion.
  thread_local char unknown[48];
  std::snprintf(unknown, sizeof unknown, "Unknown device error 0x%08X", unsigned(code));
  return unknown;
}
