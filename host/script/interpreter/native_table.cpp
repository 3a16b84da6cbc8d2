#include <dlfcn.h>
#include <link.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/script/interpreter/host_exports.h"
#include "tarvix/native.h"

namespace tvx {

std::atomic<TvxAnyFn> g_natives[kMaxNatives];

namespace {

// The address ranges the loader mapped for a module.
struct Range {
  uintptr_t begin, end;
};

// A library module while any runner has it loaded.
struct Module {
  uint32_t loads = 0;
  std::vector<Range> mapped;  // empty: nothing of it is ever forgotten
  const TvxExportTable* table = nullptr;
};

// Process-wide; every member guarded by mutex. Nothing is asked of the
// dynamic loader under the mutex: a library's constructors register their
// exports under the loader's own lock.
struct Registry {
  std::mutex mutex;
  std::unordered_map<TvxAnyFn, uint32_t> index_of;
  uint32_t next = 1;                   // 0 stays "no native"
  std::deque<uint32_t> freed;          // indexes of unloaded code, oldest first
  std::unordered_map<std::string, TvxAnyFn> host_exports;
  std::unordered_map<std::string, ClassHook> class_hooks;
  std::unordered_set<TvxAnyFn> capabilities;
  std::unordered_map<void*, Module> modules;  // by dlopen handle
};

Registry& TheRegistry() {
  static Registry* r = new Registry;  // lives as long as loaded code may call in
  return *r;
}

// The segments of the object a dlopen handle names; none for the host
// library itself, should a script load it by name.
std::vector<Range> MappedRanges(void* handle) {
  link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map) return {};
  Dl_info info{};
  link_map* own = nullptr;
  if (dladdr1(reinterpret_cast<const void*>(&MappedRanges), &info, reinterpret_cast<void**>(&own),
              RTLD_DL_LINKMAP) &&
      own == map)
    return {};
  struct Search {
    const link_map* map;
    std::vector<Range> ranges;
  } search{map, {}};
  dl_iterate_phdr(
      [](dl_phdr_info* object, size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        const char* name = object->dlpi_name ? object->dlpi_name : "";
        if (object->dlpi_addr != s->map->l_addr || std::strcmp(name, s->map->l_name ? s->map->l_name : "") != 0)
          return 0;
        for (int k = 0; k < object->dlpi_phnum; ++k) {
          const ElfW(Phdr)& ph = object->dlpi_phdr[k];
          if (ph.p_type == PT_LOAD) s->ranges.push_back({object->dlpi_addr + ph.p_vaddr, object->dlpi_addr + ph.p_vaddr + ph.p_memsz});
        }
        return 1;
      },
      &search);
  return search.ranges;
}

template <typename Fn>
bool InRanges(Fn fn, const std::vector<Range>& ranges) {
  auto a = reinterpret_cast<uintptr_t>(fn);
  for (const Range& r : ranges)
    if (a >= r.begin && a < r.end) return true;
  return false;
}

// Listed by another module still loaded (a library may pass on an export of
// a library it uses): that one keeps it alive.
bool ListedElsewhere(const Registry& r, TvxAnyFn fn) {
  for (const auto& [handle, m] : r.modules) {
    if (!m.table) continue;
    for (uint32_t k = 0; k < m.table->count; ++k)
      if (m.table->entries[k].address == fn) return true;
  }
  return false;
}

// Runs before the module is unmapped: natives, capabilities, exports and
// class hooks whose code lies in it go, their table slots emptied.
void ForgetModule(Registry& r, const std::vector<Range>& mapped) {
  if (mapped.empty()) return;
  auto doomed = [&](auto fn) {
    return InRanges(fn, mapped) && !ListedElsewhere(r, reinterpret_cast<TvxAnyFn>(fn));
  };
  for (auto it = r.index_of.begin(); it != r.index_of.end();) {
    if (!doomed(it->first)) {
      ++it;
      continue;
    }
    uint32_t index = it->second & ~kCapabilityBit;
    g_natives[index].store(nullptr, std::memory_order_release);
    r.freed.push_back(index);
    it = r.index_of.erase(it);
  }
  std::erase_if(r.capabilities, [&](TvxAnyFn fn) { return doomed(fn); });
  std::erase_if(r.host_exports, [&](const auto& e) { return doomed(e.second); });
  std::erase_if(r.class_hooks, [&](const auto& e) { return doomed(e.second); });
}

// Fresh indexes first; a freed one only when none is left, and the oldest,
// so a stale payload (there should be none) is least likely to meet new code.
uint32_t NewIndex(Registry& r) {
  if (r.next < kMaxNatives) return r.next++;
  if (r.freed.empty()) return 0;
  uint32_t index = r.freed.front();
  r.freed.pop_front();
  return index;
}

}  // namespace

void RegisterHostExports(const HostExport* table, size_t count) {
  Registry& r = TheRegistry();
  std::lock_guard guard(r.mutex);
  for (size_t k = 0; k < count; ++k) {
    r.host_exports[table[k].name] = table[k].address;
    if (table[k].kind == ExportKind::Capability) r.capabilities.insert(table[k].address);
  }
}

void RegisterLibraryModule(void* handle, const TvxExportTable* table) {
  if (!handle) return;
  std::vector<Range> mapped = MappedRanges(handle);  // before the lock: it asks the loader
  Registry& r = TheRegistry();
  std::lock_guard guard(r.mutex);
  Module& m = r.modules[handle];
  if (m.loads++ > 0) return;
  m.table = table;
  m.mapped = std::move(mapped);
  if (!table) return;
  for (uint32_t k = 0; k < table->count; ++k)
    if (table->entries[k].flags & TVX_EXPORT_CAPABILITY) r.capabilities.insert(table->entries[k].address);
}

void ReleaseLibraryModule(void* handle) {
  Registry& r = TheRegistry();
  std::lock_guard guard(r.mutex);
  auto it = r.modules.find(handle);
  if (it == r.modules.end() || --it->second.loads > 0) return;
  std::vector<Range> mapped = std::move(it->second.mapped);
  r.modules.erase(it);
  ForgetModule(r, mapped);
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
  uint32_t index = NewIndex(r);
  if (!index) return 0;
  g_natives[index].store(fn, std::memory_order_release);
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
