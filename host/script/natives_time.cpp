// Date and time natives. Times are INDEX seconds since 1 January 1970 in
// local time; a time that an INDEX cannot hold (after 19 January 2038) is a
// run-time error rather than a wrapped number.
#include <ctime>

#include "host/script/host_exports.h"
#include "host/script/local_time.h"
#include "host/script/native_args.h"
#include "platform/wall_clock.h"

using namespace tvx;

namespace {

constexpr size_t kStampSize = 32;
constexpr int kMaxYear = 1000000;  // far past any INDEX time; keeps tm_year in range

// Calendar time runs with the platform clock, so accelerated runs agree.
int64_t Now() { return tvx::WallClockSeconds(); }

[[noreturn]] void OutOfRange() { RunError("Date and time outside the INDEX range (1901 to 2038)"); }

void SetTime(Evalue* result, std::tm tm) {
  int64_t t;
  if (!LocalToSeconds(tm, &t) || !FitsIndexTime(t)) OutOfRange();
  IndexSet(result, int32_t(t));
}

// The broken-down time of the optional INDEX argument, else of now.
std::tm StampTime(int argc, Evalue* argv) {
  if (argc > 1) RunError("Incorrect argument count");
  if (argc == 0) return LocalTime(Now());
  if (argv->type != EV_INDEX) ParameterError("Argument List", PARAM_INVALID_TYPE);
  return LocalTime(argv->p.i);
}

void SetYear(std::tm* tm, int year, int current_year) {
  year = FullYear(year, current_year);
  if (year < -kMaxYear || year > kMaxYear) OutOfRange();
  tm->tm_year = year - 1900;
}

// Date and time texts, either NIL (keep the current part).
void ApplyTexts(std::tm* tm, const Evalue* date, const Evalue* clock) {
  if ((date->type != EV_STRING && date->type != EV_NIL) || (clock->type != EV_STRING && clock->type != EV_NIL))
    ParameterError("Argument List", PARAM_INVALID_TYPE);
  int current_year = tm->tm_year + 1900;
  if (date->type == EV_STRING) {
    int month, day, year;
    if (!ParseDate(EvalueString(date), GetRegional().date_order, &month, &day, &year))
      ParameterError("Date Format", PARAM_INVALID_VALUE);
    tm->tm_mon = month - 1;
    tm->tm_mday = day;
    SetYear(tm, year, current_year);
  }
  if (clock->type == EV_STRING) {
    int hour, minute, second;
    if (!ParseClock(EvalueString(clock), &hour, &minute, &second)) ParameterError("Time Format", PARAM_INVALID_VALUE);
    tm->tm_hour = hour;
    tm->tm_min = minute;
    tm->tm_sec = second;
  }
}

// Month, day, year, hour, minute, second: each INDEX, or NIL to keep it.
void ApplyFields(std::tm* tm, Evalue* argv) {
  for (int k = 0; k < 6; ++k) {
    const Evalue* v = Arg(argv, k);
    if (v->type != EV_INDEX && v->type != EV_NIL) ParameterError("Argument List", PARAM_INVALID_TYPE);
  }
  auto given = [argv](int k) { return Arg(argv, k)->type == EV_INDEX; };
  auto value = [argv](int k) { return Arg(argv, k)->p.i; };
  if (given(0)) tm->tm_mon = value(0) - 1;
  if (given(1)) tm->tm_mday = value(1);
  if (given(2)) SetYear(tm, value(2), tm->tm_year + 1900);
  if (given(3)) tm->tm_hour = value(3);
  if (given(4)) tm->tm_min = value(4);
  if (given(5)) tm->tm_sec = value(5);
}

}  // namespace

extern "C" {

void ExpDateStamp(Evalue* result, int argc, Evalue* argv) {
  std::tm tm = StampTime(argc, argv);
  char text[kStampSize];
  DateText(tm, GetRegional(), text, sizeof text);
  SetText(result, text);
}

void ExpTimeStamp(Evalue* result, int argc, Evalue* argv) {
  std::tm tm = StampTime(argc, argv);
  char text[kStampSize];
  ClockText(tm, GetRegional(), text, sizeof text);
  SetText(result, text);
}

void ExpTime(Evalue* result, int argc, Evalue* argv) {
  if (argc == 0) {
    if (!FitsIndexTime(Now())) OutOfRange();
    IndexSet(result, int32_t(Now()));
    return;
  }
  std::tm tm = LocalTime(Now());
  if (argc == 2) ApplyTexts(&tm, argv, Arg(argv, 1));
  else if (argc == 6) ApplyFields(&tm, argv);
  else ParameterError("Argument Count", PARAM_ERROR);
  SetTime(result, tm);
}

}  // extern "C"

namespace {
const HostExport kTimeNatives[] = {TVX_NATIVE(ExpDateStamp), TVX_NATIVE(ExpTimeStamp), TVX_NATIVE(ExpTime)};
const HostExportRegistrar kRegisterTimeNatives(kTimeNatives);
}  // namespace
