/*
 * Keeps one LList of DeviceClassEntry for each device class, in an array of atomic slots.
 * DeviceClassListAdd copies an entry into locked global memory and appends it, making the lists
 * first if they don't exist yet. The queries go through ListOf, which checks the class index.
 * DeviceClassListRemoveHandle and DeviceClassListsFree unlink entries and free them with
 * GlobalFreeLocked. LListIterate returns the item where the callback gives 0, so the callbacks
 * answer "not a match".
 */
#include "host/devices/device_class_lists.h"

#include <atomic>
#include <cstring>

#include "tarvix/global_memory.h"
#include "tarvix/llist.h"

namespace tvx {
namespace {

// Slots are written on the main thread only, while no runner exists; the
// atomics keep a runner's read of a slot well defined all the same.
std::atomic<LList*> g_lists[TVX_DEVICE_CLASSES];

LList* ListOf(int class_index) {
  // Any index outside the array, negative ones included, gives null.
  if (class_index < 0 || class_index >= TVX_DEVICE_CLASSES) return nullptr;
  return g_lists[class_index].load(std::memory_order_acquire);
}

struct FindContext {
  const char* name;
};

int NotNamed(void* item, void* context) {
  auto* entry = static_cast<DeviceClassEntry*>(item);
  // Compares at most TVX_DEVICE_NAME_SIZE characters; nonzero (no match) lets the walk go on.
  return std::strncmp(entry->name, static_cast<FindContext*>(context)->name, TVX_DEVICE_NAME_SIZE) != 0;
}

int NotHandle(void* item, void* handle) { return static_cast<DeviceClassEntry*>(item)->handle != handle; }

}  // namespace

// Slots that already hold a list are kept, so calling again only fills the empty ones. One failure
// leaves the other slots made and returns false.
bool DeviceClassListsCreate() {
  bool ok = true;
  for (auto& slot : g_lists) {
    if (slot.load(std::memory_order_acquire)) continue;
    LList* list = LListNew();
    if (!list) {
      ok = false;
      continue;
    }
    slot.store(list, std::memory_order_release);
  }
  return ok;
}

void DeviceClassListsFree() {
  for (auto& slot : g_lists) {
    // exchange empties the slot before the list is freed, so ListOf sees null from then on.
    LList* list = slot.exchange(nullptr, std::memory_order_acq_rel);
    if (!list) continue;
    while (void* entry = LListPopTop(list)) GlobalFreeLocked(entry);
    LListFree(list);
  }
}

void DeviceClassListRemoveHandle(void* handle) {
  if (!handle) return;
  for (auto& slot : g_lists) {
    LList* list = slot.load(std::memory_order_acquire);
    if (!list) continue;
    // Each pass walks from the head and removes one match, until none is left, so every entry with
    // this handle goes.
    while (auto* entry = static_cast<DeviceClassEntry*>(LListIterate(list, NotHandle, handle))) {
      LListRemoveItem(list, entry);
      GlobalFreeLocked(entry);
    }
  }
}

uint32_t DeviceClassListCount(int class_index) {
  LList* list = ListOf(class_index);
  // A list that was never made counts as 0.
  return list ? LListGetLength(list) : 0;
}

DeviceClassEntry* DeviceClassListFind(int class_index, const char* name) {
  LList* list = ListOf(class_index);
  if (!list || !name) return nullptr;
  FindContext context{name};
  // The walk runs under the list's lock from head to hit.
  return static_cast<DeviceClassEntry*>(LListIterate(list, NotNamed, &context));
}

DeviceClassEntry* DeviceClassListGet(int class_index, uint32_t position) {
  LList* list = ListOf(class_index);
  return list ? static_cast<DeviceClassEntry*>(LListGetIth(list, position)) : nullptr;
}

bool DeviceClassListGetName(int class_index, uint32_t position, char name[TVX_DEVICE_NAME_SIZE]) {
  DeviceClassEntry* entry = DeviceClassListGet(class_index, position);
  if (!entry) {
    // On a miss the buffer still holds an empty text.
    name[0] = '\0';
    return false;
  }
  std::memcpy(name, entry->name, TVX_DEVICE_NAME_SIZE);
  return true;
}

}  // namespace tvx

extern "C" int DeviceClassListAdd(int class_index, const char* name, void* handle, void* table) {
  if (class_index < 0 || class_index >= TVX_DEVICE_CLASSES) return 0;
  // A library loaded before start-up made the lists (a test's, say) finds
  // them made on its first announcement.
  if (!tvx::ListOf(class_index)) tvx::DeviceClassListsCreate();
  LList* list = tvx::ListOf(class_index);
  if (!list) return 0;
  // The entry lives in locked global memory; removal frees it with GlobalFreeLocked.
  auto* entry = static_cast<tvx::DeviceClassEntry*>(GlobalAllocLocked(sizeof(tvx::DeviceClassEntry)));
  if (!entry) return 0;
  // At most TVX_DEVICE_NAME_SIZE - 1 characters are copied, so 31 for a size of 32. A null name
  // copies nothing.
  if (name) std::strncpy(entry->name, name, TVX_DEVICE_NAME_SIZE - 1);
  entry->handle = handle;
  entry->table = table;
  // An append that fails frees the entry again and returns 0.
  if (!LListAddItemBottom(list, entry)) {
    GlobalFreeLocked(entry);
    return 0;
  }
  return 1;
}
