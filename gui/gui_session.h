// The program with its windows: the main window model on a shell thread of
// its own, the frame that shows it, and the front end's part in the models'
// requests (message boxes, the Open dialog) and notices. The GUI thread
// never waits for a model while the session runs: it reads snapshots and
// posts messages. Made and destroyed on the GUI thread, with a
// QApplication in place and the settings loaded.
#pragma once
#include <QObject>
#include <memory>

#include "gui/dialog_view.h"
#include "gui/gui_requests.h"
#include "gui/main_frame.h"
#include "gui/model_changes.h"
#include "host/shell/script_launch.h"
#include "host/shell/shell_thread.h"

namespace tvx::gui {

class GuiSession : public QObject {
  Q_OBJECT

 public:
  GuiSession();
  // Stops every runner without questions and waits for the shell thread:
  // the one place where the GUI thread waits for the models.
  ~GuiSession() override;

  // Shows the frame; false when the program could not start.
  bool Start();
  // Runs a script as the command line or a test asks.
  bool RunScript(ScriptStart start);
  MainFrame& frame() { return *frame_; }
  DialogViews& dialogs() { return dialogs_; }

 signals:
  // The main window closed (Exit, or the frame's close answered Yes): the
  // program should end.
  void Ended();

 private:
  void InstallHandlers();
  void RemoveHandlers();

  std::unique_ptr<MainFrame> frame_;
  DialogViews dialogs_;  // over frame_, which outlives it
  GuiRequests requests_;
  ModelChanges changes_;
  ShellThread shell_;
  bool runner_program_ = false;
};

}  // namespace tvx::gui
