/*
 * Keeps one process-wide registry, guarded by a mutex, that hands out small native indexes for
 * function pointers. It also records host exports by name, class hooks by name, and which
 * addresses are capabilities. The capability bit is fixed when a function first gets its index.
 * Host tables and library capability tables must therefore be registered before that first
 * TvxNativeIndex call.
 */
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "host/script/host_exports.h"
#include "tarvix/native.h"

namespace tvx {

// Slot k holds the function given index k. Slot 0 is never written, so index 0 means no native.
// Slots are stored with release order once a function is first indexed.
std::atomic<TvxAnyFn> g_natives[kMaxNatives];

namespace {

struct Registry {
  std::mutex mutex;
  std::unordered_map<TvxAnyFn, uint32_t> index_of;  // guarded by mutex
  uint32_t next = 1;                                 // 0 stays "no native"
  std::unordered_map<std::string, TvxAnyFn> host_exports;
  std::unordered_map<std::string, ClassHook> class_hooks;
  std::unordered_set<TvxAnyFn> capabilities;
};

Registry& TheRegistry() {
  static Registry* r = new Registry;  // lives as long as loaded code may call in
  return *r;
}

}  // namespace

void RegisterHostExports(const HostExport* table, size_t count) {
  Registry& r = TheRegistry();
  std::lock_guard guard(r.mutex);
  for (size_t k = 0; k < count; ++k) {
    // A repeated name replaces the earlier address.
    r.host_exports[table[k].name] = table[k].address;
    if (table[k].kind == ExportKind::Capability) r.capabilities.insert(table[k].address);
  }
}

void RegisterLibraryCapabilities(const TvxExportTable* table) {
  if (!table) return;
  Registry& r = TheRegistry();
  std::lock_guard guard(r.mutex);
  for (uint32_t k = 0; k < table->count; ++k)
    if (table->entries[k].flags & TVX_EXPORT_CAPABILITY) r.capabilities.insert(table->entries[k].address);
}

void RegisterClassHooks(const ClassHookEntry* table, size_t count) {
  Registry& r = TheRegistry();
  std::lock_guard guard(r.mutex);
  for (size_t k = 0; k < count; ++k) r.class_hooks[table[k].name] = table[k].hook;
}

ClassHook FindClassHook(const char* name) {
  Registry& r = TheRegistry();
  std::lock_guard guard(r.mutex);
  auto it = r.class_hooks.find(name);
  return it == r.class_hooks.end() ? nullptr : it->second;
}

}  // namespace tvx

using namespace tvx;

extern "C" {

uint32_t TvxNativeIndex(TvxAnyFn fn) {
  if (!fn) return 0;
  Registry& r = TheRegistry();
  std::lock_guard guard(r.mutex);
  auto it = r.index_of.find(fn);
  if (it != r.index_of.end()) return it->second;
  // Each distinct function takes one index, and indexes are never reused. Once next reaches
  // kMaxNatives, every new function gets 0, the same answer as for null.
  if (r.next == kMaxNatives) return 0;
  uint32_t index = r.next++;
  g_natives[index].store(fn, std::memory_order_release);
  // The capability bit goes only into the returned and cached index, not into the slot number;
  // TvxNativeAt masks it off before looking up.
  if (r.capabilities.count(fn)) index |= kCapabilityBit;
  r.index_of.emplace(fn, index);
  return index;
}

TvxAnyFn TvxNativeAt(uint32_t index) { return NativeAt(index & ~kCapabilityBit); }

TvxAnyFn TvxHostExport(const char* name) {
  if (!name) return nullptr;
  Registry& r = TheRegistry();
  std::lock_guard guard(r.mutex);
  auto it = r.host_exports.find(name);
  return it == r.host_exports.end() ? nullptr : it->second;
}

}  // extern "C"
