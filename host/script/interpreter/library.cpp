#include <dlfcn.h>
#include <strings.h>
#include <unistd.h>

#include <cstring>
#include <new>
#include <string>

#include "host/script/interpreter/host_exports.h"
#include "host/script/interpreter/host_library.h"
#include "host/script/libsupport/path_resolve.h"
#include "host/script/values/symlist.h"
#include "host/script/values/value_internal.h"
#include "host/config/settings.h"
#include "tarvix/native.h"
#include "tarvix/runner.h"

namespace tvx {
namespace {

// "STAT.DLL" names statpkg's shared object here: .dll becomes .so, any other
// name gets .so appended when it has no such suffix.
std::string SharedObjectName(const std::string& name) {
  std::string n = NormalizeSlashes(name);
  size_t len = n.size();
  if (len >= 4 && strcasecmp(n.c_str() + len - 4, ".dll") == 0) return n.substr(0, len - 4) + ".so";
  if (len >= 3 && strcasecmp(n.c_str() + len - 3, ".so") == 0) return n;
  return n + ".so";
}

std::string CurrentDirectory() {
  char buf[4096];
  return getcwd(buf, sizeof buf) ? std::string(buf) + "/" : std::string();
}

// The library as given, then with the shared-object name, in one directory.
std::string FindLibrary(const std::string& dir, const std::string& file) {
  std::string path = FindFileNoCase(dir, SharedObjectName(file));
  return path.empty() ? FindFileNoCase(dir, file) : path;
}

// The system directory, then the script directory. The current directory
// only for a path the script spelled out ("./X.DLL", "libs\\X.DLL"): a bare
// name found there would be whatever the directory one was started in
// holds. Only absolute directories are searched and the path found is
// absolute, so dlopen never searches on its own.
std::string LocateLibrary(const char* file) {
  std::string name = NormalizeSlashes(file);
  if (name.front() == '/') return FindLibrary("", name);
  std::string dirs[] = {GszSystemDir, GszScriptDir, ""};
  if (name.find('/') != std::string::npos) dirs[2] = CurrentDirectory();
  for (const std::string& dir : dirs) {
    if (dir.empty() || dir.front() != '/') continue;
    if (std::string path = FindLibrary(dir, name); !path.empty()) return path;
  }
  return {};
}

// Opens a library and registers its export table (none for a module not
// built for this system: only those publish one).
void* OpenModule(const char* file, const TvxExportTable** table) {
  std::string path = LocateLibrary(file);
  if (path.empty()) return nullptr;
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return nullptr;
  auto table_fn = reinterpret_cast<TvxExportTableFn>(dlsym(handle, TVX_EXPORT_TABLE_SYMBOL));
  *table = table_fn ? table_fn() : nullptr;
  RegisterLibraryModule(handle, *table);
  return handle;
}

// Every dlclose of a library goes through here: the native table forgets
// the module's entries while its code is still mapped.
void CloseModule(void* handle) {
  ReleaseLibraryModule(handle);
  dlclose(handle);
}

}  // namespace

void CloseHeapModules(TvxHeap* heap) {
  for (uint32_t k = 0; k < heap->nmodules; ++k)
    if (heap->modules[k]) CloseModule(heap->modules[k]);
  heap->nmodules = 0;
}

}  // namespace tvx

using namespace tvx;

extern "C" {

LibraryRec* LibraryNew(const char* file) {
  RunnerRec* runner = TvxCurrentRunner();
  TvxHeap* heap = runner ? runner->heap : nullptr;
  if (!heap || !file || !*file) return nullptr;
  uint32_t module_slot = 0;
  while (module_slot < heap->nmodules && heap->modules[module_slot]) ++module_slot;
  if (module_slot == sizeof heap->modules / sizeof heap->modules[0]) return nullptr;
  const TvxExportTable* table = nullptr;
  void* handle = OpenModule(file, &table);
  if (!handle) return nullptr;
  auto* lib = table ? static_cast<LibraryRec*>(CountedAlloc(heap, sizeof(LibraryRec))) : nullptr;
  if (!lib) {
    CloseModule(handle);
    return nullptr;
  }
  lib->handle = handle;
  lib->exports = table;
  heap->modules[module_slot] = handle;
  if (module_slot == heap->nmodules) ++heap->nmodules;
  if (!SymListAdd(runner->libraries, file, EV_LIBRARY, &lib)) {
    LibraryDelete(lib);
    return nullptr;
  }
  return lib;
}

LibraryRec* HostLibraryLoad(const char* file) {
  if (!file || !*file) return nullptr;
  const TvxExportTable* table = nullptr;
  void* handle = OpenModule(file, &table);
  if (!handle) return nullptr;
  auto* lib = table ? new (std::nothrow) LibraryRec{handle, table} : nullptr;
  if (!lib) CloseModule(handle);
  return lib;
}

void HostLibraryUnload(LibraryRec* library) {
  if (!library) return;
  CloseModule(library->handle);
  delete library;
}

void* LibraryHandle(LibraryRec* library) { return library ? library->handle : nullptr; }

void LibraryDelete(LibraryRec* library) {
  if (!library) return;
  if (library->handle) {
    if (TvxHeap* heap = HeapOf(library)) {
      for (uint32_t k = 0; k < heap->nmodules; ++k)
        if (heap->modules[k] == library->handle) {
          heap->modules[k] = nullptr;
          break;
        }
    }
    CloseModule(library->handle);
    library->handle = nullptr;
  }
  ChFree(reinterpret_cast<char*>(library) - 8);
}

TvxAnyFn TvxLibraryExport(LibraryRec* library, const char* name) {
  if (!library || !library->exports || !name) return nullptr;
  for (uint32_t k = 0; k < library->exports->count; ++k) {
    const TvxExport& e = library->exports->entries[k];
    if (e.name && std::strcmp(e.name, name) == 0) return e.address;
  }
  return nullptr;
}

TvxAnyFn TvxLibraryExportOrdinal(LibraryRec* library, uint16_t ordinal) {
  if (!library || !library->exports || !ordinal) return nullptr;
  for (uint32_t k = 0; k < library->exports->count; ++k)
    if (library->exports->entries[k].ordinal == ordinal) return library->exports->entries[k].address;
  return nullptr;
}

}  // extern "C"
