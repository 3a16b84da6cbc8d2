// Program-wide settings that other layers read. Set once at start-up, before
// any runner starts; read-only afterwards.
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

#include "tarvix/types.h"

extern "C" {
extern const char GszAppName[];          // "Tarvix": INI section, window class
extern const char GszProfile[];          // "KORVEL.INI", in the profile directory
extern char GszSystemDir[TVX_MAX_PATH];  // the running program's directory
extern char GszScriptDir[TVX_MAX_PATH];  // the shipped scripts, unless the INI names others
extern char GszDataDir[TVX_MAX_PATH];    // data files
extern char GszSetsDir[TVX_MAX_PATH];    // set files
extern float GrLineFreq;
extern int GTabStops;                    // 1 to 8
extern int GbAutoCurveRunSuppress;
}

namespace tvx {
// The longest directory the buffers above take, its closing slash included.
inline constexpr size_t kDirectoryMax = TVX_MAX_PATH - 1;
// The directory of the running program, ending with a slash; empty when it
// cannot be known.
std::string ProgramDirectory();
// Fills the settings with working defaults for this installation: the
// scripts installed with the program (in the build tree, the source tree's);
// each directory ends with a slash.
void SettingsDefaults();
// Stores the directory with a closing slash. False, leaving `dir` as it
// was, when that is longer than kDirectoryMax: emptied, it would stand for
// the current directory.
bool SetDirectory(char* dir, const char* value);
// Makes `config_dir` the home of the INI and registry files and reads the
// settings kept there over the defaults; an empty one means there are none.
// Writes nothing. A settings file that cannot be used, or a number in it
// out of its range, keeps the default, and one message box at the end says
// what was wrong.
void SettingsLoad(const std::filesystem::path& config_dir);
}  // namespace tvx
