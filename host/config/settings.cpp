#include "host/config/settings.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/config/config_dir.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"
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
  // Unknown is empty, never "./": the current directory is not ours.
  if (n <= 0 || buf[0] != '/') return {};
  std::string path(buf, size_t(n));
  return path.substr(0, path.rfind('/') + 1);
}

namespace {
constexpr const char* kPathsKey = "HKEY_CURRENT_USER\\Software\\Korvel Instruments\\Korvel Tarvix\\Paths";
// The build writes it beside the program, naming the source tree's scripts;
// it is never installed, so an installed program uses its own.
constexpr const char* kBuildTreeMarker = "tarvix.build-tree";
constexpr float kDefaultLineFreq = 60.0f;
constexpr int kDefaultTabStops = 4;
// Mains run at 50 or 60 Hz, some supplies at 16.7 or 400; a value outside
// these bounds is a typing error, and 0 would divide by zero.
constexpr double kMinLineFreq = 1.0, kMaxLineFreq = 1000.0;

// What is wrong with the settings files: one box at start-up lists it all.
class Problems {
 public:
  void Add(const std::string& line) { text_ += (text_.empty() ? "" : "\n") + line; }
  void Show() const {
    if (!text_.empty())
      plat::MessageBox(0, text_.c_str(), "Configuration Error", plat::MB_ICONEXCLAMATION | plat::MB_OK);
  }

 private:
  std::string text_;
};

std::string ProfileText(const char* section, const char* key, const char* fallback) {
  char buf[TVX_MAX_PATH];
  plat::GetPrivateProfileString(section, key, fallback, buf, sizeof buf, GszProfile);
  return buf;
}

// A directory from the INI; written on Windows, so backslashes are slashes.
void LoadDirectory(char* dir, const char* key) {
  std::string value = ProfileText(GszAppName, key, dir);
  std::replace(value.begin(), value.end(), '\\', '/');
  if (!value.empty()) SetDirectory(dir, value.c_str());
}

// Installed, the scripts are in the data directory beside the program's;
// in the build tree, where the marker says.
std::string ShippedScriptDirectory() {
  std::string program = ProgramDirectory();
  if (program.empty()) return {};
  plat::FileRead marker = plat::ReadRegularFile(program + kBuildTreeMarker, TVX_MAX_PATH);
  if (marker.refusal == plat::FileRefusal::kNone) {
    std::string dir = marker.text.substr(0, marker.text.find('\n'));
    if (!dir.empty() && dir.front() == '/') return dir;
  }
  return std::filesystem::path(program + TVX_SCRIPTS_FROM_PROGRAM).lexically_normal().string();
}

// Where plug-in libraries are looked for first: installed, the program's
// library directory; in the build tree, the program's own directory.
std::string SystemDirectory() {
  std::string program = ProgramDirectory();
  if (program.empty()) return {};
  if (plat::ReadRegularFile(program + kBuildTreeMarker, TVX_MAX_PATH).refusal == plat::FileRefusal::kNone)
    return program;
  return std::filesystem::path(program + TVX_PLUGINS_FROM_PROGRAM).lexically_normal().string();
}

void CheckFile(const std::filesystem::path& file, Problems* problems) {
  std::string why = plat::ProfileProblem(file);
  if (!why.empty()) problems->Add("Cannot read " + file.string() + ": " + why + ". Its defaults are used.");
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

float LoadLineFreq(Problems* problems) {
  std::string text = ProfileText(GszAppName, "LineFreq", "");
  if (text.empty()) return kDefaultLineFreq;
  double f = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), f);
  if (ec == std::errc() && end == text.data() + text.size() && f >= kMinLineFreq && f <= kMaxLineFreq)
    return float(f);
  problems->Add("LineFreq " + Quoted(text) + " in " + GszProfile + " is not a frequency from 1 to 1000 Hz; 60 Hz is used.");
  return kDefaultLineFreq;
}

int LoadTabStops(Problems* problems) {
  std::string text = ProfileText(GszAppName, "TabStops", "");
  if (text.empty()) return kDefaultTabStops;
  int tabs = int(plat::GetPrivateProfileInt(GszAppName, "TabStops", kDefaultTabStops, GszProfile));
  if (tabs >= 1 && tabs <= 8) return tabs;
  problems->Add("TabStops " + Quoted(text) + " in " + GszProfile + " is not from 1 to 8; 4 is used.");
  return kDefaultTabStops;
}

// A flag: any number will do, read as the INI reader reads it.
int LoadAutoRunSuppress(Problems* problems) {
  char buf[TVX_MAX_PATH];
  plat::GetPrivateProfileString("DEBUG", "AutoRunSuppress", "", buf, sizeof buf, GszProfile);
  std::string text = buf;
  if (text.empty()) return 0;
  size_t digit = text.front() == '-' || text.front() == '+' ? 1 : 0;
  if (digit < text.size() && text[digit] >= '0' && text[digit] <= '9')
    return int(plat::GetPrivateProfileInt("DEBUG", "AutoRunSuppress", 0, GszProfile));
  problems->Add("AutoRunSuppress " + Quoted(text) + " in " + GszProfile + " is not a number; 0 is used.");
  return 0;
}
}  // namespace

bool SetDirectory(char* dir, const char* value) {
  std::string s = value ? value : "";
  if (!s.empty() && s.back() != '/') s += '/';
  if (s.size() > kDirectoryMax) return false;
  std::memcpy(dir, s.c_str(), s.size() + 1);
  return true;
}

void SettingsDefaults() {
  SetDirectory(GszSystemDir, SystemDirectory().c_str());
  SetDirectory(GszScriptDir, ShippedScriptDirectory().c_str());
  std::string home = HomeDirectory();
  std::string data = (home.empty() ? std::string(".") : home) + "/tarvix-data";
  SetDirectory(GszDataDir, data.c_str());
  SetDirectory(GszSetsDir, (data + "/sets").c_str());
  GrLineFreq = kDefaultLineFreq;
  GTabStops = kDefaultTabStops;
  GbAutoCurveRunSuppress = 0;
}

void SettingsLoad(const std::filesystem::path& config_dir) {
  plat::SetProfileDirectory(config_dir);
  plat::SetRegistryFile(config_dir.empty() ? std::filesystem::path() : config_dir / "registry.ini");
  Problems problems;
  CheckFile(plat::ProfilePath(GszProfile), &problems);
  CheckFile(plat::RegistryFile(), &problems);
  LoadDirectory(GszScriptDir, "ScriptDir");
  LoadDirectory(GszSetsDir, "SetsDir");
  GrLineFreq = LoadLineFreq(&problems);
  GTabStops = LoadTabStops(&problems);
  GbAutoCurveRunSuppress = LoadAutoRunSuppress(&problems);
  if (auto data = plat::RegQueryString(kPathsKey, "DataDir"); data && !data->empty()) {
    std::replace(data->begin(), data->end(), '\\', '/');
    if (!SetDirectory(GszDataDir, data->c_str()))
      problems.Add("DataDir in the registry is longer than " + std::to_string(kDirectoryMax) +
                   " characters, its closing slash included; " +
                   (GszDataDir[0] ? std::string(GszDataDir) + " is used." : "there is no data directory."));
  }
  problems.Show();
}

}  // namespace tvx
