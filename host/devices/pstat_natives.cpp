// The script functions over class list 0, the potentiostats: their names,
// their labels, the script class a device names, and which are in use.
// Runner threads; the class lists do not change while scripts run.
#include <cstring>

#include "host/config/settings.h"
#include "host/devices/device_class_lists.h"
#include "host/script/interpreter/host_exports.h"
#include "host/script/interpreter/native_args.h"
#include "tarvix/winapi.h"

using namespace tvx;

namespace {

// The two operations of a potentiostat's table the host calls itself, by
// their place in the table.
constexpr int kPstatOwnerSlot = 10;
constexpr int kPstatClassNameSlot = 11;
using PstatOwnerFn = int (*)(void* pstat);
using PstatClassNameFn = int (*)(void* pstat, const char* section, const char* key, char* buffer, int size);

template <typename Fn>
Fn Operation(const DeviceClassEntry* entry, int slot) {
  return reinterpret_cast<Fn>(static_cast<TvxAnyFn const*>(entry->table)[slot]);
}

bool Usable(const DeviceClassEntry* entry) { return entry && entry->handle && entry->table; }

void RequireNoArguments(int argc) {
  if (argc != 0) RunError("Function takes no arguments.");
}

// A vector in the result slot with one element per potentiostat, each
// element set by `fill` from the device's entry.
void PstatVector(Evalue* result, void (*fill)(Evalue* element, const DeviceClassEntry* entry)) {
  uint32_t count = DeviceClassListCount(TVX_CLASS_PSTAT);
  if (count == 0) RunError("Pstat device list is empty.");
  VectorRec* vector = VectorNew(count);
  if (!vector) RunError("Cannot create list of Pstat names.");
  VectorSet(result, vector);
  for (uint32_t k = 0; k < count; ++k) {
    const DeviceClassEntry* entry = DeviceClassListGet(TVX_CLASS_PSTAT, k);
    if (!Usable(entry)) RunError("Cannot create device list.");
    fill(VectorVar(vector, uint16_t(k)), entry);
  }
}

void FillName(Evalue* element, const DeviceClassEntry* entry) { SetText(element, entry->name); }

void FillLabel(Evalue* element, const DeviceClassEntry* entry) {
  char label[TVX_DEVICE_NAME_SIZE];
  GetPrivateProfileString(entry->name, "Label", "", label, sizeof label, GszProfile);
  SetText(element, label);
}

}  // namespace

extern "C" {

void ExpEnumPstatDevices(Evalue* result, int argc, Evalue* argv) {
  RequireNoArguments(argc);
  PstatVector(result, FillName);
}

void ExpEnumPstatLabels(Evalue* result, int argc, Evalue* argv) {
  RequireNoArguments(argc);
  PstatVector(result, FillLabel);
}

void ExpPstatClass(Evalue* result, int argc, Evalue* argv) {
  if (argc != 2) RunError("Function takes two arguments.");
  const char* device = StringArg(argv, 0, "String required for argument one.");
  const char* key = StringArg(argv, 1, "String required for argument two.");
  const DeviceClassEntry* entry = DeviceClassListFind(TVX_CLASS_PSTAT, device);
  if (!Usable(entry)) RunError("Cannot find Pstat device.");
  auto class_name = Operation<PstatClassNameFn>(entry, kPstatClassNameSlot);
  char name[TVX_DEVICE_NAME_SIZE] = {};
  if (!class_name || !class_name(entry->handle, entry->name, key, name, int(sizeof name)))
    RunError("Cannot find pstat class name.");
  name[sizeof name - 1] = '\0';
  ClassRec* cls = FindClassByName(name);
  if (!cls) RunError("Cannot find pstat class.");
  ClassSet(result, cls);
}

// Bit k for the k-th potentiostat; a BITS value has room for the first 32.
void ExpPstatActiveBitmap(Evalue* result, int argc, Evalue* argv) {
  RequireNoArguments(argc);
  uint32_t bits = 0;
  uint32_t count = DeviceClassListCount(TVX_CLASS_PSTAT);
  for (uint32_t k = 0; k < count && k < 32; ++k) {
    const DeviceClassEntry* entry = DeviceClassListGet(TVX_CLASS_PSTAT, k);
    if (!Usable(entry)) RunError("Cannot find pstat device.");
    auto owner = Operation<PstatOwnerFn>(entry, kPstatOwnerSlot);
    if (!owner) RunError("Cannot find pstat device.");
    if (owner(entry->handle)) bits |= 1u << k;
  }
  BitsSet(result, bits);
}

}  // extern "C"

namespace {
const HostExport kPstatListNatives[] = {TVX_NATIVE(ExpEnumPstatDevices), TVX_NATIVE(ExpEnumPstatLabels),
                                        TVX_NATIVE(ExpPstatClass), TVX_NATIVE(ExpPstatActiveBitmap)};
const HostExportRegistrar kRegisterPstatListNatives(kPstatListNatives);
}  // namespace
