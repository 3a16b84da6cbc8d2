/*
 * Holds the program-wide settings as C-linkage globals. SettingsDefaults fills the directories
 * from the running program's location and HOME. SettingsLoad then points the profile and registry
 * files at the configuration directory and lays the INI values and the registry's DataDir over
 * them. Defaults must come first, because LoadDirectory passes each directory's current value as
 * the INI fallback.
 */
#include "host/shell/settings.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/profile.h"
#include "platform/registry.h"

extern "C" {
const char GszAppName[] = "Tarvix";
const char GszProfile[] = "KORVEL.INI";
char GszSystemDir[TVX_MAX_PATH];
char GszScriptDir[TVX_MAX_PATH];
char GszDataDir[TVX_MAX_PATH];
char GszSetsDir[TVX_MAX_PATH];
float GrLineFreq = 60.0f;
int GTabStops = 4;
int GbAutoCurveRunSuppress = 0;
}

namespace tvx {

std::string ProgramDirectory() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  // When the link cannot be read, the current directory stands in.
  if (n <= 0) return "./";
  std::string path(buf, size_t(n));
  // For "/opt/tvx/bin/tarvix" this keeps "/opt/tvx/bin/"; with no slash at all, rfind gives npos,
  // npos + 1 wraps to 0, and the result is empty.
  return path.substr(0, path.rfind('/') + 1);
}

namespace {
constexpr const char* kPathsKey = "HKEY_CURRENT_USER\\Software\\Korvel Instruments\\Korvel Tarvix\\Paths";

std::string ProfileText(const char* section, const char* key, const char* fallback) {
  char buf[TVX_MAX_PATH];
  plat::GetPrivateProfileString(section, key, fallback, buf, sizeof buf, GszProfile);
  return buf;
}

// A directory from the INI; written on Windows, so backslashes are slashes.
void LoadDirectory(char* dir, const char* key) {
  // The current directory is the fallback, so a missing key leaves the default as it was.
  std::string value = ProfileText(GszAppName, key, dir);
  std::replace(value.begin(), value.end(), '\\', '/');
  if (!value.empty()) SetDirectory(dir, value.c_str());
}
}  // namespace

void SetDirectory(char* dir, const char* value) {
  std::string s = value ? value : "";
  // For example, "/data" becomes "/data/"; an empty value stays empty.
  if (!s.empty() && s.back() != '/') s += '/';
  // A path that would not fit with its NUL is dropped whole rather than cut, so the memcpy never
  // writes more than TVX_MAX_PATH bytes.
  if (s.size() >= TVX_MAX_PATH) s.clear();
  std::memcpy(dir, s.c_str(), s.size() + 1);
}

void SettingsDefaults() {
  SetDirectory(GszSystemDir, ProgramDirectory().c_str());
#ifdef TVX_SOURCE_SCRIPT_DIR
  SetDirectory(GszScriptDir, TVX_SOURCE_SCRIPT_DIR);
#endif
  const char* home = std::getenv("HOME");
  // Without HOME, the data directory becomes "./tarvix-data".
  std::string data = std::string(home ? home : ".") + "/tarvix-data";
  SetDirectory(GszDataDir, data.c_str());
  SetDirectory(GszSetsDir, (data + "/sets").c_str());
}

void SettingsLoad(const std::filesystem::path& config_dir) {
  plat::SetProfileDirectory(config_dir);
  plat::SetRegistryFile(config_dir / "registry.ini");
  LoadDirectory(GszScriptDir, "ScriptDir");
  LoadDirectory(GszSetsDir, "SetsDir");
  std::string freq = ProfileText(GszAppName, "LineFreq", "60");
  // Text that does not parse as a number gives 0.
  GrLineFreq = std::strtof(freq.c_str(), nullptr);
  int tabs = int(plat::GetPrivateProfileInt(GszAppName, "TabStops", 4, GszProfile));
  // An INI value outside 1 to 8, such as 12, falls back to 4.
  GTabStops = tabs >= 1 && tabs <= 8 ? tabs : 4;
  GbAutoCurveRunSuppress = int(plat::GetPrivateProfileInt("DEBUG", "AutoRunSuppress", 0, GszProfile));
  // The registry's DataDir replaces the default only when it is present and non-empty.
  if (auto data = plat::RegQueryString(kPathsKey, "DataDir"); data && !data->empty()) {
    std::replace(data->begin(), data->end(), '\\', '/');
    SetDirectory(GszDataDir, data->c_str());
  }
}

}  // namespace tvx
