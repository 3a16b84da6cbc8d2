#include "host/shell/shell_dialogs.h"

#include <filesystem>
#include <mutex>

#include "platform/message_box.h"

namespace tvx {

namespace {
std::mutex g_mutex;
ShellDialogs g_dialogs;  // guarded by g_mutex
}  // namespace

void SetShellDialogs(ShellDialogs dialogs) {
  std::lock_guard lock(g_mutex);
  g_dialogs = std::move(dialogs);
}

ShellDialogs GetShellDialogs() {
  std::lock_guard lock(g_mutex);
  return g_dialogs;
}

void MakeSetupFont() {
  auto measure = GetShellDialogs().measure_font;
  if (!measure) return;
  LogFont font = SetupFont();
  std::optional<FontMetrics> metrics = measure(font);
  // Another font may have been chosen meanwhile; its own call measures it.
  if (metrics && SetupFont() == font) SetSetupFontMetrics(*metrics);
}

std::string WithClosingSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

bool ConfirmPaths(const PathSet& paths, const PathQuestions& questions) {
  namespace fs = std::filesystem;
  for (size_t k = 0; k < paths.size(); ++k) {
    std::error_code ec;
    // An empty field is no directory; relative ones would depend on the
    // current directory, which is not the user's to see.
    if (!paths[k].empty() && fs::path(paths[k]).is_absolute() && fs::is_directory(paths[k], ec)) continue;
    int answer = questions.ask("Path does not exist\rWould you like to create it?", kPathCaptions[k]);
    if (answer != plat::IDYES) return false;
    if (paths[k].empty() || !fs::path(paths[k]).is_absolute() || !fs::create_directories(paths[k], ec) ||
        !fs::is_directory(paths[k], ec)) {
      questions.tell("Could not create " + paths[k], "Directory Error");
      return false;
    }
  }
  return true;
}

}  // namespace tvx
