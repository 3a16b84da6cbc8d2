// What the main window asks of the front end besides message boxes and the
// Open dialog: the option dialogs, the font chooser, the splash panel and
// the help viewer. The main window's thread calls these and waits for the
// answer (the front end serves it on its own thread); without a front end
// (tarvix run, tests of the model) every dialog is cancelled and nothing is
// shown. The front end installs its handlers before the main window starts.
#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "host/config/log_font.h"

namespace tvx {

struct EditorOptions {
  int tab_stops = 4;
  bool restore_editor = true;
};

// System, scripts, data, sets: the order of the path dialog's fields.
using PathSet = std::array<std::string, 4>;

struct ShellDialogs {
  // EDITOPTIONS: none when cancelled.
  std::function<std::optional<EditorOptions>(const EditorOptions&)> editor_options;
  // PATHCONFIGURE: the four directories when OK was accepted (ConfirmPaths).
  std::function<std::optional<PathSet>(const PathSet&)> paths;
  // The font chooser, starting from `font`.
  std::function<std::optional<LogFont>(const LogFont& font, const std::string& title)> choose_font;
  // The splash panel: for timeout_ms, or until a key or click when 0.
  // Returns at once.
  std::function<void(int timeout_ms)> splash;
  // Shows the help file; false when it could not be shown.
  std::function<bool(const std::string& file)> help;
  // Makes the font of a record and measures it: none when it cannot.
  std::function<std::optional<FontMetrics>(const LogFont&)> measure_font;
};

// Main thread: (re)makes the Setup font and keeps its metrics for the Setup
// dialogs (SetupFontMetrics); without a front end the estimate stands.
void MakeSetupFont();

void SetShellDialogs(ShellDialogs dialogs);
// The installed handlers (empty functions where none is installed).
ShellDialogs GetShellDialogs();

// The path dialog's check on OK: each missing directory is offered for
// creation ("Path does not exist\rWould you like to create it?", Yes, No,
// Cancel); a failure to create one is told. True when every directory now
// exists; false keeps the dialog open.
struct PathQuestions {
  std::function<int(const std::string& text, const std::string& caption)> ask;  // IDYES, IDNO, IDCANCEL
  std::function<void(const std::string& text, const std::string& caption)> tell;
};
bool ConfirmPaths(const PathSet& paths, const PathQuestions& questions);

// The dialog's captions, field labels and the folder browser's title.
inline constexpr const char* kPathCaptions[4] = {"System Path", "Script Path", "Data Path", "Sets Path"};
inline constexpr const char* kPathLabels[4] = {"System (EXE, DLL)", "Scripts (EXP)", "Data (DTA)", "Sets (SET)"};
inline constexpr const char* kPathBrowseNames[4] = {"System", "Scripts", "Data", "Sets"};
// A directory as the dialog shows and stores it: ending with a slash.
std::string WithClosingSlash(std::string dir);

}  // namespace tvx
