// The registry's string values, kept in a configuration file of our own: a
// key path (for example "HKEY_CURRENT_USER\Software\...\Paths") is a
// section, a value name is a key in it (the default value is "@"). Key
// paths and value names compare without regard to case, as in the registry.
// Values are stored in quotes so blanks at either end survive. Thread-safe.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tvx::plat {

// Where the values live; set once at start-up. Until then (or when set to
// an empty path) there are none, and nothing can be written.
void SetRegistryFile(const std::filesystem::path& file);
std::filesystem::path RegistryFile();

// Opens a key, creating it when missing; *created tells which. False when
// the key had to be made and the file could not be written.
bool RegCreateKey(std::string_view key_path, bool* created);
bool RegKeyExists(std::string_view key_path);
std::optional<std::string> RegQueryString(std::string_view key_path, std::string_view name);
bool RegSetString(std::string_view key_path, std::string_view name, std::string_view value);
bool RegDeleteValue(std::string_view key_path, std::string_view name);

}  // namespace tvx::plat
