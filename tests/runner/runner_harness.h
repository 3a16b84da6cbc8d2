// Runners in the test process: a main window on a shell thread of its own,
// scripts written to a scratch directory (also the script directory and the
// home of KORVEL.INI), a virtual clock, and a window listener that records
// which windows were made and which STDOUT lines were written.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/runner/runner_record.h"
#include "host/runner/runner_window.h"
#include "host/runner/runner_start.h"
#include "host/shell/main_window.h"
#include "host/config/settings.h"
#include "platform/accelerator.h"
#include "platform/clock.h"
#include "platform/event.h"
#include "platform/list_box.h"
#include "platform/message_box.h"
#include "platform/message_queue.h"
#include "platform/send_message.h"
#include "platform/text.h"
#include "platform/thread.h"
#include "platform/thread_state.h"
#include "platform/wait.h"
#include "platform/window.h"
#include "platform/window_listener.h"
#include "tests/support/wait_until.h"

namespace tvx::test {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class RunnerHarness : public ::testing::Test {
 protected:
  // The speed of the virtual clock: 0 stands still until Advance.
  virtual double ClockFactor() const { return 20.0; }

  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tarvix-runner-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    SettingsDefaults();
    SettingsLoad(dir_);
    SetDirectory(GszScriptDir, dir_.c_str());
    clock_ = std::make_unique<plat::VirtualClock>(ClockFactor());
    plat::SetClock(clock_.get());
    plat::SetWindowListener([this](HWND w, plat::WindowChange c) { OnChange(w, c); });
    plat::SetMessageBoxHandler([this](const plat::MessageBoxRequest& r) { return OnBox(r); });
    ASSERT_TRUE(RunnerProgramStart());
    StartShell();
  }

  void TearDown() override {
    for (HWND w : Windows(kRunnerClassName)) plat::PostMessage(w, runner::kAbort, 0, 0);
    EXPECT_TRUE(RunnerWaitAll(INFINITE));
    StopShell();
    plat::SetWindowListener(nullptr);
    plat::SetMessageBoxHandler(nullptr);
    plat::SetClock(nullptr);
    fs::remove_all(dir_);
  }

  // ---- scripts and runners ----

  std::string Script(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name) << text;
    return (dir_ / name).string();
  }

  void Ini(const std::string& text) { std::ofstream(dir_ / "KORVEL.INI") << text; }

  std::shared_ptr<RunnerOutcome> Start(const std::string& path, std::vector<ScriptArg> args = {}, int show = 1) {
    auto outcome = std::make_shared<RunnerOutcome>();
    RunnerRequest q{show, GhMainWnd, path, std::move(args), outcome};
    EXPECT_TRUE(StartRunner(q));
    return outcome;
  }

  static bool Ended(const std::shared_ptr<RunnerOutcome>& o, std::chrono::milliseconds t = 20s) {
    return o->WaitFor([](const RunnerOutcome::State& s) { return s.ended; }, t);
  }

  static HWND WindowOf(const std::shared_ptr<RunnerOutcome>& o) {
    o->WaitFor([](const RunnerOutcome::State& s) { return s.window != 0 || s.ended; }, 20s);
    return o->Get().window;
  }

  static void PressKey(HWND runner, int key) {
    plat::PostMessage(runner, WM_KEYDOWN, WPARAM(VK_F1 + key - 1), plat::KeyLParam(false, false, false));
  }

  // ---- what the listener saw ----

  static constexpr const char* kRunnerClassName = "Runner";

  std::vector<HWND> Windows(const std::string& cls) {
    std::lock_guard lock(mutex_);
    auto it = created_.find(cls);
    return it == created_.end() ? std::vector<HWND>{} : it->second;
  }

  // The nth window of the class made so far (1 is the first), waiting for it.
  HWND WaitForWindow(const std::string& cls, size_t nth = 1, std::chrono::milliseconds t = 20s) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, t, [&] { return created_[cls].size() >= nth; });
    return created_[cls].size() >= nth ? created_[cls][nth - 1] : 0;
  }

  // Waits until a STDOUT line equal to `line` was written.
  bool WaitForLine(const std::string& line, std::chrono::milliseconds t = 20s) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, t, [&] { return std::count(lines_.begin(), lines_.end(), line) > 0; });
  }

  std::vector<std::string> Lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

  std::vector<plat::MessageBoxRequest> Boxes() {
    std::lock_guard lock(mutex_);
    return boxes_;
  }

  fs::path dir_;
  std::unique_ptr<plat::VirtualClock> clock_;
  std::function<int(const plat::MessageBoxRequest&)> answer_;  // set before starting runners
  std::atomic<bool> answer_abort_yes_{false};  // click Yes in every abort question
  // Called with each window made and its class, on the thread that made it;
  // set before starting runners. A test injects failures here.
  std::function<void(HWND, const std::string&)> on_created_;

 private:
  void OnChange(HWND w, plat::WindowChange c) {
    if (c == plat::WindowChange::kCreated) {
      auto info = plat::GetWindowInfo(w);
      if (!info) return;
      {
        std::lock_guard lock(mutex_);
        created_[info->class_name].push_back(w);
      }
      changed_.notify_all();
      if (info->class_name == "UserAbort" && answer_abort_yes_)
        plat::PostMessage(plat::GetDlgItem(w, plat::IDYES), BM_CLICK, 0, 0);
      if (on_created_) on_created_(w, info->class_name);
    } else if (c == plat::WindowChange::kContent) {
      CaptureLines(w);
    }
  }

  // On the list's thread, right after each change (as the console does).
  void CaptureLines(HWND w) {
    if (plat::GetDlgCtrlID(w) != runner::kStdoutId) return;
    auto info = plat::GetWindowInfo(w);
    if (!info || info->class_name != "ListBox") return;
    {
      std::lock_guard lock(mutex_);
      auto& [layout, printed] = lists_[w];
      auto snap = plat::ListBoxSnapshot(w, 0);
      if (!snap) return;
      if (snap->layout != layout) layout = snap->layout, printed = 0;
      for (int k = printed; k < snap->count; ++k) lines_.push_back(snap->items[size_t(k)]);
      printed = snap->count;
    }
    changed_.notify_all();
  }

  int OnBox(const plat::MessageBoxRequest& r) {
    {
      std::lock_guard lock(mutex_);
      boxes_.push_back(r);
    }
    changed_.notify_all();
    return answer_ ? answer_(r) : plat::DefaultAnswer(r.style);
  }

  void StartShell() {
    plat::UniqueHandle ready(plat::CreateEvent(true, false));
    HANDLE r = ready.get();
    shell_.reset(plat::CreateThread(
        [r]() -> DWORD {
          bool ok = MainWindowCreate();
          plat::SetEvent(r);
          MSG msg;
          while (ok && plat::GetMessage(&msg, 0, 0, 0) > 0) plat::DispatchMessage(&msg);
          MainWindowDestroy();
          return 0;
        },
        0, &shell_id_));
    plat::WaitForSingleObject(r, INFINITE);
    ASSERT_NE(GhMainWnd, 0u);
  }

  void StopShell() {
    plat::PostThreadMessage(shell_id_, WM_QUIT, 0, 0);
    plat::WaitAndServe(shell_.get(), INFINITE);
    shell_.reset();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, std::vector<HWND>> created_;  // by class, in order
  std::map<HWND, std::pair<uint64_t, int>> lists_;    // layout, lines taken
  std::vector<std::string> lines_;
  std::vector<plat::MessageBoxRequest> boxes_;
  plat::UniqueHandle shell_;
  DWORD shell_id_ = 0;
};

}  // namespace tvx::test
