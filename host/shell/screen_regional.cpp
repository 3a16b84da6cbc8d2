#include "host/shell/screen_regional.h"

#include <langinfo.h>
#include <locale.h>

#include <optional>
#include <string>
#include <string_view>

namespace tvx {

namespace {
// Whether c can stand for a separator on screen: one plain, visible ASCII
// character that is not a digit (a multibyte separator has no 8-bit form).
bool Plain(char c) { return c > ' ' && c < 0x7f && !(c >= '0' && c <= '9'); }

std::string Expand(std::string_view format) {
  std::string out;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 >= format.size()) {
      out += format[i];
      continue;
    }
    char c = format[++i];
    if (c == 'E' || c == 'O') {  // modifiers: the conversion follows
      if (i + 1 >= format.size()) break;
      c = format[++i];
    }
    if (c == 'D') out += "%m/%d/%y";
    else if (c == 'F') out += "%Y-%m-%d";
    else if (c == 'T') out += "%H:%M:%S";
    else if (c == 'R') out += "%H:%M";
    else if (c == 'r') out += "%I:%M:%S %p";
    else out += std::string("%") + c;
  }
  return out;
}

// The character right after the first conversion, when it is a plain one.
std::optional<char> SeparatorAfterFirst(const std::string& f) {
  size_t p = f.find('%');
  if (p == std::string::npos || p + 2 >= f.size()) return std::nullopt;
  char c = f[p + 2];
  return Plain(c) && c != '%' ? std::optional<char>(c) : std::nullopt;
}

std::optional<DateOrder> Order(const std::string& f) {
  size_t day = std::string::npos, month = day, year = day;
  for (size_t i = 0; i + 1 < f.size(); ++i) {
    if (f[i] != '%') continue;
    char c = f[++i];
    if ((c == 'd' || c == 'e') && day == std::string::npos) day = i;
    if ((c == 'm' || c == 'b' || c == 'B' || c == 'h') && month == std::string::npos) month = i;
    if ((c == 'y' || c == 'Y' || c == 'C') && year == std::string::npos) year = i;
  }
  if (day == std::string::npos || month == std::string::npos || year == std::string::npos) return std::nullopt;
  if (year < month && month < day) return DateOrder::YearMonthDay;
  if (day < month) return DateOrder::DayMonthYear;
  return DateOrder::MonthDayYear;
}
}  // namespace

Regional RegionalFromLocale(const char* radix, const char* date_format, const char* time_format) {
  Regional r;
  if (radix && Plain(radix[0]) && radix[1] == '\0') r.decimal = radix[0];
  std::string date = Expand(date_format ? date_format : "");
  std::string time = Expand(time_format ? time_format : "");
  if (auto order = Order(date)) r.date_order = *order;
  if (auto sep = SeparatorAfterFirst(date)) r.date = *sep;
  if (auto sep = SeparatorAfterFirst(time)) r.time = *sep;
  return r;
}

void LoadScreenRegional() {
  // newlocale reads the environment as setlocale(.., "") would, but the
  // process's own locale stays "C": files and the parser keep a point.
  locale_t user = newlocale(LC_NUMERIC_MASK | LC_TIME_MASK, "", locale_t(0));
  if (user == locale_t(0)) return;  // an unknown locale: keep the defaults
  SetRegional(RegionalFromLocale(nl_langinfo_l(RADIXCHAR, user), nl_langinfo_l(D_FMT, user),
                                 nl_langinfo_l(T_FMT, user)));
  freelocale(user);
}

}  // namespace tvx
