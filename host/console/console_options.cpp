#include "host/console/console_options.h"

#include <algorithm>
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
constexpr ButtonName kButtons[] = {{"OK", plat::IDOK},         {"Cancel", plat::IDCANCEL}, {"Abort", plat::IDABORT},
                                   {"Retry", plat::IDRETRY},   {"Ignore", plat::IDIGNORE}, {"Yes", plat::IDYES},
                                   {"No", plat::IDNO}};

// A whole, finite, non-negative number; none for anything else.
std::optional<double> Number(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (*end != '\0' || !std::isfinite(v) || v < 0) return std::nullopt;
  return v;
}

std::optional<nanoseconds> Time(const std::string& text) {
  size_t unit = text.size() >= 2 && text.ends_with("ms") ? 2 : text.ends_with("s") ? 1 : 0;
  if (unit == 0) return std::nullopt;
  auto v = Number(text.substr(0, text.size() - unit));
  if (!v || *v > 1e9) return std::nullopt;
  double ns = *v * (unit == 2 ? 1e6 : 1e9);
  return nanoseconds(int64_t(std::llround(ns)));
}

bool ParsePress(const std::string& v, ConsoleOptions& o) {
  size_t at = v.find('@');
  if (at == std::string::npos) return false;
  std::string key = v.substr(0, at);
  if (key.size() != 2 || (key[0] != 'F' && key[0] != 'f') || key[1] < '1' || key[1] > '4') return false;
  auto time = Time(v.substr(at + 1));
  if (!time) return false;
  o.presses.push_back(KeyPress{key[1] - '0', *time});
  return true;
}

bool ParseAnswer(const std::string& v, ConsoleOptions& o) {
  size_t eq = v.rfind('=');
  if (eq == std::string::npos || eq == 0) return false;
  std::string button = v.substr(eq + 1);
  for (const ButtonName& b : kButtons)
    if (plat::EqualNoCase(button, b.name)) {
      o.answers.push_back(BoxAnswer{v.substr(0, eq), b.id});
      return true;
    }
  return false;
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
    if (!f || *f <= 0) return false;
    o.clock_factor = *f;
    return true;
  }
  if (value("--press", &v)) return ParsePress(v, o);
  if (value("--answer", &v)) return ParseAnswer(v, o);
  if (value("--print-to", &v)) return !(o.print_to = v).empty();
  if (value("--config-dir", &v)) return !(o.config_dir = v).empty();
  return false;
}
}  // namespace

std::optional<ConsoleOptions> ParseConsoleOptions(int argc, const char* const* argv, std::string* error) {
  ConsoleOptions o;
  if (argc < 2 || (std::string(argv[1]) != "run" && std::string(argv[1]) != "test")) {
    *error = "a command is required: run or test";
    return std::nullopt;
  }
  o.test_only = std::string(argv[1]) == "test";
  int k = 2;
  for (; k < argc; ++k) {
    std::string arg = argv[k];
    if (arg == "--") {
      ++k;
      break;
    }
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
  if (o.test_only && !o.args.empty()) {
    *error = "test takes no script arguments";
    return std::nullopt;
  }
  std::stable_sort(o.presses.begin(), o.presses.end(), [](const KeyPress& a, const KeyPress& b) { return a.at < b.at; });
  return o;
}

const char* ConsoleUsage() {
  return "usage: tarvix run [OPTION...] SCRIPT [ARG...]   run a script without windows\n"
         "       tarvix test [OPTION...] SCRIPT           compile a script only\n"
         "options: --clock=FACTOR --press=F1..F4@TIME --answer=CAPTION=BUTTON --show-status\n"
         "         --print-to=FILE --config-dir=DIR   (see README.md, \"Running scripts\")\n";
}

}  // namespace tvx
