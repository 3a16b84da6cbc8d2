/*
 * Converts between 64-bit seconds since 1970 and local calendar fields through the C library's
 * localtime_r and mktime. It also reads and writes the date and clock text. ParseDate and
 * ParseClock both scan through ScanThree; DateText and ClockText write into the caller's buffer,
 * following the Regional order and separators.
 */
#include "host/script/local_time.h"

#include <cerrno>
#include <cstring>

#include "tarvix/numtext.h"

namespace tvx {
namespace {

constexpr size_t kFieldText = 14;  // 13 characters and the NUL

// Copies at most 13 characters so lsscanf never reads past the local buffer. The outputs are
// written only when all three numbers scan, so on false the caller's ints keep their values.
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

bool LocalToSeconds(std::tm tm, int64_t* t) {
  // -1 lets mktime choose daylight saving. errno is cleared first because -1 is also a real
  // result, one second before 1970; only -1 with errno set counts as failure.
  tm.tm_isdst = -1;
  errno = 0;
  std::time_t r = std::mktime(&tm);
  if (r == std::time_t(-1) && errno != 0) return false;
  *t = int64_t(r);
  return true;
}

bool FitsIndexTime(int64_t t) { return t >= INT32_MIN && t <= INT32_MAX; }

// FullYear(5, 2024) gives 5 + 2000 = 2005, and 99 gives 2099; 100 and above pass unchanged.
int FullYear(int year, int current_year) { return year < 100 ? year + current_year / 100 * 100 : year; }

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
  // Minutes and seconds are printed as tens digit then units digit, so 9:05:07 keeps its zeros
  // while the hour stays unpadded.
  lsprintf(out, size, "%d%c%d%d%c%d%d", tm.tm_hour, sep, tm.tm_min / 10, tm.tm_min % 10, sep, tm.tm_sec / 10,
           tm.tm_sec % 10);
}

}  // namespace tvx
