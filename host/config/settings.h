// Program-wide settings that other layers read. Set at start-up, before any
// runner starts; afterwards only the main window's option commands change
// them (the directories, TabStops, RestoreEditorState, SnapMode), on its
// thread, and SettingsSave writes them at exit.
#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/ini_file.h"
#include "tarvix/types.h"

extern "C" {
extern const char GszAppName[];          // "Tarvix": INI section, window class
extern const char GszProfile[];          // "KORVEL.INI", in the profile directory
extern char GszSystemDir[TVX_MAX_PATH];  // the running program's directory
extern char GszScriptDir[TVX_MAX_PATH];  // the shipped scripts, unless the INI names others
extern char GszDataDir[TVX_MAX_PATH];    // data files
extern char GszSetsDir[TVX_MAX_PATH];    // set files
extern const char GszVersion[];          // "Version 4.35": splash and About panel
extern char GszDefSystemDir[TVX_MAX_PATH];  // the defaults of the four directories
extern char GszDefScriptDir[TVX_MAX_PATH];
extern char GszDefDataDir[TVX_MAX_PATH];
extern char GszDefSetsDir[TVX_MAX_PATH];
extern float GrLineFreq;
extern int GTabStops;                    // 1 to 8
extern int GbAutoCurveRunSuppress;
extern int GRestoreEditor;               // reopen the editors of the last session
extern int GSnapMode;                    // 0 off, 1 local, 2 global (curve cursor)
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

// The tab size the editor option takes: values outside 1 to 8 become 4.
int ValidTabStops(long long tabs);
// "LOCAL" 1, "GLOBAL" 2 (any case), anything else 0; and back ("" for 0).
int SnapModeFromText(const std::string& text);
const char* SnapModeText(int mode);

// Writes the settings kept at exit (the directories, the system directory,
// TabStops, RestoreEditorState, SnapMode, the fonts, the window's place when
// a front end reported one, and whatever `more` adds, such as the recent
// lists) in one locked rewrite of "KORVEL.INI", and DataDir to the
// registry. False when either could not be written.
bool SettingsSave(const std::function<void(plat::IniDocument&)>& more = {});
}  // namespace tvx
