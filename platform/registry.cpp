/*
 * Stores registry string values in a profile file whose path is held under g_mutex and copied for
 * each call. Reads load the whole file with LoadProfile. Writes go through UpdateProfile with a
 * callback that edits an IniDocument and returns whether it changed anything. Key paths and value
 * names are checked before any write, and the empty value name maps to the default value's key.
 */
#include "platform/registry.h"

#include <algorithm>
#include <mutex>

#include "platform/profile.h"

namespace tvx::plat {

namespace {
std::mutex g_mutex;
std::filesystem::path g_file;  // guarded by g_mutex; none until set, never the current directory

// "@" is the key that holds a key's default value.
std::string NameOf(std::string_view name) { return name.empty() ? "@" : std::string(name); }

bool ValidKey(std::string_view key) {
  // A ']' or a line break in a key path would end or split the section header.
  return !key.empty() && key.find_first_of("]\r\n") == std::string_view::npos;
}
// A name that would not read back as written is refused.
bool ValidName(std::string_view name) {
  if (name.empty()) return true;
  return name.find_first_of("=\r\n") == std::string_view::npos && name.front() != ';' &&
         name.front() != ' ' && name.front() != '\t' && name.back() != ' ' && name.back() != '\t';
}
}  // namespace

void SetRegistryFile(const std::filesystem::path& file) {
  std::lock_guard lock(g_mutex);
  g_file = file;
}

std::filesystem::path RegistryFile() {
  std::lock_guard lock(g_mutex);
  return g_file;
}

bool RegCreateKey(std::string_view key_path, bool* created) {
  if (!ValidKey(key_path)) return false;
  bool made = false;
  bool ok = UpdateProfile(RegistryFile(), [&](IniDocument& doc) {
    // For an existing key the callback returns false and made stays false.
    if (doc.HasSection(key_path)) return false;
    doc.AddSection(key_path);
    made = true;
    return true;
  });
  // created is true only if this call added the section and the update succeeded.
  if (created) *created = ok && made;
  return ok;
}

bool RegKeyExists(std::string_view key_path) { return LoadProfile(RegistryFile()).HasSection(key_path); }

std::optional<std::string> RegQueryString(std::string_view key_path, std::string_view name) {
  std::optional<std::string> v = LoadProfile(RegistryFile()).Value(key_path, NameOf(name));
  if (!v) return std::nullopt;
  // Strips the quotes that RegSetString wraps around every value.
  return std::string(StripQuotes(*v));
}

bool RegSetString(std::string_view key_path, std::string_view name, std::string_view value) {
  if (!ValidKey(key_path) || !ValidName(name)) return false;
  std::string v(value);
  // Line breaks become spaces so the value stays on one line: "a\nb" is stored as "\"a b\"".
  std::replace_if(v.begin(), v.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return UpdateProfile(RegistryFile(), [&](IniDocument& doc) {
    doc.Set(key_path, NameOf(name), "\"" + v + "\"");
    return true;
  });
}

bool RegDeleteValue(std::string_view key_path, std::string_view name) {
  bool found = false;
  bool ok = UpdateProfile(RegistryFile(), [&](IniDocument& doc) {
    found = doc.DeleteKey(key_path, NameOf(name));
    return found;
  });
  // True only if the value existed and the update succeeded.
  return ok && found;
}

}  // namespace tvx::plat
