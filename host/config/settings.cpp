/*
 * Holds the program-wide settings as C globals, and loads and saves them. SettingsDefaults must
 * run first: it fills every setting from the installation (program directory, build-tree marker,
 * home directory) and copies the four directories into the Def buffers. SettingsLoad then points
 * the profile and registry at the configuration directory and reads the files over those defaults.
 * Every problem it finds is gathered into one Problems box shown at the end. SettingsSave writes
 * the kept settings back in one UpdateProfile call and stores DataDir in the registry.
 */
#include "host/config/settings.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "host/config/config_dir.h"
#include "host/config/ini_values.h"
#include "host/config/log_font.h"
#include "host/config/window_placement.h"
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
const char GszVersion[] = "Version 4.35";
char GszDefSystemDir[TVX_MAX_PATH];
char GszDefScriptDir[TVX_MAX_PATH];
char GszDefDataDir[TVX_MAX_PATH];
char GszDefSetsDir[TVX_MAX_PATH];
float GrLineFreq = 60.0f;
int GTabStops = 4;
int GbAutoCurveRunSuppress = 0;
int GRestoreEditor = 1;
int GSnapMode = 0;
}

namespace tvx {

std::string ProgramDirectory() {
  char buf[4096];
  // readlink writes no terminator, so its returned length builds the string.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  // Unknown is empty, never "./": the current directory is not ours.
  if (n <= 0 || buf[0] != '/') return {};
  std::string path(buf, size_t(n));
  // The closing slash is kept: "/opt/tarvix/bin/tarvix" gives "/opt/tarvix/bin/". Since buf[0] is
  // '/', rfind always finds a slash.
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
  // Lines are joined by newlines, with none leading.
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
  // The buffer's current value is the fallback, so a missing key keeps what SettingsDefaults put
  // there.
  std::string value = ProfileText(GszAppName, key, dir);
  std::replace(value.begin(), value.end(), '\\', '/');
  // An empty value leaves the directory as it was. So does one that is too long, because
  // SetDirectory's false result is not checked here.
  if (!value.empty()) SetDirectory(dir, value.c_str());
}

// Installed, the scripts are in the data directory beside the program's;
// in the build tree, where the marker says.
std::string ShippedScriptDirectory() {
  std::string program = ProgramDirectory();
  if (program.empty()) return {};
  plat::FileRead marker = plat::ReadRegularFile(program + kBuildTreeMarker, TVX_MAX_PATH);
  if (marker.refusal == plat::FileRefusal::kNone) {
    // Only the marker's first line counts, and only when it is an absolute path. Otherwise the
    // installed layout is used.
    std::string dir = marker.text.substr(0, marker.text.find('\n'));
    if (!dir.empty() && dir.front() == '/') return dir;
  }
  // lexically_normal resolves "." and ".." steps as text, without touching the file system.
  return std::filesystem::path(program + TVX_SCRIPTS_FROM_PROGRAM).lexically_normal().string();
}

// Where plug-in libraries are looked for first: installed, the program's
// library directory; in the build tree, the program's own directory.
std::string SystemDirectory() {
  std::string program = ProgramDirectory();
  if (program.empty()) return {};
  // Only whether the marker can be read matters here, not what it says.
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
  // from_chars ignores the locale, and the end check rejects trailing text. "60Hz" stops before
  // "H" and is reported; "nan" fails the range test.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), f);
  if (ec == std::errc() && end == text.data() + text.size() && f >= kMinLineFreq && f <= kMaxLineFreq)
    return float(f);
  problems->Add("LineFreq " + Quoted(text) + " in " + GszProfile + " is not a frequency from 1 to 1000 Hz; 60 Hz is used.");
  return kDefaultLineFreq;
}

int LoadTabStops(Problems* problems) {
  std::string text = ProfileText(GszAppName, "TabStops", "");
  if (text.empty()) return kDefaultTabStops;
  // The string only tells a missing key from a present one. The number itself comes from the
  // profile reader's integer parse.
  int tabs = int(plat::GetPrivateProfileInt(GszAppName, "TabStops", kDefaultTabStops, GszProfile));
  // ValidTabStops returns its argument only when it lies from 1 to 8, so equality means in range.
  // 9 gives 4, which is not 9, and is reported.
  if (ValidTabStops(tabs) == tabs) return tabs;
  problems->Add("TabStops " + Quoted(text) + " in " + GszProfile + " is not from 1 to 8; 4 is used.");
  return kDefaultTabStops;
}

// A flag: any number will do, read as the INI reader reads it.
int LoadAutoRunSuppress(Problems* problems) {
  char buf[TVX_MAX_PATH];
  plat::GetPrivateProfileString("DEBUG", "AutoRunSuppress", "", buf, sizeof buf, GszProfile);
  std::string text = buf;
  if (text.empty()) return 0;
  // One leading sign is allowed, and then a digit is required: "-3" passes, while "x" or "-" alone
  // is reported.
  size_t digit = text.front() == '-' || text.front() == '+' ? 1 : 0;
  if (digit < text.size() && text[digit] >= '0' && text[digit] <= '9')
    return int(plat::GetPrivateProfileInt("DEBUG", "AutoRunSuppress", 0, GszProfile));
  problems->Add("AutoRunSuppress " + Quoted(text) + " in " + GszProfile + " is not a number; 0 is used.");
  return 0;
}

// The settings read from the whole file at once: the window, the fonts,
// the editor and cursor options.
void LoadShellSettings(Problems* problems) {
  // Keys deleted below change only this local document.
  plat::IniDocument ini = plat::LoadProfile(plat::ProfilePath(GszProfile));
  // A number that is none keeps its default, and says so.
  static const std::vector<std::pair<const char*, std::vector<const char*>>> kNumbers = {
      {GszAppName, {"RestoreEditorState"}},
      {"WINDOW", {"cx", "cy", "left", "top", "right", "bottom", "zoomed"}},
      {kEditorFontSection, LogFontNumberKeys()},
      {kSetupFontSection, LogFontNumberKeys()},
  };
  for (const auto& [section, keys] : kNumbers)
    for (const char* key : keys) {
      std::string text = IniText(ini, section, key, "");
      // Empty values are skipped because the readers below already give defaults for them.
      if (text.empty() || IniIsNumber(ini, section, key)) continue;
      problems->Add(std::string(key) + " " + Quoted(text) + " in [" + section + "] of " + GszProfile +
                    " is not a number; its default is used.");
      // Deleting the key makes the readers fall back to their defaults. Otherwise IniInt would
      // read "abc" as 0.
      ini.DeleteKey(section, key);
    }
  GRestoreEditor = IniInt(ini, GszAppName, "RestoreEditorState", 1);
  GSnapMode = SnapModeFromText(IniText(ini, GszAppName, "SnapMode", ""));
  // ResetWindowPlacement clears the reported flag, so the INI's place is written back at exit only
  // after a front end reports one.
  ResetWindowPlacement(ReadWindowPlacement(ini));
  SetEditorFont(ReadLogFont(ini, kEditorFontSection));
  SetSetupFont(ReadLogFont(ini, kSetupFontSection));
}

// Copies the terminator too. The source was filled by SetDirectory, so it fits a TVX_MAX_PATH
// buffer.
void CopyDirectory(char* to, const char* from) { std::memcpy(to, from, std::strlen(from) + 1); }
}  // namespace

