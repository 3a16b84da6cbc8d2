/*
 * Starts the analysis program on a data file, taking its directory from a registry value. When the
 * start fails it tells the user in a message box whether the directory, the program file or
 * neither was missing.
 */
#include "host/data/analysis_handoff.h"

#include <sys/stat.h>

#include <algorithm>

#include "host/script/libsupport/process_start.h"
#include "platform/message_box.h"
#include "platform/registry.h"

namespace tvx::data {

namespace {
constexpr const char* kPathsKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Korvel Instruments\\Korvel Plotara\\Paths";
constexpr const char* kProgram = "Plotara.exe";
}  // namespace

bool OpenInAnalysis(const std::string& path) {
  std::optional<std::string> dir = plat::RegQueryString(kPathsKey, "Executable");
  if (!dir || dir->empty()) return false;
  // The directory is normalised to forward slashes with one trailing slash, so "C:\Tools" becomes
  // "C:/Tools/" before the program name is appended.
  std::replace(dir->begin(), dir->end(), '\\', '/');
  if (dir->back() != '/') *dir += '/';
  std::string program = *dir + kProgram;
  if (StartProcess({program, path})) return true;
  struct stat st;
  // The reasons are tried in order: a directory that cannot be found, then a program file that
  // cannot be found, and otherwise no known cause.
  const char* why = ::stat(dir->c_str(), &st) != 0       ? "The specified path was not found."
                    : ::stat(program.c_str(), &st) != 0 ? "The specified file was not found."
                                                        : "Unspecified Error.";
  plat::MessageBox(0, why, "Analysis", plat::MB_OK | plat::MB_ICONEXCLAMATION);
  return false;
}

}  // namespace tvx::data
