// The regional characters for the screen: the decimal separator of the
// user's LC_NUMERIC, the time separator and date order and separator of
// LC_TIME. Data and set files keep a point whatever these say (regional.h).
// Called by the windowed program at start, before any runner; `tarvix run`
// keeps the point, as its output is read by programs.
#pragma once
#include "host/script/numtext/regional.h"

namespace tvx {

// From the C library's descriptions: the radix character and the date and
// time formats (nl_langinfo's D_FMT and T_FMT, "%m/%d/%y", "%H:%M:%S").
// A field that is not one plain character keeps its default.
Regional RegionalFromLocale(const char* radix, const char* date_format, const char* time_format);

// Reads the user's locale (the environment's LC_ALL, LC_NUMERIC, LC_TIME,
// LANG) without changing the process's own, and sets the result.
void LoadScreenRegional();

}  // namespace tvx
