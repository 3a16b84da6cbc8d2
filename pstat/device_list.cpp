/*
 * Keeps one global list of the boards the library created, from library load until unload, and
 * finds boards by section name or serial number by iterating that list. Once the list is gone,
 * adding fails, removing does nothing and every lookup finds nothing.
 */
#include "pstat/device_list.h"

#include <cstdlib>
#include <cstring>

#include "platform/window_class.h"
#include "pstat/acquisition_thread.h"
#include "pstat/operations.h"
#include "tarvix/llist.h"

namespace tvx::pstat {
namespace {

LList* g_devices = nullptr;

struct Match {
  const void* record;
  const char* section;
  long serial;
};

void* Find(int (*keep_going)(void*, void*), Match* match) {
  return g_devices ? LListIterate(g_devices, keep_going, match) : nullptr;
}

// The library creates its list when it is loaded and frees every board it
// still holds when it is unloaded, before its code goes away.
__attribute__((constructor)) void LoadLibrary() { g_devices = LListNew(); }

__attribute__((destructor)) void UnloadLibrary() {
  if (!g_devices) return;
  while (auto* p = static_cast<Pstat*>(LListTop(g_devices))) PstatFree(p);
  LListFree(g_devices);
  g_devices = nullptr;
  UnregisterAcquisitionClass();
  FreeSignalTables();
}

}  // namespace

bool DeviceListAdd(Pstat* p) { return g_devices && LListAddItemBottom(g_devices, p); }
void DeviceListRemove(Pstat* p) {
  if (g_devices) LListRemoveItem(g_devices, p);
}
bool DeviceListExists() { return g_devices != nullptr; }

Pstat* DeviceBySection(const char* section) {
  Match m{nullptr, section, 0};
  return static_cast<Pstat*>(Find(
      [](void* item, void* context) {
        // Returning 0 stops the iteration at this board, and that board is what Find returns; any
        // other value moves on to the next board.
        return std::strcmp(static_cast<Pstat*>(item)->section, static_cast<Match*>(context)->section) == 0 ? 0 : 1;
      },
      &m));
}

bool SerialInUse(long serial) {
  Match m{nullptr, nullptr, serial};
  return Find(
             [](void* item, void* context) {
               return std::strtol(static_cast<Pstat*>(item)->serial, nullptr, 10) == static_cast<Match*>(context)->serial
                          ? 0
                          : 1;
             },
             &m) != nullptr;
}

}  // namespace tvx::pstat
