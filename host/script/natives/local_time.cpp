#include "host/script/natives/local_time.h"

#include <cerrno>
#include <cstring>

#include "tarvix/numtext.h"

namespace tvx {
namespace {

constexpr size_t kFieldText = 14;  // 13 characters and the NUL
constexpr int64_t kDay = 86400;
// Local time is less than this away from UTC, daylight saving included.
constexpr int64_t kZoneSlack = 2 * kDay;

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// Days since 1 January 1970 of a date of the proleptic Gregorian calendar,
// month 1 to 12, any day (it carries over); eras of 400 years keep the
// division exact for years before 0.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = FloorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The date of a day counted from 1 January 1970; month 1 to 12.
void CivilFromDays(int64_t z, int64_t* y, int64_t* m, int64_t* d) {
  z += 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = yoe + era * 400 + (*m <= 2);
}

bool ScanThree(const char* text, const char* format, int* a, int* b, int* c) {
  char field[kFieldText];
  std::strncpy(field, text, sizeof field - 1);
  field[sizeof field - 1] = 0;
  int32_t x, y, z;
  if (lsscanf(field, format, &x, &y, &z) != 3) return false;
  *a = x;
  *b = y;
  *c = z;
  return true;
}

}  // namespace

std::tm LocalTime(int64_t t) {
  std::time_t tt = std::time_t(t);
  std::tm tm{};
  localtime_r(&tt, &tm);
  return tm;
}

LocalFields LocalFields::Of(const std::tm& tm) {
  return {int64_t(tm.tm_year) + 1900, int64_t(tm.tm_mon) + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// The carry is done here, in 64 bits, and only a time near the INDEX range
// reaches mktime, as plain fields: its int fields could not take the sums.
bool LocalToIndexTime(const LocalFields& f, int64_t* t) {
  const int64_t months = f.month - 1;
  const int64_t years = FloorDiv(months, 12);
  const int64_t naive = (DaysFromCivil(f.year + years, months - years * 12 + 1, 1) + f.day - 1) * kDay +
                        f.hour * 3600 + f.minute * 60 + f.second;
  if (naive < INT32_MIN - kZoneSlack || naive > INT32_MAX + kZoneSlack) return false;
  const int64_t days = FloorDiv(naive, kDay);
  const int64_t seconds = naive - days * kDay;
  int64_t year, month, day;
  CivilFromDays(days, &year, &month, &day);
  std::tm tm{};
  tm.tm_year = int(year - 1900);
  tm.tm_mon = int(month - 1);
  tm.tm_mday = int(day);
  tm.tm_hour = int(seconds / 3600);
  tm.tm_min = int(seconds / 60 % 60);
  tm.tm_sec = int(seconds % 60);
  tm.tm_isdst = -1;
  errno = 0;
  std::time_t r = std::mktime(&tm);
  if (r == std::time_t(-1) && errno != 0) return false;
  *t = int64_t(r);
  return FitsIndexTime(*t);
}

bool FitsIndexTime(int64_t t) { return t >= INT32_MIN && t <= INT32_MAX; }

int64_t FullYear(int64_t year, int64_t current_year) { return year < 100 ? year + current_year / 100 * 100 : year; }

bool ParseDate(const char* text, DateOrder order, int* month, int* day, int* year) {
  switch (order) {
    case DateOrder::DayMonthYear: return ScanThree(text, "%d/%d/%d", day, month, year);
    case DateOrder::YearMonthDay: return ScanThree(text, "%d/%d/%d", year, month, day);
    default: return ScanThree(text, "%d/%d/%d", month, day, year);
  }
}

bool ParseClock(const char* text, int* hour, int* minute, int* second) {
  return ScanThree(text, "%d:%d:%d", hour, minute, second);
}

void DateText(const std::tm& tm, const Regional& regional, char* out, size_t size) {
  int year = tm.tm_year + 1900, month = tm.tm_mon + 1, day = tm.tm_mday;
  char sep = regional.date;
  switch (regional.date_order) {
    case DateOrder::DayMonthYear: lsprintf(out, size, "%d%c%d%c%d", day, sep, month, sep, year); break;
    case DateOrder::YearMonthDay: lsprintf(out, size, "%d%c%d%c%d", year, sep, month, sep, day); break;
    default: lsprintf(out, size, "%d%c%d%c%d", month, sep, day, sep, year); break;
  }
}

void ClockText(const std::tm& tm, const Regional& regional, char* out, size_t size) {
  char sep = regional.time;
  lsprintf(out, size, "%d%c%d%d%c%d%d", tm.tm_hour, sep, tm.tm_min / 10, tm.tm_min % 10, sep, tm.tm_sec / 10,
           tm.tm_sec % 10);
}

}  // namespace tvx
