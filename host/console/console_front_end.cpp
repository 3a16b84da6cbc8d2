#include "host/console/console_front_end.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "host/runner/runner_record.h"
#include "host/runner/runner_window.h"
#include "host/runner/wait_window.h"
#include "host/setup/set_choice.h"
#include "host/shell/main_window.h"
#include "platform/print_dialog.h"
#include "host/shell/user_abort_dialog.h"
#include "platform/accelerator.h"
#include "platform/event.h"
#include "platform/list_box.h"
#include "platform/message_queue.h"
#include "platform/status_bar.h"
#include "platform/window.h"

namespace tvx {

namespace {
using WC = plat::WindowChange;

// One write per text, so that lines of several threads never interleave.
void Write(FILE* to, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), to);
  std::fflush(to);
}

// A control of a runner window with the given identifier, or none.
bool IsRunnerControl(const plat::WindowInfo& info, int id) {
  if (info.id != id) return false;
  auto parent = plat::GetWindowInfo(info.parent);
  return parent && parent->class_name == kRunnerClass;
}

bool IsWaitClass(const std::string& name) {
  return name == kDawdleClass || name == kTimerClass || name == kExecWaitClass;
}

void PressF1(HWND runner) {
  plat::PostMessage(runner, WM_KEYDOWN, WPARAM(VK_F1), plat::KeyLParam(false, false, false));
}

std::string ChildText(HWND dialog, int id) {
  auto info = plat::GetWindowInfo(plat::GetDlgItem(dialog, id));
  return info ? info->text : "";
}

// Pages go to a file as their text, a form feed after each.
class FilePrinter final : public Printer {
 public:
  explicit FilePrinter(std::string path) : path_(std::move(path)) {}
  bool StartDoc(const std::string&) override {
    out_.open(path_, std::ios::app);
    return out_.good();
  }
  bool PrintPage(plat::DisplayList page) override {
    for (const plat::DrawOp& op : page.ops)
      if (auto* t = std::get_if<plat::draw::Text>(&op)) out_ << t->text << '\n';
    out_ << '\f' << '\n';
    return out_.good();
  }
  void EndDoc() override { out_.close(); }
  void AbortDoc() override { out_.close(); }

 private:
  std::string path_;
  std::ofstream out_;
};

std::optional<PrintSetup> FilePrintSetup(const std::string& path) {
  if (path.empty()) return std::nullopt;
  // An A4 page at 300 dots per inch, less margins.
  return PrintSetup{1, false, 2300, 3300, 300, std::make_shared<FilePrinter>(path)};
}
}  // namespace

ConsoleFrontEnd::ConsoleFrontEnd(const ConsoleOptions& options)
    : options_(options),
      started_(plat::CreateEvent(true, false)),
      wait_opened_(plat::CreateEvent(false, false)),
      dialogs_(
          options.dialog_fields,
          [this](const std::string& caption) {
            std::lock_guard lock(mutex_);
            auto a = TakeAnswer(caption);
            return a ? a->name : std::string();
          },
          [](const std::string& text) { Write(stderr, text); }) {
  for (const BoxAnswer& a : options_.answers) answers_[a.caption].push_back(a);
}

ConsoleFrontEnd::~ConsoleFrontEnd() { Uninstall(); }

void ConsoleFrontEnd::Install() {
  plat::SetWindowListener([this](HWND w, WC c) { OnChange(w, c); });
  plat::SetMessageBoxHandler([this](const plat::MessageBoxRequest& r) { return AnswerBox(r); });
  std::string print_to = options_.print_to;
  SetPrintDialogHandler([print_to](const PrintDialogRequest&) { return FilePrintSetup(print_to); });
  // "--answer=Save Setup=FILE|SET" picks a set file and a set name; without
  // one the choice is cancelled.
  setup::SetSetChoiceHandler([this](const setup::SetChoiceRequest& r) -> std::optional<setup::SetChoice> {
    std::lock_guard lock(mutex_);
    Write(stderr, r.title + "\n");
    std::optional<BoxAnswer> answer = TakeAnswer(r.title);
    return answer ? setup::ParseSetChoiceAnswer(answer->name) : std::nullopt;
  });
  if (!options_.save_curves.empty()) {
    pictures_ = std::make_shared<CurvePictures>(options_.save_curves);
    curves::SetCurveClosingListener([p = pictures_](const curves::ClosedCurve& c) { p->Save(c); });
  }
}