int ValidTabStops(long long tabs) { return tabs >= 1 && tabs <= 8 ? int(tabs) : kDefaultTabStops; }

int SnapModeFromText(const std::string& text) {
  std::string upper = text;
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  // Any other text, the empty string included, gives 0.
  return upper == "LOCAL" ? 1 : upper == "GLOBAL" ? 2 : 0;
}

const char* SnapModeText(int mode) { return mode == 1 ? "LOCAL" : mode == 2 ? "GLOBAL" : ""; }

bool SettingsSave(const std::function<void(plat::IniDocument&)>& more) {
  std::filesystem::path file = plat::ProfilePath(GszProfile);
  if (file.empty()) return false;
  std::error_code ignored;  // a directory that cannot be made fails the write below
  std::filesystem::create_directories(file.parent_path(), ignored);
  bool placed = WindowPlacementReported();
  // These are copied under their own mutexes before the rewrite, so the callback only reads plain
  // copies.
  WindowPlacement placement = CurrentWindowPlacement();
  LogFont editor = EditorFont(), setup = SetupFont();
  bool ini_ok = plat::UpdateProfile(file, [&](plat::IniDocument& ini) {
    ini.Set(GszAppName, "ScriptDir", GszScriptDir);
    ini.Set(GszAppName, "SetsDir", GszSetsDir);
    ini.Set(GszAppName, "SystemDir", GszSystemDir);
    ini.Set(GszAppName, "TabStops", std::to_string(GTabStops));
    ini.Set(GszAppName, "RestoreEditorState", std::to_string(GRestoreEditor));
    ini.Set(GszAppName, "SnapMode", SnapModeText(GSnapMode));
    // With no report since start, the WINDOW section stays as the file has it.
    if (placed) WriteWindowPlacement(placement, ini);
    WriteLogFont(editor, ini, kEditorFontSection);
    WriteLogFont(setup, ini, kSetupFontSection);
    // more runs last, so it may overwrite any key set above.
    if (more) more(ini);
    return true;
  });
  bool created = false;
  // The registry is written even when the INI rewrite failed. RegSetString runs only once the key
  // was created.
  bool reg_ok = plat::RegCreateKey(kPathsKey, &created) && plat::RegSetString(kPathsKey, "DataDir", GszDataDir);
  return ini_ok && reg_ok;
}


