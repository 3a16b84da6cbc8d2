/*
 * Wires the frame, the dialog views and the model threads together. Start installs the handlers
 * that turn model requests into dialogs asked through requests_, then attaches notice delivery,
 * starts the runner program and the shell thread, and finally shows the frame over the shell's
 * main window. The destructor undoes these steps: answers first, then the shell, then the
 * handlers.
 */
#include "gui/gui_session.h"

#include "gui/message_box_view.h"
#include "gui/open_file_view.h"
#include "gui/print_dialog_view.h"
#include "gui/queued_call.h"
#include "gui/set_choice_view.h"
#include "gui/shell_dialog_handlers.h"
#include "host/runner/runner_start.h"
#include "platform/file_dialog.h"
#include "host/shell/main_window.h"
#include "platform/message_box.h"
#include "platform/print_dialog.h"

namespace tvx::gui {

GuiSession::GuiSession()
    : frame_(std::make_unique<MainFrame>()),
      dialogs_(frame_.get()),
      requests_(this),
      changes_(this, [this](const std::vector<ModelNotice>& n) {
        // The frame sees each batch before the dialog views do.
        frame_->OnNotices(n);
        dialogs_.OnNotices(n);
      }) {}

GuiSession::~GuiSession() {
  // Closing the requests first gives any model thread waiting for a dialog its fallback answer, so
  // it is not left blocked while the shell ends and is joined.
  requests_.Close();
  shell_.EndSession();
  shell_.Join();
  changes_.Detach();
  RemoveHandlers();
  if (runner_program_) RunnerProgramEnd();
  frame_->ModelGone();
}

void GuiSession::InstallHandlers() {
  QWidget* owner = frame_.get();
  plat::SetMessageBoxHandler([this, owner](const plat::MessageBoxRequest& r) {
    GuiRequests::Show<int> show = [owner, r](GuiRequests::Reply<int> reply) { ShowMessageBox(owner, r, reply); };
    return requests_.Ask(show, plat::DefaultAnswer(r.style));
  });
  SetOpenFileHandler([this, owner](const OpenFileRequest& r) {
    using Answer = std::optional<std::string>;
    GuiRequests::Show<Answer> show = [owner, r](GuiRequests::Reply<Answer> reply) {
      ShowOpenFileDialog(owner, r, reply);
    };
    return requests_.Ask(show, Answer{});
  });
  SetPrintDialogHandler([this, owner](const PrintDialogRequest& r) {
    using Answer = std::optional<PrintSetup>;
    GuiRequests::Show<Answer> show = [owner, r](GuiRequests::Reply<Answer> reply) {
      ShowPrintDialogView(owner, r, reply);
    };
    return requests_.Ask(show, Answer{});
  });
  InstallShellDialogs(requests_, owner);
  InstallSetChoiceHandler(requests_, owner);
}

void GuiSession::RemoveHandlers() {
  plat::SetMessageBoxHandler(nullptr);
  SetOpenFileHandler(nullptr);
  SetPrintDialogHandler(nullptr);
  RemoveShellDialogs();
  RemoveSetChoiceHandler();
}

bool GuiSession::Start() {
  InstallHandlers();
  changes_.Attach();
  runner_program_ = RunnerProgramStart();
  if (!runner_program_) return false;
  // The callback is handed to QueueCall with this object, and Ended is emitted from inside the
  // queued call.
  auto ended = [this] { QueueCall(this, [this] { emit Ended(); }); };
  if (!shell_.Start(ended)) return false;
  // The frame attaches only after the shell has started, since GhMainWnd and GhClientWnd are read
  // at that point.
  frame_->Attach(GhMainWnd, GhClientWnd);
  frame_->show();
  return true;
}

bool GuiSession::RunScript(ScriptStart start) { return PostRunScript(std::move(start)); }

}  // namespace tvx::gui
