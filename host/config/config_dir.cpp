/*
 * Finds the directory that holds the settings files, taking the first that applies: a directory
 * from the command line, $TARVIX_CONFIG_DIR, an absolute $XDG_CONFIG_HOME, then .config under the
 * home directory. The home directory is an absolute $HOME, or else the password database's entry
 * for the current user.
 */
#include "host/config/config_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace tvx {

namespace {
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// A path that cannot be made absolute gives an empty path, which is the same "none" that an
// unknown home directory gives.
std::filesystem::path Absolute(const std::string& dir) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(dir, ec);
  return ec ? std::filesystem::path() : p;
}
}  // namespace

std::string HomeDirectory() {
  if (std::string home = Env("HOME"); !home.empty() && home.front() == '/') return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system sets no limit, and 16384 bytes is used then.
  std::vector<char> buf(size > 0 ? size_t(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A found entry is used only when its directory is absolute, so a relative one counts as no home
  // directory.
  if (getpwuid_r(getuid(), &entry, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return found->pw_dir;
  return {};
}

std::filesystem::path ConfigDirectory(const std::string& from_command_line) {
  if (!from_command_line.empty()) return Absolute(from_command_line);
  if (std::string dir = Env("TARVIX_CONFIG_DIR"); !dir.empty()) return Absolute(dir);
  // XDG: a relative XDG_CONFIG_HOME is invalid and ignored.
  if (std::string xdg = Env("XDG_CONFIG_HOME"); !xdg.empty() && xdg.front() == '/')
    return std::filesystem::path(xdg) / "tarvix";
  std::string home = HomeDirectory();
  return home.empty() ? std::filesystem::path() : std::filesystem::path(home) / ".config" / "tarvix";
}

}  // namespace tvx
