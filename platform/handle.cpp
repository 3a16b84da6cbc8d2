/*
 * Maps 64-bit handle values onto shared kernel objects: the low 32 bits hold a table index and the
 * high 32 bits a generation. InsertHandle reuses freed slots first in, first out and bumps the
 * slot's generation. LookupHandle and CloseHandle accept a handle only when its index is in range,
 * its generation matches and the slot holds an object, all checked under the table mutex.
 * Separately, KernelLock() guards waitable state, and WakeWaiters uses TrySatisfy to pull
 * satisfied WaitBlocks off every object's list and kick their threads.
 */
#include "platform/handle.h"

#include <algorithm>
#include <deque>

#include "platform/last_error.h"
#include "platform/waiter.h"

namespace tvx::plat {

static_assert(sizeof(HANDLE) == 8, "handles carry a 32-bit generation above the index");

namespace {
struct Slot {
  uint32_t generation = 0;
  std::shared_ptr<KernelObject> object;
};

// The table only grows; freed slots are reused oldest first, which keeps a
// generation from coming round again for as long as possible.
struct HandleTable {
  std::mutex mutex;
  std::vector<Slot> slots{1};  // slot 0 is never used: no handle is null
  std::deque<uint32_t> free;
};

HandleTable& Table() {
  static HandleTable table;
  return table;
}

HANDLE Encode(uint32_t index, uint32_t generation) {
  return reinterpret_cast<HANDLE>((static_cast<uintptr_t>(generation) << 32) | index);
}

bool Decode(HANDLE h, uint32_t* index, uint32_t* generation) {
  auto v = reinterpret_cast<uintptr_t>(h);
  *index = static_cast<uint32_t>(v & 0xffffffffu);
  *generation = static_cast<uint32_t>(v >> 32);
  // Index 0 and generation 0 are rejected, so null never decodes, and because Insert never issues
  // generation 0, no live handle is refused.
  return *index != 0 && *generation != 0;
}
}  // namespace

std::mutex& KernelLock() {
  static std::mutex lock;
  return lock;
}

bool TrySatisfy(WaitBlock& block) {
  // For a wait on all objects, nothing is acquired unless every object is signaled, so no object
  // gives up its signal to a wait that cannot finish yet.
  if (block.wait_all) {
    for (auto& o : block.objects)
      if (!o->Signaled()) return false;
    for (auto& o : block.objects) o->Acquire();
    block.satisfied = 0;
    return true;
  }
  // For a wait on any object, the first signaled object in array order wins and becomes
  // `satisfied`.
  for (size_t i = 0; i < block.objects.size(); ++i) {
    if (block.objects[i]->Signaled()) {
      block.objects[i]->Acquire();
      block.satisfied = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

void KernelObject::WakeWaiters() {
  // Copy first: a satisfied block leaves the lists while we walk.
  std::vector<WaitBlock*> queue = waiters;
  for (WaitBlock* b : queue) {
    // Stops once this object is no longer signaled, for instance after an auto-reset event was
    // acquired. Blocks that are already satisfied are skipped.
    if (!Signaled()) break;
    if (b->satisfied >= 0 || !TrySatisfy(*b)) continue;
    for (auto& o : b->objects) {
      auto& list = o->waiters;
      list.erase(std::remove(list.begin(), list.end(), b), list.end());
    }
    b->waiter->Kick();
  }
}

HANDLE InsertHandle(std::shared_ptr<KernelObject> object) {
  HandleTable& t = Table();
  std::lock_guard lock(t.mutex);
  uint32_t index;
  if (!t.free.empty()) {
    index = t.free.front();
    t.free.pop_front();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.emplace_back();
  }
  Slot& s = t.slots[index];
  // The generation wraps round past 0: 0xFFFFFFFF goes to 0 and then to 1.
  if (++s.generation == 0) s.generation = 1;
  s.object = std::move(object);
  return Encode(index, s.generation);
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
  uint32_t index, generation;
  HandleTable& t = Table();
  if (Decode(handle, &index, &generation)) {
    std::lock_guard lock(t.mutex);
    if (index < t.slots.size() && t.slots[index].generation == generation && t.slots[index].object)
      return t.slots[index].object;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

BOOL CloseHandle(HANDLE handle) {
  uint32_t index, generation;
  HandleTable& t = Table();
  std::shared_ptr<KernelObject> doomed;  // released outside the table lock
  if (Decode(handle, &index, &generation)) {
    std::lock_guard lock(t.mutex);
    if (index < t.slots.size() && t.slots[index].generation == generation && t.slots[index].object) {
      // Because `doomed` is declared before the lock guard, it is destroyed after the lock is
      // released. The generation is left as it is; the next InsertHandle on this slot changes it,
      // so the old handle stays invalid.
      doomed = std::move(t.slots[index].object);
      t.free.push_back(index);
      return TRUE;
    }
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

}  // namespace tvx::plat
