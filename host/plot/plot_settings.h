// The program settings that change how plots behave, read from the
// program's INI file.
#pragma once

namespace tvx::plot {

// How a click places a plot's cursor: where clicked, or on the nearest
// row; kGlobal also moves the other plot's cursor to that row.
enum class SnapMode { kOff = 0, kLocal = 1, kGlobal = 2 };

// Section Tarvix, key SnapMode: "LOCAL", "GLOBAL" (any case), else off.
SnapMode SnapModeFromText(const char* text);
SnapMode SnapModeFromProfile();
// Section DEBUG, key ShowHiddenPoints: nonzero draws hidden rows too.
bool ShowHiddenPointsFromProfile();

}  // namespace tvx::plot
