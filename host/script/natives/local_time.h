// Local dates and times for the time natives: seconds since 1 January 1970
// as 64-bit numbers here; the natives check that they fit an INDEX.
#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>

#include "host/script/numtext/regional.h"

namespace tvx {

std::tm LocalTime(int64_t t);

// A local date and time as a script gives it: any field may lie outside its
// range and carries over into the next larger one, as mktime does. Wide
// enough that an INDEX in every field cannot overflow the sums.
struct LocalFields {
  int64_t year, month, day, hour, minute, second;  // month and day from 1

  static LocalFields Of(const std::tm& tm);
};

// Seconds since 1970 of the local date and time (daylight saving is the
// system's choice). False when the result lies outside the INDEX range or
// cannot be represented.
bool LocalToIndexTime(const LocalFields& fields, int64_t* t);
bool FitsIndexTime(int64_t t);

// A year below 100 taken in the century of current_year.
int64_t FullYear(int64_t year, int64_t current_year);

// "a/b/c" in the regional order (always slashes) and "h:m:s"; three numbers
// each, else false. Only the first 13 characters are read.
bool ParseDate(const char* text, DateOrder order, int* month, int* day, int* year);
bool ParseClock(const char* text, int* hour, int* minute, int* second);

// The date in the regional order and separator, four-digit year; and the
// time as h:mm:ss with the regional separator.
void DateText(const std::tm& tm, const Regional& regional, char* out, size_t size);
void ClockText(const std::tm& tm, const Regional& regional, char* out, size_t size);

}  // namespace tvx
