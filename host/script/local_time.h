// Local dates and times for the time natives: seconds since 1 January 1970
// as 64-bit numbers here; the natives check that they fit an INDEX.
#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>

#include "host/script/regional.h"

namespace tvx {

std::tm LocalTime(int64_t t);
// Local date and time (fields may be out of range: they carry over, as
// mktime does; daylight saving is the system's choice). False when the
// result cannot be represented.
bool LocalToSeconds(std::tm tm, int64_t* t);
bool FitsIndexTime(int64_t t);

// A year below 100 taken in the century of current_year.
int FullYear(int year, int current_year);

// "a/b/c" in the regional order (always slashes) and "h:m:s"; three numbers
// each, else false. Only the first 13 characters are read.
bool ParseDate(const char* text, DateOrder order, int* month, int* day, int* year);
bool ParseClock(const char* text, int* hour, int* minute, int* second);

// The date in the regional order and separator, four-digit year; and the
// time as h:mm:ss with the regional separator.
void DateText(const std::tm& tm, const Regional& regional, char* out, size_t size);
void ClockText(const std::tm& tm, const Regional& regional, char* out, size_t size);

}  // namespace tvx
