/*
 * Chooses the configuration directory: the command line's, then $TARVIX_CONFIG_DIR, then an
 * absolute $XDG_CONFIG_HOME/tarvix, then $HOME/.config/tarvix, or ./.config/tarvix without HOME.
 */
#include "host/shell/config_dir.h"

#include <cstdlib>

namespace tvx {

namespace {
// An unset variable reads as empty, so it is treated like an empty one.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}
}  // namespace

std::filesystem::path ConfigDirectory(const std::string& from_command_line) {
  if (!from_command_line.empty()) return from_command_line;
  if (std::string dir = Env("TARVIX_CONFIG_DIR"); !dir.empty()) return dir;
  // XDG: a relative XDG_CONFIG_HOME is invalid and ignored.
  if (std::string xdg = Env("XDG_CONFIG_HOME"); !xdg.empty() && xdg.front() == '/')
    return std::filesystem::path(xdg) / "tarvix";
  std::string home = Env("HOME");
  return std::filesystem::path(home.empty() ? "." : home) / ".config" / "tarvix";
}

}  // namespace tvx
