// Program-wide settings that other layers read. Set once at start-up, before
// any runner starts; read-only afterwards.
#pragma once
#include "tarvix/types.h"

extern "C" {
extern char GszSystemDir[TVX_MAX_PATH];  // the running program's directory
extern char GszScriptDir[TVX_MAX_PATH];  // the shipped scripts
extern char GszDataDir[TVX_MAX_PATH];    // data files
extern char GszSetsDir[TVX_MAX_PATH];    // set files
extern float GrLineFreq;
}

namespace tvx {
// Fills the directories with working defaults for this installation; each ends
// with a slash.
void SettingsDefaults();
void SetDirectory(char* dir, const char* value);
}  // namespace tvx
