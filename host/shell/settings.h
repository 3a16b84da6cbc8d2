// Program-wide settings that other layers read. Set once at start-up, before
// any runner starts; read-only afterwards.
#pragma once
#include <filesystem>
#include <string>

#include "tarvix/types.h"

extern "C" {
extern const char GszAppName[];          // "Tarvix": INI section, window class
extern const char GszProfile[];          // "KORVEL.INI", in the profile directory
extern char GszSystemDir[TVX_MAX_PATH];  // the running program's directory
extern char GszScriptDir[TVX_MAX_PATH];  // the shipped scripts
extern char GszDataDir[TVX_MAX_PATH];    // data files
extern char GszSetsDir[TVX_MAX_PATH];    // set files
extern float GrLineFreq;
extern int GTabStops;                    // 1 to 8
extern int GbAutoCurveRunSuppress;
}

namespace tvx {
// The directory of the running program, ending with a slash.
std::string ProgramDirectory();
// Fills the directories with working defaults for this installation; each ends
// with a slash.
void SettingsDefaults();
void SetDirectory(char* dir, const char* value);
// Makes `config_dir` the home of the INI and registry files and reads the
// settings kept there over the defaults. Writes nothing.
void SettingsLoad(const std::filesystem::path& config_dir);
}  // namespace tvx
