// The program with its windows in the test process: Qt on its offscreen
// platform, a scratch directory that holds the scripts and KORVEL.INI, a
// clock that stands still unless a test advances it, and a session whose
// frame the tests look at and click. The test's thread is the GUI thread:
// waiting means running Qt's event loop until something holds.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "gui/gui_session.h"
#include "host/runner/runner_record.h"
#include "host/shell/main_window.h"
#include "host/config/settings.h"
#include "platform/clock.h"

namespace tvx::test {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The offscreen platform's remarks on what it cannot do are no news here.
inline void QuietQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  static const char* const kExpected[] = {"does not support propagateSizeHints", "XDG_RUNTIME_DIR not set"};
  for (const char* e : kExpected)
    if (text.contains(e)) return;
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

inline QApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "tests_gui";
  static char* argv[] = {name, nullptr};
  // Made once for the process and kept: Qt does not like a second one.
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qInstallMessageHandler(QuietQtMessages);
    return new QApplication(argc, argv);
  }();
  return *app;
}

// The plots stamp their points in blue; nothing else they draw is.
inline int PlotPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      QColor c = image.pixelColor(x, y);
      if (c.blue() > 120 && c.red() < 80 && c.green() < 80) ++n;
    }
  return n;
}

class GuiTest : public ::testing::Test {
 protected:
  // The test's KORVEL.INI, written before the program starts.
  virtual std::string IniText() const { return ""; }

  void SetUp() override {
    TestApplication();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("tarvix-gui-" + std::to_string(getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(dir_ / "KORVEL.INI") << IniText();
    SettingsDefaults();
    SettingsLoad(dir_);
    SetDirectory(GszScriptDir, dir_.c_str());
    clock_ = std::make_unique<plat::VirtualClock>(0.0);
    plat::SetClock(clock_.get());
    session_ = std::make_unique<gui::GuiSession>();
    QObject::connect(session_.get(), &gui::GuiSession::Ended, [this] { ended_ = true; });
    ASSERT_TRUE(session_->Start());
  }

  void TearDown() override {
    session_.reset();
    plat::SetClock(nullptr);
    fs::remove_all(dir_);
  }

  gui::MainFrame& Frame() { return session_->frame(); }

  std::string Script(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name) << text;
    return (dir_ / name).string();
  }

  std::string IniFile() {
    std::ifstream in(dir_ / "KORVEL.INI");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::shared_ptr<RunnerOutcome> Run(const std::string& path, std::vector<std::string> args = {}) {
    auto outcome = std::make_shared<RunnerOutcome>();
    ScriptStart start{path, {}, outcome};
    for (const std::string& a : args) start.args.push_back(ParseScriptArgument(a));
    EXPECT_TRUE(session_->RunScript(std::move(start)));
    return outcome;
  }

  // Runs the event loop until pred holds, in real time.
  template <class P>
  static bool WaitUntil(P pred, std::chrono::milliseconds timeout = 20s) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
      if (std::chrono::steady_clock::now() > end) return false;
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
  }

  // The view of the runner's window, once both exist.
  gui::RunnerView* ViewOf(const std::shared_ptr<RunnerOutcome>& o) {
    gui::RunnerView* view = nullptr;
    WaitUntil([&] {
      HWND w = o->Get().window;
      view = w ? Frame().RunnerViewOf(w) : nullptr;
      return view != nullptr;
    });
    return view;
  }

  // Whether the runner has ended and its view is gone.
  bool Gone(const std::shared_ptr<RunnerOutcome>& o) {
    return WaitUntil([&] { return o->Get().ended && !Frame().RunnerViewOf(o->Get().window); });
  }

  template <class T>
  static T* Shown() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return t;
    return nullptr;
  }

  template <class T>
  static T* WaitForShown() {
    T* shown = nullptr;
    WaitUntil([&] { return (shown = Shown<T>()) != nullptr; });
    return shown;
  }

  fs::path dir_;
  std::unique_ptr<plat::VirtualClock> clock_;
  std::unique_ptr<gui::GuiSession> session_;
  bool ended_ = false;
};

}  // namespace tvx::test