void ConsoleFrontEnd::Uninstall() {
  plat::SetWindowListener(nullptr);
  plat::SetMessageBoxHandler(nullptr);
  SetPrintDialogHandler(nullptr);
  setup::SetSetChoiceHandler(nullptr);
  if (pictures_) curves::SetCurveClosingListener(nullptr);
}

HWND ConsoleFrontEnd::KeyTarget() {
  if (HWND active = ActiveChild(); plat::IsWindow(active)) return active;
  std::lock_guard lock(mutex_);
  return newest_runner_;
}

std::vector<ConsoleFrontEnd::WaitOpening> ConsoleFrontEnd::WaitOpenings() {
  std::lock_guard lock(mutex_);
  return wait_openings_;
}

// Every runner's abort flag is set at once, so that none carries on while
// the F1 of another is being answered (a parent with its aborted child's
// result). A runner bound before aborting_ is pressed here, one bound after
// it by OnAbortButtonState; one bound meanwhile is pressed twice, and its
// second question is answered Yes as the first.
void ConsoleFrontEnd::AbortEveryRunner() {
  {
    std::lock_guard lock(mutex_);
    aborting_ = true;
  }
  MarkEveryRunnerAborted();
  for (HWND w : plat::GetChildren(GhClientWnd)) {
    auto info = plat::GetWindowInfo(w);
    if (info && info->class_name == kRunnerClass) PressF1(w);
  }
}

std::optional<BoxAnswer> ConsoleFrontEnd::TakeAnswer(const std::string& caption) {
  auto it = answers_.find(caption);
  if (it == answers_.end() || it->second.empty()) return std::nullopt;
  BoxAnswer answer = it->second.front();
  if (it->second.size() > 1) it->second.pop_front();
  return answer;
}

int ConsoleFrontEnd::AnswerBox(const plat::MessageBoxRequest& r) {
  std::lock_guard lock(mutex_);
  Write(stderr, r.caption + "\n" + r.text + "\n");
  auto answer = TakeAnswer(r.caption);
  return answer && answer->button ? answer->button : plat::DefaultAnswer(r.style);
}

void ConsoleFrontEnd::OnChange(HWND w, WC change) {
  if (dialogs_.OnChange(w, change)) return;
  if (change == WC::kDestroyed) {
    std::lock_guard lock(mutex_);
    lists_.erase(w);
    bars_.erase(w);
    unopened_waits_.erase(w);
    return;
  }
  if (change == WC::kCreated) return OnCreated(w);
  if (change != WC::kContent && change != WC::kText && change != WC::kState) return;
  auto info = plat::GetWindowInfo(w);
  if (!info) return;
  if (change == WC::kState) {
    if (IsRunnerControl(*info, runner::kFirstButtonId + 1)) OnButtonState(info->parent, *info);
    else if (IsRunnerControl(*info, runner::kFirstButtonId)) OnAbortButtonState(info->parent, *info);
    return;
  }
  if (change == WC::kContent && info->class_name == "ListBox" && IsRunnerControl(*info, runner::kStdoutId))
    PrintNewLines(w);
  else if (!options_.show_status)
    return;
  else if (change == WC::kContent && info->class_name == STATUSCLASSNAME && IsRunnerControl(*info, runner::kStatusBarId))
    PrintStatus(w);
  else if (change == WC::kText && IsRunnerControl(*info, runner::kHeadlineId))
    PrintHeadline(w);
}

