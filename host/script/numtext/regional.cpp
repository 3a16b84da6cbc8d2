/*
 * Keeps one process-wide set of regional characters: RegionalFromProfile builds a value from
 * profile texts, SetRegional copies it into the single static, and GetRegional returns a reference
 * to that static.
 */
#include "host/script/numtext/regional.h"

namespace tvx {
namespace {

Regional g_regional;

char FirstOr(const char* text, char fallback) { return text && text[0] ? text[0] : fallback; }

}  // namespace

Regional RegionalFromProfile(const char* s_decimal, const char* s_time, int i_date, const char* s_date) {
  Regional r;
  r.decimal = FirstOr(s_decimal, r.decimal);
  r.time = FirstOr(s_time, r.time);
  // An order outside 0..2 leaves the default; for example, 5 keeps MonthDayYear rather than being
  // cast.
  if (i_date >= 0 && i_date <= 2) r.date_order = static_cast<DateOrder>(i_date);
  r.date = FirstOr(s_date, r.date);
  return r;
}

void SetRegional(const Regional& regional) { g_regional = regional; }

const Regional& GetRegional() { return g_regional; }

}  // namespace tvx
