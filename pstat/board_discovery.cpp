#include "pstat/board_discovery.h"

#include <cstdlib>
#include <cstring>

#include "pstat/calibration.h"
#include "pstat/device_list.h"
#include "tarvix/devctl.h"
#include "tarvix/devices.h"
#include "tarvix/numtext.h"
#include "tarvix/winapi.h"

namespace tvx::pstat {
namespace {

constexpr int kMaxBoards = 16;
constexpr uint32_t kSerialSequence = 228;
constexpr uint32_t kSerialPrefix = 230;

// Names tried so far; a name that failed is never tried again.
int g_isa_names_tried = 0;

HANDLE OpenBoard(const char* link, int n) {
  char name[48];
  lsprintf(name, sizeof name, "\\\\.\\%s%d", link, n);
  HANDLE h = CreateFile(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

// The section's serial as a number; 0 when it is not a plain decimal number
// (a section without one cannot name a board).
long SectionSerial(const char* section) {
  char text[kSerialSize + 1];
  GetPrivateProfileString(section, "SerialNo", "0", text, sizeof text, kProfile);
  if (!*text) return 0;
  for (const char* c = text; *c; ++c)
    if (*c < '0' || *c > '9') return 0;
  return std::strtol(text, nullptr, 10);
}

// The serial "%02d%03d" of prefix and sequence, or 0 when the product data
// do not hold one: a read that timed out gives zeros, and a prefix or
// sequence too wide for its digits would make two boards print alike.
long BoardSerial(HANDLE h) {
  uint32_t sequence = ReadProductData(h, kSerialSequence) >> 16;
  uint32_t prefix = ReadProductData(h, kSerialPrefix) >> 24;
  if (sequence > 999 || prefix > 99) return 0;
  return long(prefix) * 1000 + long(sequence);
}

}  // namespace

uint32_t ReadProductData(HANDLE device, uint32_t address) {
  uint32_t word = address;
  DWORD returned = 0;
  if (!DeviceIoControl(device, TVX_IOCTL_PRODUCT_READ, &word, sizeof word, &word, sizeof word, &returned, nullptr))
    return 0;
  return word;
}

HANDLE OpenNextIsaBoard() {
  while (g_isa_names_tried < kMaxBoards) {
    int n = g_isa_names_tried++;
    if (HANDLE h = OpenBoard("orcadrvdevice", n)) return h;
  }
  return nullptr;
}

HANDLE FindPciBoard(const char* section, DWORD* error) {
  *error = TVX_DEVERR_PCI_NOT_FOUND;
  long wanted = SectionSerial(section);
  if (wanted <= 0) return nullptr;
  for (int n = 0; n < kMaxBoards; ++n) {
    HANDLE h = OpenBoard("narwhaldrvdevice", n);
    if (!h) continue;
    if (BoardSerial(h) == wanted) {
      if (!SerialInUse(wanted)) return h;
      *error = TVX_DEVERR_PCI_SERIAL_USED;
      CloseHandle(h);
      return nullptr;
    }
    CloseHandle(h);
  }
  return nullptr;
}

}  // namespace tvx::pstat
