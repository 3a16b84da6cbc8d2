// The host's export table: every native a script may bind by name with
// callin. Each module lists its natives in a table of its own and registers
// it with TVX_HOST_EXPORTS; binding looks only here, never at the process's
// symbols.
#pragma once
#include <atomic>
#include <cstddef>

#include "tarvix/native.h"

namespace tvx {

// A native is called by scripts; a capability (the TableColumn, DataCol,
// Dialog ... records of a class) is only ever asked through ClassSkill, with
// another signature, so a script that calls one must not reach it.
enum class ExportKind { Native, Capability };

struct HostExport {
  const char* name;
  TvxAnyFn address;
  ExportKind kind = ExportKind::Native;
};

// Class-initialisation hooks: called with the class record when a script class
// of that name has been compiled; a zero result refuses the class.
using ClassHook = int (*)(ClassRec* cls);
struct ClassHookEntry {
  const char* name;
  ClassHook hook;
};

// CODE payloads index this table. Entries are written once, under the
// registry's lock, and published with release; readers need no lock.
constexpr uint32_t kMaxNatives = 1u << 16;
extern std::atomic<TvxAnyFn> g_natives[kMaxNatives];

// CODE payloads of capabilities carry this bit above the table index.
constexpr uint32_t kCapabilityBit = kMaxNatives;

// The native of a CODE payload, for the interpreter's call path: none for a
// capability, which scripts cannot call.
inline TvxAnyFn NativeAt(uint32_t index) {
  return index < kMaxNatives ? g_natives[index].load(std::memory_order_acquire) : nullptr;
}

// A library module's load and close, counted like dlopen's: the first load
// marks its table's capabilities (before anything is bound from it); the
// last close, which must come before its dlclose, forgets every entry that
// points into the module (natives, capabilities, exports and class hooks by
// name), so nothing can bind or call an address that is about to go.
void RegisterLibraryModule(void* handle, const TvxExportTable* table);
void ReleaseLibraryModule(void* handle);

void RegisterHostExports(const HostExport* table, size_t count);
void RegisterClassHooks(const ClassHookEntry* table, size_t count);
ClassHook FindClassHook(const char* name);

struct HostExportRegistrar {
  template <size_t N>
  explicit HostExportRegistrar(const HostExport (&table)[N]) { RegisterHostExports(table, N); }
};

struct ClassHookRegistrar {
  template <size_t N>
  explicit ClassHookRegistrar(const ClassHookEntry (&table)[N]) { RegisterClassHooks(table, N); }
};

#define TVX_NATIVE(fn) ::tvx::HostExport{#fn, reinterpret_cast<TvxAnyFn>(&fn), ::tvx::ExportKind::Native}
#define TVX_CAPABILITY(fn) ::tvx::HostExport{#fn, reinterpret_cast<TvxAnyFn>(&fn), ::tvx::ExportKind::Capability}

}  // namespace tvx
