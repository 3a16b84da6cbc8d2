/*
 * Tests reading regional settings from profile values, and the settings in place before anything
 * sets them.
 */
#include <gtest/gtest.h>

#include "host/script/numtext/regional.h"

namespace {

TEST(Regional, FromProfileTakesFirstCharacters) {
  struct Row {
    const char* name;
    const char* s_decimal;
    const char* s_time;
    int i_date;
    const char* s_date;
    tvx::Regional expected;
  };
  // Each setting takes its string's first character, and an empty or null string keeps the
  // default. Date order 1 maps to day-month-year and 2 to year-month-day, while an unknown number
  // keeps month-day-year.
  const Row rows[] = {
      {"first characters", ",x", ".", 1, "-.", {',', '.', tvx::DateOrder::DayMonthYear, '-'}},
      {"empty and missing keep defaults", "", nullptr, 2, "", {'.', ':', tvx::DateOrder::YearMonthDay, '/'}},
      {"unknown date order keeps the default", ",", ":", 7, "/", {',', ':', tvx::DateOrder::MonthDayYear, '/'}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    tvx::Regional got = tvx::RegionalFromProfile(r.s_decimal, r.s_time, r.i_date, r.s_date);
    EXPECT_EQ(got.decimal, r.expected.decimal);
    EXPECT_EQ(got.time, r.expected.time);
    EXPECT_EQ(got.date_order, r.expected.date_order);
    EXPECT_EQ(got.date, r.expected.date);
  }
}

TEST(Regional, DefaultsUntilSet) {
  const tvx::Regional& r = tvx::GetRegional();
  EXPECT_EQ(r.decimal, '.');
  EXPECT_EQ(r.time, ':');
  EXPECT_EQ(r.date_order, tvx::DateOrder::MonthDayYear);
  EXPECT_EQ(r.date, '/');
}

}  // namespace
