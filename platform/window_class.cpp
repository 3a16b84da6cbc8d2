/*
 * Keeps the process-wide window class registry: a lazily built Registry maps lower-cased names to
 * an atom and a copy of the class description, and is seeded with the system control classes on
 * first use. Each public function takes the registry's mutex, so registration, lookup and removal
 * may run on any thread.
 */
#include "platform/window_class.h"

#include <map>
#include <mutex>

#include "platform/controls.h"
#include "platform/last_error.h"
#include "platform/text.h"

namespace tvx::plat {

namespace {
struct Registry {
  std::mutex mutex;
  std::map<std::string, std::pair<ATOM, WindowClassInfo>> classes;  // by lower-case name
  // Each successful Add takes the next value; unregistering a class does not give its atom back.
  ATOM next_atom = 0xC000;

  Registry() {
    for (const WindowClassInfo& c : SystemControlClasses()) Add(c);
  }
  ATOM Add(const WindowClassInfo& info) {
    // try_emplace leaves an existing entry untouched, so a name already present in any letter case
    // keeps its atom and Add yields 0.
    auto [it, fresh] = classes.try_emplace(ToLower(info.name), ATOM{0}, info);
    if (!fresh) return 0;
    it->second.first = next_atom++;
    return it->second.first;
  }
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}
}  // namespace

ATOM RegisterClass(const WindowClassInfo& info) {
  if (info.name.empty() || !info.proc || info.extra_bytes < 0 || info.extra_bytes > 4096) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  ATOM atom = r.Add(info);
  if (!atom) SetLastError(ERROR_CLASS_ALREADY_EXISTS);
  return atom;
}

BOOL UnregisterClass(const char* name) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  if (!name || r.classes.erase(ToLower(name)) == 0) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  return TRUE;
}

std::optional<WindowClassInfo> GetClassInfo(const char* name) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  auto it = name ? r.classes.find(ToLower(name)) : r.classes.end();
  if (it == r.classes.end()) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return std::nullopt;
  }
  return it->second.second;
}

}  // namespace tvx::plat
