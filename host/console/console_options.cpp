/*
 * Turns the console front end's argv into a ConsoleOptions. ParseConsoleOptions checks the run or
 * test command, then hands each leading "--" argument to ParseOption, which picks a small parser
 * by the NAME= prefix; that parser sets or appends one field. Number, IsDecimal, Time and Count
 * are the value checks beneath those parsers. Any rejected option fails the whole parse, with a
 * message naming it.
 */
#include "host/console/console_options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/message_box.h"
#include "platform/text.h"

namespace tvx {

namespace {
using namespace std::chrono;

struct ButtonName {
  const char* name;
  int id;
};
// Matched without case by ParseAnswer; a name found here gives its platform id, and any other name
// keeps 0.
constexpr ButtonName kButtons[] = {{"OK", plat::IDOK},         {"Cancel", plat::IDCANCEL}, {"Abort", plat::IDABORT},
                                   {"Retry", plat::IDRETRY},   {"Ignore", plat::IDIGNORE}, {"Yes", plat::IDYES},
                                   {"No", plat::IDNO}};

// A whole, finite, non-negative number; none for anything else.
std::optional<double> Number(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  // end pointing at the terminator means the whole text was read as one number; strtod may yield
  // inf or nan, and both are refused here along with negatives.
  if (*end != '\0' || !std::isfinite(v) || v < 0) return std::nullopt;
  return v;
}

// Digits with at most one decimal point: no sign, exponent or spaces.
bool IsDecimal(const std::string& text) {
  bool digit = false;
  size_t points = 0;
  for (char c : text) {
    if (c == '.') ++points;
    else if (c >= '0' && c <= '9') digit = true;
    else return false;
  }
  // A lone "." has no digit and is refused; "1." and ".5" pass.
  return digit && points <= 1;
}

std::optional<nanoseconds> Time(const std::string& text) {
  // "ms" is tested first because it also ends in "s": "500ms" cuts 2 characters and "3s" cuts one,
  // while a bare "s" or "ms" leaves an empty number that IsDecimal refuses.
  size_t unit = text.size() >= 2 && text.ends_with("ms") ? 2 : text.ends_with("s") ? 1 : 0;
  if (unit == 0) return std::nullopt;
  std::string number = text.substr(0, text.size() - unit);
  // IsDecimal runs first because strtod alone would also accept exponents, hex and leading spaces.
  auto v = IsDecimal(number) ? Number(number) : std::nullopt;
  if (!v || *v > 1e9) return std::nullopt;
  // Example: "1.5s" gives 1.5 × 1e9 = 1500000000 ns and "500ms" gives 500 × 1e6 = 500000000 ns;
  // the 1e9 cap keeps the product within int64.
  double ns = *v * (unit == 2 ? 1e6 : 1e9);
  return nanoseconds(int64_t(std::llround(ns)));
}

// A count from 1, digits only.
std::optional<int> Count(const std::string& text) {
  int n = 0;
  const char* end = text.data() + text.size();
  auto [stop, ec] = std::from_chars(text.data(), end, n);
  // from_chars takes no sign, so "+2" fails, as do "0", trailing text and values beyond int's
  // range.
  if (ec != std::errc() || stop != end || n < 1) return std::nullopt;
  return n;
}

// wait[:N][+TIME]
bool ParseWaitEvent(std::string when, KeyPress& p) {
  p.after = KeyPress::After::kWaitWindow;
  // Drops the four letters of "wait", which ParsePress matched without case.
  when.erase(0, 4);
  size_t plus = when.find('+');
  std::string count = when.substr(0, plus);
  if (!count.empty()) {
    // Example: "wait:2+1s" leaves ":2+1s", so count is ":2", nth becomes 2 and delay 1 s; a plain
    // "wait" keeps nth 1 and a zero delay.
    auto n = count[0] == ':' ? Count(count.substr(1)) : std::nullopt;
    if (!n) return false;
    p.nth = *n;
  }
  if (plus == std::string::npos) return true;
  auto delay = Time(when.substr(plus + 1));
  if (!delay) return false;
  p.delay = *delay;
  return true;
}

// KEY@TIME | KEY@wait[:N][+TIME]
bool ParsePress(const std::string& v, ConsoleOptions& o) {
  size_t at = v.find('@');
  if (at == std::string::npos) return false;
  std::string key = v.substr(0, at);
  // Only F1..F4 pass, with F in either case; key becomes the digit 1..4.
  if (key.size() != 2 || (key[0] != 'F' && key[0] != 'f') || key[1] < '1' || key[1] > '4') return false;
  KeyPress p;
  p.key = key[1] - '0';
  std::string when = v.substr(at + 1);
  if (plat::EqualNoCase(when.substr(0, 4), "wait")) {
    if (!ParseWaitEvent(when, p)) return false;
  } else if (auto time = Time(when)) {
    p.delay = *time;
  } else {
    return false;
  }
  o.presses.push_back(p);
  return true;
}

// Any button name is taken: a dialog's push buttons have texts of their own.
bool ParseAnswer(const std::string& v, ConsoleOptions& o) {
  // rfind lets the caption hold '=': "A=B=Yes" gives caption "A=B" and button Yes; an empty
  // caption or empty button is refused.
  size_t eq = v.rfind('=');
  if (eq == std::string::npos || eq == 0 || eq + 1 == v.size()) return false;
  std::string button = v.substr(eq + 1);
  int id = 0;
  for (const ButtonName& b : kButtons)
    if (plat::EqualNoCase(button, b.name)) id = b.id;
  o.answers.push_back(BoxAnswer{v.substr(0, eq), id, button});
  return true;
}

// CAPTION:FIELD=VALUE; the caption ends at the first ':', the field at the
// first '=' after it, so a value may hold either.
bool ParseDialogField(const std::string& v, ConsoleOptions& o) {
  size_t colon = v.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  size_t eq = v.find('=', colon + 1);
  if (eq == std::string::npos || eq == colon + 1) return false;
  o.dialog_fields.push_back(DialogField{v.substr(0, colon), v.substr(colon + 1, eq - colon - 1), v.substr(eq + 1)});
  return true;
}

bool ParseOption(const std::string& arg, ConsoleOptions& o) {
  auto value = [&](const char* name, std::string* out) {
    std::string prefix = std::string(name) + "=";
    if (!arg.starts_with(prefix)) return false;
    *out = arg.substr(prefix.size());
    return true;
  };
  std::string v;
  if (arg == "--show-status") return o.show_status = true;
  if (value("--clock", &v)) {
    auto f = Number(v);
    // Zero is refused, so a clock_factor of 0 only ever means the real clock.
    if (!f || *f <= 0) return false;
    o.clock_factor = *f;
    return true;
  }
  if (value("--press", &v)) return ParsePress(v, o);
  if (value("--answer", &v)) return ParseAnswer(v, o);
  if (value("--dialog", &v)) return ParseDialogField(v, o);
  // These string options are stored before the check, and an empty value still fails the parse.
  if (value("--print-to", &v)) return !(o.print_to = v).empty();
  if (value("--save-curves", &v)) return !(o.save_curves = v).empty();
  if (value("--config-dir", &v)) return !(o.config_dir = v).empty();
  return false;
}
}  // namespace

std::optional<ConsoleOptions> ParseConsoleOptions(int argc, const char* const* argv, std::string* error) {
  ConsoleOptions o;
  // argv[1] must be the command; error is written on each failure path, so it must not be null.
  if (argc < 2 || (std::string(argv[1]) != "run" && std::string(argv[1]) != "test")) {
    *error = "a command is required: run or test";
    return std::nullopt;
  }
  o.test_only = std::string(argv[1]) == "test";
  int k = 2;
  for (; k < argc; ++k) {
    std::string arg = argv[k];
    // A "--" is consumed and ends the options, so the next argument is the script even if it
    // starts with "--".
    if (arg == "--") {
      ++k;
      break;
    }
    // The first argument not starting with "--" is the script; a single dash does not mark an
    // option.
    if (!arg.starts_with("--")) break;
    if (!ParseOption(arg, o)) {
      *error = "bad option: " + arg;
      return std::nullopt;
    }
  }
  if (k >= argc) {
    *error = "a script is required";
    return std::nullopt;
  }
  o.script = argv[k++];
  o.args.assign(argv + k, argv + argc);
  // test only compiles, so any argument after the script is an error.
  if (o.test_only && !o.args.empty()) {
    *error = "test takes no script arguments";
    return std::nullopt;
  }
  return o;
}

const char* ConsoleUsage() {
  return "usage: tarvix run [OPTION...] SCRIPT [ARG...]   run a script without windows\n"
         "       tarvix test [OPTION...] SCRIPT           compile a script only\n"
         "options: --clock=FACTOR --press=F1..F4@TIME --press=F1..F4@wait[:N][+TIME]\n"
         "         --answer=CAPTION=BUTTON --dialog=CAPTION:FIELD=VALUE --show-status\n"
         "         --print-to=FILE --save-curves=DIR --config-dir=DIR\n"
         "         (see README.md, \"Running scripts\")\n";
}

}  // namespace tvx
