#include "host/shell/settings.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

extern "C" {
char GszSystemDir[TVX_MAX_PATH];
char GszScriptDir[TVX_MAX_PATH];
char GszDataDir[TVX_MAX_PATH];
char GszSetsDir[TVX_MAX_PATH];
float GrLineFreq = 60.0f;
}

namespace tvx {

void SetDirectory(char* dir, const char* value) {
  std::string s = value ? value : "";
  if (!s.empty() && s.back() != '/') s += '/';
  if (s.size() >= TVX_MAX_PATH) s.clear();
  std::memcpy(dir, s.c_str(), s.size() + 1);
}

static std::string ProgramDirectory() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  std::string path(buf, size_t(n));
  return path.substr(0, path.rfind('/') + 1);
}

void SettingsDefaults() {
  SetDirectory(GszSystemDir, ProgramDirectory().c_str());
#ifdef TVX_SOURCE_SCRIPT_DIR
  SetDirectory(GszScriptDir, TVX_SOURCE_SCRIPT_DIR);
#endif
  const char* home = std::getenv("HOME");
  std::string data = std::string(home ? home : ".") + "/tarvix-data";
  SetDirectory(GszDataDir, data.c_str());
  SetDirectory(GszSetsDir, (data + "/sets").c_str());
}

}  // namespace tvx
