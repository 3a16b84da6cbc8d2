// Date and time natives. Times are INDEX seconds since 1 January 1970 in
// local time; a time that an INDEX cannot hold (after 19 January 2038) is a
// run-time error rather than a wrapped number.
#include <ctime>

#include "host/script/interpreter/host_exports.h"
#include "host/script/natives/local_time.h"
#include "host/script/interpreter/native_args.h"
#include "platform/wall_clock.h"

using namespace tvx;

namespace {

constexpr size_t kStampSize = 32;

// Calendar time runs with the platform clock, so accelerated runs agree.
int64_t Now() { return tvx::WallClockSeconds(); }

[[noreturn]] void OutOfRange() { RunError("Date and time outside the INDEX range (1901 to 2038)"); }

void SetTime(Evalue* result, const LocalFields& fields) {
  int64_t t;
  if (!LocalToIndexTime(fields, &t)) OutOfRange();
  IndexSet(result, int32_t(t));
}

// The broken-down time of the optional INDEX argument, else of now.
std::tm StampTime(int argc, Evalue* argv) {
  if (argc > 1) RunError("Incorrect argument count");
  if (argc == 0) return LocalTime(Now());
  if (argv->type != EV_INDEX) ParameterError("Argument List", PARAM_INVALID_TYPE);
  return LocalTime(argv->p.i);
}

// Date and time texts, either NIL (keep the current part).
void ApplyTexts(LocalFields* f, const Evalue* date, const Evalue* clock) {
  if ((date->type != EV_STRING && date->type != EV_NIL) || (clock->type != EV_STRING && clock->type != EV_NIL))
    ParameterError("Argument List", PARAM_INVALID_TYPE);
  if (date->type == EV_STRING) {
    int month, day, year;
    if (!ParseDate(EvalueString(date), GetRegional().date_order, &month, &day, &year))
      ParameterError("Date Format", PARAM_INVALID_VALUE);
    f->month = month;
    f->day = day;
    f->year = FullYear(year, f->year);
  }
  if (clock->type == EV_STRING) {
    int hour, minute, second;
    if (!ParseClock(EvalueString(clock), &hour, &minute, &second)) ParameterError("Time Format", PARAM_INVALID_VALUE);
    f->hour = hour;
    f->minute = minute;
    f->second = second;
  }
}

// Month, day, year, hour, minute, second: each INDEX, or NIL to keep it.
void ApplyFields(LocalFields* f, Evalue* argv) {
  for (int k = 0; k < 6; ++k) {
    const Evalue* v = Arg(argv, k);
    if (v->type != EV_INDEX && v->type != EV_NIL) ParameterError("Argument List", PARAM_INVALID_TYPE);
  }
  int64_t* const fields[] = {&f->month, &f->day, &f->year, &f->hour, &f->minute, &f->second};
  for (int k = 0; k < 6; ++k) {
    const Evalue* v = Arg(argv, k);
    if (v->type != EV_INDEX) continue;
    *fields[k] = k == 2 ? FullYear(v->p.i, f->year) : v->p.i;
  }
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
  LocalFields fields = LocalFields::Of(LocalTime(Now()));
  if (argc == 2) ApplyTexts(&fields, argv, Arg(argv, 1));
  else if (argc == 6) ApplyFields(&fields, argv);
  else ParameterError("Argument Count", PARAM_ERROR);
  SetTime(result, fields);
}

}  // extern "C"

namespace {
const HostExport kTimeNatives[] = {TVX_NATIVE(ExpDateStamp), TVX_NATIVE(ExpTimeStamp), TVX_NATIVE(ExpTime)};
const HostExportRegistrar kRegisterTimeNatives(kTimeNatives);
}  // namespace
