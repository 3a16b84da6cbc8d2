/*
 * Fills a ShellDialogs table with callbacks that the asking thread calls and that hand each
 * question to the GUI thread through GuiRequests::Ask; RemoveShellDialogs installs an empty table.
 * Each show lambda copies the caller's arguments, so they remain usable after the caller's frame
 * is gone. The dialog answers default to an empty optional and help defaults to false, while
 * splash is only queued and returns nothing.
 */
#include "gui/shell_dialog_handlers.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>

#include "gui/option_dialogs.h"
#include "gui/queued_call.h"
#include "gui/splash_panel.h"
#include "host/shell/shell_dialogs.h"

namespace tvx::gui {

namespace {
template <class T>
using Reply = GuiRequests::Reply<T>;
}  // namespace

void InstallShellDialogs(GuiRequests& requests, QWidget* owner) {
  ShellDialogs d;
  d.editor_options = [&requests, owner](const EditorOptions& now) {
    using Answer = std::optional<EditorOptions>;
    // requests is captured by reference here and in the other callbacks, so it must live until
    // RemoveShellDialogs is called.
    return requests.Ask<Answer>([owner, now](Reply<Answer> reply) { ShowEditorOptions(owner, now, reply); }, {});
  };
  d.paths = [&requests, owner](const PathSet& now) {
    using Answer = std::optional<PathSet>;
    return requests.Ask<Answer>([owner, now](Reply<Answer> reply) { ShowPathDialog(owner, now, reply); }, {});
  };
  d.choose_font = [&requests, owner](const LogFont& font, const std::string& title) {
    using Answer = std::optional<LogFont>;
    return requests.Ask<Answer>(
        [owner, font, title](Reply<Answer> reply) { ShowFontDialog(owner, font, title, reply); }, {});
  };
  // The splash is queued on owner and not asked, so the caller does not wait for it.
  d.splash = [owner](int timeout_ms) { QueueCall(owner, [timeout_ms] { SplashPanel::Show(timeout_ms); }); };
  d.help = [&requests](const std::string& file) {
    return requests.Ask<bool>(
        [file](Reply<bool> reply) {
          // The answer is whether the desktop accepted the file URL; the path is decoded with the
          // local file-name encoding.
          reply(QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(file)))));
        },
        false);
  };
  d.measure_font = [&requests](const LogFont& font) {
    using Answer = std::optional<FontMetrics>;
    // Measuring runs on the GUI thread like a dialog but replies at once, without showing
    // anything.
    return requests.Ask<Answer>([font](Reply<Answer> reply) { reply(MeasureFont(FontOf(font))); }, {});
  };
  SetShellDialogs(std::move(d));
}

void RemoveShellDialogs() { SetShellDialogs({}); }

}  // namespace tvx::gui
