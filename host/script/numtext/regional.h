// The user's regional characters: read once at start-up, read-only after.
#pragma once

namespace tvx {

enum class DateOrder { MonthDayYear = 0, DayMonthYear = 1, YearMonthDay = 2 };

struct Regional {
  char decimal = '.';  // on screen only; files always use a point
  char time = ':';
  DateOrder date_order = DateOrder::MonthDayYear;
  char date = '/';
};

// Builds the settings from the profile's texts; only the first character of
// each text counts, and an empty text keeps the default.
Regional RegionalFromProfile(const char* s_decimal, const char* s_time, int i_date, const char* s_date);

// Call at start-up before any other thread runs: readers take no lock.
void SetRegional(const Regional& regional);
const Regional& GetRegional();

// The decimal character of a conversion: a point when asked for, else the
// regional one.
inline char DecimalChar(bool use_point) { return use_point ? '.' : GetRegional().decimal; }

}  // namespace tvx
