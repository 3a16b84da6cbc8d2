/*
 * Checks the date and time natives with the time zone forced to UTC. Covered are: text stamps of
 * an INDEX time, ExpTime built from date and time texts, from six fields or from nothing, and the
 * carrying of fields out of range. SetUp saves TZ and the regional settings and TearDown puts both
 * back, so a test may change them freely.
 */
#include <cstdlib>
#include <ctime>

#include "host/script/numtext/regional.h"
#include "tests/natives/native_cases.h"

namespace tvx::test {
namespace {

// ExpTime gives this error when the result would not fit a signed 32-bit count of seconds.
constexpr const char* kOutOfRange = "Date and time outside the INDEX range (1901 to 2038)";

class TimeNatives : public NativeCaseTest {
 protected:
  // TZ is set to UTC0 and tzset is called, so every stamp and Midnight below is in UTC. had_tz_
  // tells TearDown whether to restore TZ or to unset it.
  void SetUp() override {
    NativeCaseTest::SetUp();
    const char* tz = std::getenv("TZ");
    saved_tz_ = tz ? tz : "";
    had_tz_ = tz != nullptr;
    setenv("TZ", "UTC0", 1);
    tzset();
    saved_regional_ = GetRegional();
  }
  void TearDown() override {
    if (had_tz_) setenv("TZ", saved_tz_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
    SetRegional(saved_regional_);
    NativeCaseTest::TearDown();
  }
  static void SetOrder(DateOrder order, char date, char time) {
    Regional r;
    r.date_order = order;
    r.date = date;
    r.time = time;
    SetRegional(r);
  }
  // Gives the start of the current UTC day: for now = 90000, now % 86400 is 3600, giving 86400.
  static int32_t Midnight() {
    int64_t now = std::time(nullptr);
    return int32_t(now - now % 86400);
  }

  std::string saved_tz_;
  bool had_tz_ = false;
  Regional saved_regional_;
};

// In the default order, 951782400 prints as 2/29/2000 and -86400 as 12/31/1969; the month, day and
// hour are not zero-padded. SetOrder then changes only the field order and the separators.
TEST_F(TimeNatives, Stamps) {
  RunCases({
      {"ExpDateStamp", {I(0)}, S("1/1/1970")},
      {"ExpDateStamp", {I(951782400)}, S("2/29/2000")},
      {"ExpDateStamp", {I(-86400)}, S("12/31/1969")},
      {"ExpTimeStamp", {I(0)}, S("0:00:00")},
      {"ExpTimeStamp", {I(3723)}, S("1:02:03")},
      {"ExpTimeStamp", {I(86399)}, S("23:59:59")},
      {"ExpDateStamp", {R(0)}, {}, "Argument List- invalid type"},
      {"ExpTimeStamp", {S("0")}, {}, "Argument List- invalid type"},
      {"ExpDateStamp", {I(0), I(0)}, {}, "Incorrect argument count"},
  });
  SetOrder(DateOrder::DayMonthYear, '.', '.');
  RunCases({
      {"ExpDateStamp", {I(951782400)}, S("29.2.2000")},
      {"ExpTimeStamp", {I(3723)}, S("1.02.03")},
  });
  SetOrder(DateOrder::YearMonthDay, '-', ':');
  RunCases({{"ExpDateStamp", {I(951782400)}, S("2000-2-29")}});
}

// A stamp with no argument uses the current time, so it must match the stamp of ExpTime's own
// reading. That reading may be up to two seconds from the clock.
TEST_F(TimeNatives, StampsOfNowAgreeWithTime) {
  NativeResult now = Run("ExpTime", {});
  ASSERT_EQ(now.value.type, EV_INDEX);
  int32_t t = now.value.p.i;
  EXPECT_NEAR(double(t), double(std::time(nullptr)), 2.0);
  NativeResult today = Run("ExpDateStamp", {});
  std::string date = EvalueString(&today.value);
  NativeResult of_t = Run("ExpDateStamp", {I(t)});
  EXPECT_EQ(date, EvalueString(&of_t.value));
}

// 86410 is one day and ten seconds. Two-digit years fall in this century, so 99 means 2099, which
// is out of range. The regional order decides which part of the date text is the day, the month or
// the year.
TEST_F(TimeNatives, TimeFromTexts) {
  RunCases({
      {"ExpTime", {S("1/2/1970"), S("0:00:10")}, I(86410)},
      {"ExpTime", {S("12/31/37"), S("23:59:59")}, I(2145916799)},  // year 37 in this century
      {"ExpTime", {S("1/19/2038"), S("3:14:07")}, I(INT32_MAX)},
      {"ExpTime", {S("1/19/2038"), S("3:14:08")}, {}, kOutOfRange},
      {"ExpTime", {S("12/31/99"), Nil()}, {}, kOutOfRange},        // 2099
      {"ExpTime", {S("12/13/1901"), S("20:45:52")}, I(INT32_MIN)},
      {"ExpTime", {S("12/13/1901"), S("20:45:51")}, {}, kOutOfRange},
      {"ExpTime", {S("      1/2/1970"), S("0:0:0")}, {}, kOutOfRange},  // 13 characters read: year 197
      {"ExpTime", {S("12-31-1999"), Nil()}, {}, "Date Format- invalid value"},
      {"ExpTime", {Nil(), S("12:30")}, {}, "Time Format- invalid value"},
      {"ExpTime", {I(1), Nil()}, {}, "Argument List- invalid type"},
      {"ExpTime", {Nil(), R(1)}, {}, "Argument List- invalid type"},
      {"ExpTime", {Nil()}, {}, "Argument Count- error"},
      {"ExpTime", {Nil(), Nil(), Nil()}, {}, "Argument Count- error"},
  });
  SetOrder(DateOrder::DayMonthYear, '.', ':');
  RunCases({{"ExpTime", {S("2/1/1970"), S("0:00:10")}, I(86410)}});
  SetOrder(DateOrder::YearMonthDay, '-', ':');
  RunCases({{"ExpTime", {S("1970/1/2"), S("0:00:10")}, I(86410)}});
}

// A NIL date keeps today's date, giving Midnight() plus one hour. A NIL time keeps the current
// time of day on 1/1/1970.
TEST_F(TimeNatives, NilPartsKeepTheCurrentDateOrTime) {
  NativeResult r = Run("ExpTime", {Nil(), S("1:00:00")});
  ASSERT_EQ(r.value.type, EV_INDEX);
  EXPECT_EQ(r.value.p.i, Midnight() + 3600);
  r = Run("ExpTime", {S("1/1/1970"), Nil()});
  ASSERT_EQ(r.value.type, EV_INDEX);
  EXPECT_NEAR(double(r.value.p.i), double(std::time(nullptr) % 86400), 2.0);
}

// The fields are month, day, year, hour, minute and second. Month 13 of 1969 carries into January
// 1970, and a NIL month, day and year take today's date.
TEST_F(TimeNatives, TimeFromFields) {
  RunCases({
      {"ExpTime", {I(1), I(1), I(1970), I(0), I(0), I(0)}, I(0)},
      {"ExpTime", {I(2), I(29), I(2000), I(0), I(0), I(0)}, I(951782400)},
      {"ExpTime", {I(1), I(1), I(37), I(0), I(0), I(0)}, I(2114380800)},
      {"ExpTime", {I(13), I(1), I(1969), I(0), I(0), I(0)}, I(0)},  // fields carry over
      {"ExpTime", {I(1), I(1), I(2040), I(0), I(0), I(0)}, {}, kOutOfRange},
      {"ExpTime", {I(1), I(1), I(INT32_MAX), I(0), I(0), I(0)}, {}, kOutOfRange},
      {"ExpTime", {I(1), I(1), I(1970), I(0), I(0), S("0")}, {}, "Argument List- invalid type"},
  });
  NativeResult r = Run("ExpTime", {Nil(), Nil(), Nil(), I(2), I(0), I(0)});
  EXPECT_EQ(r.value.p.i, Midnight() + 7200);
}

// Every field may hold any INDEX: the carry must neither overflow nor wrap
// a far date back into range. The in-range rows carry by whole 400-year
// cycles (146097 days), which lands them on dates easy to check by hand.
TEST_F(TimeNatives, ExtremeFieldsCarryWithoutOverflow) {
  // Day field kMin is kMin - 1 days after day 1. Taking away the 2147479803 days of the cycles
  // leaves 3846 days before 1970. Day field kMax, from the year that many cycles back, leaves
  // 2147483646 - 2147479803 = 3843 days after 1970.
  constexpr int32_t kMax = INT32_MAX, kMin = INT32_MIN;
  constexpr int32_t kCycles = 14699;  // 146097 * 14699 = 2147479803 days
  // In the seconds rows, 35791394 minutes is 2147483640 seconds, so 7 more give exactly INT32_MAX,
  // while one more minute on top of kMax seconds goes out of range.
  RunCases({
      {"ExpTime", {I(kMax), I(1), I(1970), I(0), I(0), I(0)}, {}, kOutOfRange},
      {"ExpTime", {I(kMin), I(1), I(1970), I(0), I(0), I(0)}, {}, kOutOfRange},
      {"ExpTime", {I(1), I(kMax), I(1970), I(0), I(0), I(0)}, {}, kOutOfRange},
      {"ExpTime", {I(1), I(kMin), I(1970), I(0), I(0), I(0)}, {}, kOutOfRange},
      {"ExpTime", {I(1), I(1), I(kMax), I(0), I(0), I(0)}, {}, kOutOfRange},
      {"ExpTime", {I(1), I(1), I(kMin), I(0), I(0), I(0)}, {}, kOutOfRange},
      {"ExpTime", {I(1), I(1), I(1970), I(kMax), I(0), I(0)}, {}, kOutOfRange},
      {"ExpTime", {I(1), I(1), I(1970), I(kMin), I(0), I(0)}, {}, kOutOfRange},
      {"ExpTime", {I(1), I(1), I(1970), I(0), I(kMax), I(0)}, {}, kOutOfRange},
      {"ExpTime", {I(1), I(1), I(1970), I(0), I(kMin), I(0)}, {}, kOutOfRange},
      {"ExpTime", {I(kMax), I(kMax), I(kMax), I(kMax), I(kMax), I(kMax)}, {}, kOutOfRange},
      {"ExpTime", {I(kMin), I(kMin), I(kMin), I(kMin), I(kMin), I(kMin)}, {}, kOutOfRange},
      // The seconds alone reach each end of the range, and one past it.
      {"ExpTime", {I(1), I(1), I(1970), I(0), I(0), I(kMax)}, I(kMax)},
      {"ExpTime", {I(1), I(1), I(1970), I(0), I(0), I(kMin)}, I(kMin)},
      {"ExpTime", {I(1), I(1), I(1970), I(0), I(1), I(kMax)}, {}, kOutOfRange},
      {"ExpTime", {I(1), I(1), I(1970), I(0), I(-1), I(kMin)}, {}, kOutOfRange},
      {"ExpTime", {I(1), I(1), I(1970), I(0), I(35791394), I(7)}, I(kMax)},  // 35791394 minutes
      // 2^31 months back is 178956971 years less three months.
      {"ExpTime", {I(kMin), I(1), I(178958941), I(0), I(0), I(0)}, I(90 * 86400)},  // 1 April 1970
      // 2^31 days back from the start of a year kCycles cycles ahead, and
      // 2^31 - 2 days ahead from one kCycles cycles back (years below 100
      // are in this century: hence the extra 2000).
      {"ExpTime", {I(1), I(kMin), I(1970 + 400 * kCycles), I(0), I(0), I(0)}, I(-3846 * 86400)},
      {"ExpTime", {I(1), I(kMax), I(-30 - 400 * kCycles), I(0), I(0), I(0)}, I(3843 * 86400)},
  });
}

}  // namespace
}  // namespace tvx::test