bool SetDirectory(char* dir, const char* value) {
  std::string s = value ? value : "";
  // "/a/b" becomes "/a/b/". An empty value stays empty.
  if (!s.empty() && s.back() != '/') s += '/';
  // The length is checked after the slash is added. A value of exactly kDirectoryMax characters
  // that does not end in a slash becomes one too long and is refused.
  if (s.size() > kDirectoryMax) return false;
  std::memcpy(dir, s.c_str(), s.size() + 1);
  return true;
}

void SettingsDefaults() {
  SetDirectory(GszSystemDir, SystemDirectory().c_str());
  SetDirectory(GszScriptDir, ShippedScriptDirectory().c_str());
  std::string home = HomeDirectory();
  // With no home directory, the data directory is the relative "./tarvix-data/".
  std::string data = (home.empty() ? std::string(".") : home) + "/tarvix-data";
  SetDirectory(GszDataDir, data.c_str());
  SetDirectory(GszSetsDir, (data + "/sets").c_str());
  // The Def buffers keep what the installation gives, before the INI or registry change the live
  // directories.
  CopyDirectory(GszDefSystemDir, GszSystemDir);
  CopyDirectory(GszDefScriptDir, GszScriptDir);
  CopyDirectory(GszDefDataDir, GszDataDir);
  CopyDirectory(GszDefSetsDir, GszSetsDir);
  GrLineFreq = kDefaultLineFreq;
  GTabStops = kDefaultTabStops;
  GbAutoCurveRunSuppress = 0;
  GRestoreEditor = 1;
  GSnapMode = 0;
  ResetWindowPlacement(WindowPlacement{});
  SetEditorFont(LogFont{});
  SetSetupFont(LogFont{});
}

void SettingsLoad(const std::filesystem::path& config_dir) {
  plat::SetProfileDirectory(config_dir);
  // An empty configuration directory leaves both the profile directory and the registry file
  // empty.
  plat::SetRegistryFile(config_dir.empty() ? std::filesystem::path() : config_dir / "registry.ini");
  Problems problems;
  // Both files are checked before any read, so a file that cannot be read is reported once and its
  // reads give defaults.
  CheckFile(plat::ProfilePath(GszProfile), &problems);
  CheckFile(plat::RegistryFile(), &problems);
  // Only the script and sets directories are read from the INI. DataDir comes from the registry
  // below, and SystemDir is not read here.
  LoadDirectory(GszScriptDir, "ScriptDir");
  LoadDirectory(GszSetsDir, "SetsDir");
  GrLineFreq = LoadLineFreq(&problems);
  GTabStops = LoadTabStops(&problems);
  GbAutoCurveRunSuppress = LoadAutoRunSuppress(&problems);
  LoadShellSettings(&problems);
  if (auto data = plat::RegQueryString(kPathsKey, "DataDir"); data && !data->empty()) {
    std::replace(data->begin(), data->end(), '\\', '/');
    // On failure GszDataDir keeps its earlier value, and the message names it.
    if (!SetDirectory(GszDataDir, data->c_str()))
      problems.Add("DataDir in the registry is longer than " + std::to_string(kDirectoryMax) +
                   " characters, its closing slash included; " +
                   (GszDataDir[0] ? std::string(GszDataDir) + " is used." : "there is no data directory."));
  }
  // Shown once, after every step has had its chance to add a line.
  problems.Show();
}

}  // namespace tvx
