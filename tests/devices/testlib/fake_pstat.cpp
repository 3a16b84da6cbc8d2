// A driver library whose devices do what their KORVEL.INI section says, for
// the tests of the device list:
//   FailWith=CODE   VEXDeviceNew fails with that last error
//   InitFails=1     initialize fails
//   Owner=N         what PstatOwner answers
// PstatClassName reads the named key of the device's section. Every call is
// logged; FakeEvents gives the log as lines, FakeEventsClear empties it.
// Built a second time without VEXDeviceTable (FAKE_WITHOUT_TABLE).
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "tarvix/devices.h"
#include "tarvix/native.h"
#include "tarvix/winapi.h"

namespace {

const char kProfile[] = "KORVEL.INI";

struct FakeDevice {
  char section[TVX_DEVICE_NAME_SIZE];
  int owner;
  bool init_fails;
};

std::mutex g_mutex;
std::string g_events;

void Log(const char* what, const FakeDevice* d) {
  std::lock_guard lock(g_mutex);
  g_events += std::string(what) + " " + d->section + "\n";
}

// Exports reach these through helpers: nothing with a destructor lives in
// an exported function's own frame.
const char* CopyEvents() {
  static std::string copy;
  std::lock_guard lock(g_mutex);
  copy = g_events;
  return copy.c_str();
}

void ClearEvents() {
  std::lock_guard lock(g_mutex);
  g_events.clear();
}

int Owner(void* device) { return static_cast<FakeDevice*>(device)->owner; }

int PstatClassName(void*, const char* section, const char* key, char* buffer, int size) {
  GetPrivateProfileString(section, key, "", buffer, DWORD(size), kProfile);
  return buffer[0] != '\0';
}

TvxAnyFn g_pstat_table[161] = {};

int Initialize(void* device) {
  auto* d = static_cast<FakeDevice*>(device);
  Log("initialize", d);
  return d->init_fails ? 0 : 1;
}
int ShutDown(void* device) {
  Log("shutdown", static_cast<FakeDevice*>(device));
  return 1;
}
int Free(void* device) {
  auto* d = static_cast<FakeDevice*>(device);
  Log("free", d);
  delete d;
  return 1;
}

}  // namespace

extern "C" {

VEXDeviceTableRec VEXDeviceTable = {Initialize, ShutDown, Free, nullptr};

void* VEXDeviceNew(const char* section) {
  g_pstat_table[10] = reinterpret_cast<TvxAnyFn>(&Owner);
  g_pstat_table[11] = reinterpret_cast<TvxAnyFn>(&PstatClassName);
  auto* d = new (std::nothrow) FakeDevice{};
  if (!d) return nullptr;
  std::strncpy(d->section, section, sizeof d->section - 1);
  Log("new", d);
  if (UINT code = GetPrivateProfileInt(section, "FailWith", 0, kProfile)) {
    delete d;
    SetLastError(code);
    return nullptr;
  }
  d->owner = int(GetPrivateProfileInt(section, "Owner", 0, kProfile));
  d->init_fails = GetPrivateProfileInt(section, "InitFails", 0, kProfile) != 0;
  DeviceClassListAdd(TVX_CLASS_PSTAT, section, d, g_pstat_table);
  return d;
}

const char* FakeEvents() { return CopyEvents(); }

void FakeEventsClear() { ClearEvents(); }

}  // extern "C"

namespace {
const TvxExport kExports[] = {
    {"VEXDeviceNew", 0, reinterpret_cast<TvxAnyFn>(&VEXDeviceNew), 0},
#ifndef FAKE_WITHOUT_TABLE
    {"VEXDeviceTable", 0, reinterpret_cast<TvxAnyFn>(&VEXDeviceTable), 0},
#endif
    {"FakeEvents", 0, reinterpret_cast<TvxAnyFn>(&FakeEvents), 0},
    {"FakeEventsClear", 0, reinterpret_cast<TvxAnyFn>(&FakeEventsClear), 0},
};
}  // namespace

extern "C" TVX_EXPORT_TABLE(kExports)
