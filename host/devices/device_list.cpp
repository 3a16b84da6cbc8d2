#include "host/devices/device_list.h"

#include <atomic>
#include <cstring>

#include "host/config/settings.h"
#include "host/config/shell_link.h"
#include "host/devices/device_class_lists.h"
#include "host/script/interpreter/host_library.h"
#include "platform/message_box.h"
#include "tarvix/global_memory.h"
#include "tarvix/llist.h"
#include "tarvix/message_boxes.h"
#include "tarvix/native.h"
#include "tarvix/winapi.h"

namespace tvx {
namespace {

constexpr unsigned kBox = plat::MB_ICONERROR | plat::MB_OK;
constexpr DWORD kNamesSize = 254;  // the key names under [DeviceList], read at once
constexpr DWORD kDriverSize = 260;

// Zero-filled from locked global memory; `loaded` is 1 from a successful
// initialize until teardown starts.
struct DeviceRecord {
  int loaded;
  char section[TVX_DEVICE_NAME_SIZE];
  char driver[kDriverSize];
  LibraryRec* library;
  void* handle;
  VEXDeviceOpFn initialize;
  VEXDeviceOpFn shut_down;
  VEXDeviceOpFn free;
};

// Other threads may count the devices while the list is being built.
std::atomic<LList*> g_devices{nullptr};

// Codes whose own message names the device; any other failure is reported
// as a load error with its number.
bool HasOwnMessage(DWORD code) {
  switch (code) {
    case TVX_DEVERR_IO_ADDRESS:
    case TVX_DEVERR_USED_ADDRESS:
    case TVX_DEVERR_MEMORY:
    case TVX_DEVERR_NOT_RESPONDING:
    case TVX_DEVERR_IRQ_LEVEL:
    case TVX_DEVERR_PCI_SERIAL_USED:
    case TVX_DEVERR_PCI_NOT_FOUND:
    case TVX_DEVERR_PCI_MEMORY: return true;
    default: return false;
  }
}

void ReportCreateFailure(const char* section, DWORD code) {
  if (HasOwnMessage(code)) VMessageBox(GhMainWnd, nullptr, kBox, ErrorFormat(int(code)), section);
  else VMessageBox(GhMainWnd, nullptr, kBox, ErrorFormat(int(TVX_DEVERR_LOAD)), section, int(code));
}

// Finds the library and creates the device; false after its message. What
// was made so far stays in the record for Discard.
bool Create(DeviceRecord* d) {
  GetPrivateProfileString(d->section, "VEXDriver", "", d->driver, kDriverSize, GszProfile);
  if (!d->driver[0]) {
    VMessageBox(GhMainWnd, nullptr, kBox, "Unable to find device driver %s", d->driver);
    return false;
  }
  d->library = HostLibraryLoad(d->driver);
  if (!d->library) {
    VMessageBox(GhMainWnd, nullptr, kBox, "Unable to load device driver %s", d->driver);
    return false;
  }
  auto* table = reinterpret_cast<const VEXDeviceTableRec*>(TvxLibraryExport(d->library, "VEXDeviceTable"));
  auto create = reinterpret_cast<VEXDeviceNewFn>(TvxLibraryExport(d->library, "VEXDeviceNew"));
  // A table with a hole would be called through a null pointer later.
  if (!table || !create || !table->initialize || !table->shut_down || !table->free) {
    VMessageBox(GhMainWnd, nullptr, kBox, "Invalid VEX device driver %s", d->driver);
    return false;
  }
  SetLastError(0);
  d->handle = create(d->section);
  if (!d->handle) {
    ReportCreateFailure(d->section, GetLastError());
    return false;
  }
  d->initialize = table->initialize;
  d->shut_down = table->shut_down;
  d->free = table->free;
  if (!d->initialize(d->handle)) {
    VMessageBox(GhMainWnd, nullptr, kBox, ErrorFormat(int(TVX_DEVERR_INITIALIZE)), d->section);
    return false;
  }
  return true;
}

// A device that did not make it: freed (not shut down), its library
// unloaded. Its class-list entry goes too, since it would point at the
// freed device and into the unloaded library.
void Discard(DeviceRecord* d) {
  if (d->handle) {
    DeviceClassListRemoveHandle(d->handle);
    d->free(d->handle);
    d->handle = nullptr;
  }
  HostLibraryUnload(d->library);
  GlobalFreeLocked(d);
}

// A list that did not fit is cut inside its last name, and ends in two
// zeros; that name is not one anyone wrote, so it is not loaded.
void DropCutName(char* names, DWORD length) {
  if (length != kNamesSize - 2 || names[length - 1] == '\0') return;
  DWORD start = length - 1;
  while (start > 0 && names[start - 1] != '\0') --start;
  names[start] = '\0';
}

// False only when the record cannot be had.
bool Load(const char* section) {
  auto* d = static_cast<DeviceRecord*>(GlobalAllocLocked(sizeof(DeviceRecord)));
  if (!d) {
    VMessageBox(GhMainWnd, nullptr, kBox, "Unable to allocate device %s", section);
    return false;
  }
  std::strncpy(d->section, section, TVX_DEVICE_NAME_SIZE - 1);
  if (Create(d)) {
    d->loaded = 1;
    if (LListAddItemBottom(g_devices, d)) return true;
    VMessageBox(GhMainWnd, nullptr, kBox, "Unable to allocate device %s", d->section);
    d->loaded = 0;
    d->shut_down(d->handle);
  }
  Discard(d);
  return true;
}

}  // namespace

void DeviceListBuild() {
  if (!g_devices) g_devices = LListNew();
  if (!g_devices) {
    VMessageBox(GhMainWnd, nullptr, kBox, "Can not create device list");
    return;
  }
  char names[kNamesSize + 2] = {};
  DWORD length = GetPrivateProfileString("DeviceList", nullptr, "", names, kNamesSize, GszProfile);
  DropCutName(names, length);
  for (const char* name = names; *name; name += std::strlen(name) + 1) {
    // Out of memory for a record, the next ones would fare no better.
    if (!Load(name)) break;
  }
}

void DeviceListFree() {
  if (g_devices) {
    while (auto* d = static_cast<DeviceRecord*>(LListPopTop(g_devices))) {
      d->loaded = 0;
      d->shut_down(d->handle);
      d->free(d->handle);
      HostLibraryUnload(d->library);
      GlobalFreeLocked(d);
    }
    LListFree(g_devices);
    g_devices = nullptr;
  }
  DeviceClassListsFree();
}

unsigned DeviceListCount() {
  LList* devices = g_devices;
  return devices ? LListGetLength(devices) : 0;
}

}  // namespace tvx
