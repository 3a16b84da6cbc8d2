// The screen's regional characters taken from the C library's description
// of the user's locale.
#include <gtest/gtest.h>

#include "host/shell/screen_regional.h"

namespace tvx {
namespace {

// The radix gives the decimal point only when it is one plain character that is not a digit. The
// date order comes from the order of the day, month and year conversions: %D gives month, day,
// year and %F gives year, month, day, and E and O modifiers are skipped. Separators are the plain
// character between conversions, so %T, %r and %R give ':'. A multibyte or digit separator, a
// literal %%, an empty string or null keeps the defaults '.', month-day-year, '/' and ':'.
TEST(ScreenRegional, FollowsTheLocalesNumberAndDateFormats) {
  struct Case {
    const char* name;
    const char *radix, *date, *time;
    char decimal;
    DateOrder order;
    char date_sep, time_sep;
  };
  const Case cases[] = {
      {"C", ".", "%m/%d/%y", "%H:%M:%S", '.', DateOrder::MonthDayYear, '/', ':'},
      {"de_DE", ",", "%d.%m.%Y", "%T", ',', DateOrder::DayMonthYear, '.', ':'},
      {"sv_SE", ",", "%Y-%m-%d", "%H.%M.%S", ',', DateOrder::YearMonthDay, '-', '.'},
      {"en_US", ".", "%D", "%r", '.', DateOrder::MonthDayYear, '/', ':'},
      {"ISO", ".", "%F", "%R", '.', DateOrder::YearMonthDay, '-', ':'},
      {"modifiers", ".", "%Ed/%Om/%EY", "%OH:%OM", '.', DateOrder::DayMonthYear, '/', ':'},
      // a separator that is no single plain character keeps the default
      {"ps_AF", "\xd9\xab", "%Y/%m/%d", "%H:%M:%S", '.', DateOrder::YearMonthDay, '/', ':'},
      {"ja_JP", ".", "%Y\xe5\xb9\xb4%m\xe6\x9c\x88%d\xe6\x97\xa5", "%H\xe6\x99\x82%M", '.', DateOrder::YearMonthDay,
       '/', ':'},
      {"empty", "", "", "", '.', DateOrder::MonthDayYear, '/', ':'},
      {"null", nullptr, nullptr, nullptr, '.', DateOrder::MonthDayYear, '/', ':'},
      {"digits are no separator", "1", "%d1%m1%y", "%H%%%M", '.', DateOrder::DayMonthYear, '/', ':'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Regional r = RegionalFromLocale(c.radix, c.date, c.time);
    EXPECT_EQ(r.decimal, c.decimal);
    EXPECT_EQ(r.date_order, c.order);
    EXPECT_EQ(r.date, c.date_sep);
    EXPECT_EQ(r.time, c.time_sep);
  }
}

}  // namespace
}  // namespace tvx