void ConsoleFrontEnd::OnCreated(HWND w) {
  auto info = plat::GetWindowInfo(w);
  if (!info) return;
  if (info->class_name == kRunnerClass) {
    {
      std::lock_guard lock(mutex_);
      newest_runner_ = w;
    }
    plat::SetEvent(started_.get());
  } else if (info->class_name == kUserAbortClass) {
    AnswerAbortDialog(w);
  } else if (IsWaitClass(info->class_name)) {
    std::lock_guard lock(mutex_);
    unopened_waits_[w] = info->parent;
  }
}

// Only a change of the button's state counts: while F2 is rebound its text
// changes first, with the button still enabled for the window before.
void ConsoleFrontEnd::OnButtonState(HWND runner, const plat::WindowInfo& button) {
  if (!button.enabled) return;
  {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(unopened_waits_.begin(), unopened_waits_.end(),
                           [runner](const auto& wait) { return wait.second == runner; });
    if (it == unopened_waits_.end()) return;
    unopened_waits_.erase(it);
    wait_openings_.push_back({runner, plat::CurrentClock().Now()});
  }
  plat::SetEvent(wait_opened_.get());
}

void ConsoleFrontEnd::OnAbortButtonState(HWND runner, const plat::WindowInfo& button) {
  if (!button.enabled) return;
  {
    std::lock_guard lock(mutex_);
    if (!aborting_) return;
  }
  PressF1(runner);
}

// Called on the list's own thread right after each change, so no change is
// missed: lines at the end are new while the layout stays, and a cleared
// list starts again from its first line.
void ConsoleFrontEnd::PrintNewLines(HWND list) {
  std::lock_guard lock(mutex_);
  ListState& s = lists_[list];
  auto snap = plat::ListBoxSnapshot(list, s.printed);
  if (!snap) return;
  if (snap->layout != s.layout) {
    s.layout = snap->layout;
    s.printed = 0;
    snap = plat::ListBoxSnapshot(list, 0);
    if (!snap) return;
  }
  std::string out;
  for (const std::string& line : snap->items) out += line + "\n";
  s.printed = snap->count;
  if (!out.empty()) Write(stdout, out);
}

void ConsoleFrontEnd::PrintStatus(HWND bar) {
  auto snap = plat::StatusBarSnapshot(bar);
  if (!snap || snap->parts.size() < 5) return;
  std::lock_guard lock(mutex_);
  StatusState& s = bars_[bar];
  std::string out;
  if (snap->parts[0].text != s.part0) out += "Status: " + (s.part0 = snap->parts[0].text) + "\n";
  if (snap->parts[4].text != s.part4) out += "Status2: " + (s.part4 = snap->parts[4].text) + "\n";
  if (!out.empty()) Write(stderr, out);
}

void ConsoleFrontEnd::PrintHeadline(HWND headline) {
  auto info = plat::GetWindowInfo(headline);
  if (!info) return;
  std::lock_guard lock(mutex_);
  Write(stderr, "Headline: " + info->text + "\n");
}

// The question is shown as a message box is; the answer is a click on its
// button, as a user would give it.
void ConsoleFrontEnd::AnswerAbortDialog(HWND dialog) {
  auto info = plat::GetWindowInfo(dialog);
  if (!info) return;
  int button;
  {
    std::lock_guard lock(mutex_);
    Write(stderr, info->text + "\n" + ChildText(dialog, kAbortQuestionId) + "\n" +
                      ChildText(dialog, kAbortStatementId) + "\n");
    auto answer = aborting_ ? std::nullopt : TakeAnswer(info->text);
    button = aborting_ ? plat::IDYES : answer ? answer->button : 0;
  }
  // The dialog has Yes and No; Cancel closes it as No does.
  button = button == plat::IDNO || button == plat::IDCANCEL ? plat::IDNO : plat::IDYES;
  plat::PostMessage(plat::GetDlgItem(dialog, button), BM_CLICK, 0, 0);
}

}  // namespace tvx
