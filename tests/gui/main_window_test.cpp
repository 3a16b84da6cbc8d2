// The main window's menus, tool bar and options in the Qt front end: both
// recent lists with their package submenus, the commands that are not
// there yet saying so, the option dialogs, the settings written at exit,
// several runners at shut-down, and a second program handing its script
// to the first.
#include <sys/wait.h>
#include <unistd.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QToolBar>
#include <thread>

#include "gui/option_dialogs.h"
#include "gui/single_instance.h"
#include "gui/splash_panel.h"
#include "host/config/log_font.h"
#include "host/config/shell_link.h"
#include "host/devices/device_list.h"
#include "tarvix/locked_memory.h"
#include "host/shell/script_launch.h"
#include "tests/gui/gui_fixture.h"

namespace tvx::test {
namespace {

using namespace shell;

// kWaiter's Main calls Dawdle, which stays in the script until the runner is told to go on, so its
// runner and window stay alive for the tests that need a live child; kQuick's Main only evaluates
// TRUE and ends.
constexpr const char* kWaiter =
    "function Dawdle callin \"ExpDawdle\"\n"
    "function Main(args)\n"
    "  Dawdle()\n";
constexpr const char* kQuick = "function Main(args)\n  TRUE\n";

// Every test here starts from this INI: two recent experiments, one recent data file, two
// packages, snap mode LOCAL, tab stops 3 and a fixed window rectangle.
class MainWindowTest : public GuiTest {
 protected:
  std::string IniText() const override {
    // Corrosion has a NAME and Impedance has none, so the menus show the section name for the
    // second package; the quotes keep the comma inside the Tafel entry's label.
    return "[Tarvix]\n"
           "EXPT0=/Old/First.exp\n"
           "EXPT1=/old/second.exp\n"
           "ANAL0=/data/Run1.DTA\n"
           "PACKAGE0=Corrosion\n"
           "PACKAGE1=Impedance\n"
           "SnapMode=LOCAL\n"
           "TabStops=3\n"
           "[Corrosion]\n"
           "NAME=Corrosion Techniques\n"
           "EXPT0=Polarization Resistance, /pkg/polres.exp\n"
           "EXPT1=\"Tafel, slow\", /pkg/tafel.exp\n"
           "ANAL0=Corrosion rate, /pkg/rate.dta\n"
           "[Impedance]\n"
           "EXPT0=Potentiostatic EIS, /pkg/eis.exp\n"
           "[WINDOW]\ncx=1600\ncy=1200\nleft=0\ntop=0\nright=1600\nbottom=1000\nzoomed=0\n";
  }

  QMenu* Menu(MainMenuId id) { return Frame().menu()->Menu(id); }
  // Separators come out as "-" so the expected lists show where each one falls.
  QStringList Texts(QMenu* menu) {
    QStringList texts;
    for (QAction* a : menu->actions()) texts << (a->isSeparator() ? "-" : a->text());
    return texts;
  }
  // Answers the next message box and returns its caption and text.
  std::string AnswerBox() {
    // If no box appears within WaitUntil's timeout, the text "no box" is compared instead, and the
    // test fails on a mismatch rather than on a null pointer.
    auto* box = WaitForShown<QMessageBox>();
    if (!box) return "no box";
    std::string shown = box->windowTitle().toStdString() + ": " + box->text().toStdString();
    // The first button is clicked, whatever it is; each box these tests expect is answered by it.
    box->buttons().front()->click();
    // Waiting until no box is shown keeps the next call from finding and answering this same box
    // again.
    WaitUntil([&] { return !Shown<QMessageBox>(); });
    return shown;
  }
  void Exit() {
    // ended_ is set by the session's Ended signal, connected in the fixture's SetUp.
    Frame().menu()->Action(kCmdExit)->trigger();
    ASSERT_TRUE(WaitUntil([&] { return ended_; }));
  }
};

TEST_F(MainWindowTest, RecentListsAndPackageSubmenusComeFromTheIni) {
  QMenu* expt = Menu(kMenuExperiment);
  ASSERT_NE(expt, nullptr);
  // Recent entries are numbered &1, &2 in INI order after the fixed commands; package submenus
  // follow, lettered &A, &B in PACKAGE order.
  EXPECT_EQ(Texts(expt), (QStringList{"Test &Script", "Cu&rrent Script\tCtrl+R", "&Named Script...\tCtrl+N", "-",
                                      "Ca&librate...", "-", "&1 /Old/First.exp", "&2 /old/second.exp",
                                      "&A Corrosion Techniques", "&B Impedance"}));
  std::vector<QMenu*> packages = Frame().menu()->PackageMenus(kMenuExperiment);
  ASSERT_EQ(packages.size(), 2u);
  EXPECT_EQ(Texts(packages[0]), (QStringList{"&1 Polarization Resistance", "&2 Tafel, slow"}));
  EXPECT_EQ(Texts(packages[1]), QStringList{"&1 Potentiostatic EIS"});
  // Package commands are numbered on across packages: Corrosion's two experiments take the first
  // two, so the first command plus 2 is Impedance's first entry.
  EXPECT_EQ(Frame().menu()->Action(kCmdFirstPackageScript + 2), packages[1]->actions().front());

  QMenu* anal = Menu(kMenuAnalysis);
  // Only Corrosion has an ANAL entry, so it is the only package in the Analysis menu.
  EXPECT_EQ(Texts(anal), (QStringList{"Start Ana&lysis...\tCtrl+L", "-", "&1 /data/Run1.DTA", "&A Corrosion Techniques"}));
  EXPECT_EQ(Texts(Frame().menu()->PackageMenus(kMenuAnalysis)[0]), QStringList{"&1 Corrosion rate"});
}

TEST_F(MainWindowTest, RunningTheSameScriptTwiceLeavesOneEntryAtTheTop) {
  std::string path = Script("Twice.EXP", kQuick);
  for (int k = 0; k < 2; ++k) {
    auto o = Run(path);
    // Each run must end before the next one starts, so both runs update the recent list.
    ASSERT_TRUE(WaitUntil([&] { return o->Get().ended; }));
  }
  // The list changes after the run ends, hence the wait; three entries means the second run moved
  // the path to the top instead of adding it again, beside the two entries from the INI.
  ASSERT_TRUE(WaitUntil([&] { return RecentScripts().size() == 3; }));
  EXPECT_EQ(RecentScripts(), (std::vector<std::string>{path, "/Old/First.exp", "/old/second.exp"}));
  EXPECT_EQ(Frame().menu()->Action(kCmdFirstRecentScript)->text().toStdString(), "&1 " + path);
}

TEST_F(MainWindowTest, APackageItemRunsItsScript) {
  // The package names a script that is not there: the runner says so, and
  // the path still goes to the top of the list as a run script does.
  Frame().menu()->Action(kCmdFirstPackageScript + 2)->trigger();
  std::string box = AnswerBox();
  EXPECT_NE(box.find("eis.exp"), std::string::npos) << box;
  // The failed runner is still counted until it is torn down, so the test waits for the count to
  // reach zero.
  ASSERT_TRUE(WaitUntil([] { return RunnerLiveCount() == 0; }));
}

TEST_F(MainWindowTest, ToolBarFollowsTheMenuAndHasItsTips) {
  QToolBar* bar = Frame().tool_bar();
  ASSERT_NE(bar, nullptr);
  QStringList tips;
  // Separators are recorded as "|" to keep the tool bar's groups visible in the expected list.
  for (QAction* a : bar->actions()) tips << (a->isSeparator() ? "|" : a->toolTip());
  EXPECT_EQ(tips, (QStringList{"New File", "Open a File", "Save Current File", "Save All Files", "Print Current", "|",
                               "Cut", "Copy", "Paste", "Undo", "|", "Search for Text", "Repeat Search Up",
                               "Repeat Search Down", "|", "Test Script", "Run Current", "Run Named Script",
                               "Start Analysis", "|", "Cascade Windows", "Tile Windows", "Minimize All Windows",
                               "|", "Help Contents"}));
  // No child: what needs one is greyed in both places.
  for (WORD c : {kCmdSave, kCmdPrint, kCmdCut, kCmdTile, kCmdCurrentScript}) {
    // SCOPED_TRACE labels any failure with the command's number.
    SCOPED_TRACE(c);
    EXPECT_FALSE(Frame().tool_bar()->Action(c)->isEnabled());
  }
  EXPECT_FALSE(Frame().menu()->Action(kCmdSave)->isEnabled());
  EXPECT_TRUE(Frame().tool_bar()->Action(kCmdNamedScript)->isEnabled());
  EXPECT_FALSE(Menu(kMenuWindow)->isEnabled());
  EXPECT_FALSE(Menu(kMenuEdit)->isEnabled());

  // The waiting runner gives the frame a child window, which is what enables the window commands.
  auto o = Run(Script("W.EXP", kWaiter));
  ASSERT_NE(ViewOf(o), nullptr);
  // The enabling follows the new child asynchronously, so it is awaited, not checked at once.
  ASSERT_TRUE(WaitUntil([&] { return Frame().tool_bar()->Action(kCmdTile)->isEnabled(); }));
  EXPECT_TRUE(Menu(kMenuWindow)->isEnabled());
  EXPECT_FALSE(Frame().tool_bar()->Action(kCmdSave)->isEnabled());  // a runner saves nothing
  Frame().tool_bar()->Action(kCmdMinimizeAll)->trigger();
  ASSERT_TRUE(WaitUntil([&] { return ViewOf(o)->isMinimized(); }));
  QTest::keyClick(Frame().area(), Qt::Key_F7, Qt::ControlModifier);  // Toggle: maximised
  ASSERT_TRUE(WaitUntil([&] { return ViewOf(o)->isMaximized(); }));
  Frame().menu()->Action(kCmdExit)->trigger();
  // With a runner alive, exit first asks about aborting it; the session ends only after Yes and
  // after the runner has gone.
  auto* question = WaitForShown<gui::AbortDialogView>();
  ASSERT_NE(question, nullptr);
  question->yes()->click();
  ASSERT_TRUE(Gone(o));
  EXPECT_TRUE(WaitUntil([&] { return ended_; }));
}

TEST_F(MainWindowTest, CommandsThatAreNotThereYetSaySo) {
  struct Case {
    WORD command;
    const char* box;
  };
  // Each expected text is the box's caption and text joined by ": ", as AnswerBox formats them.
  const Case cases[] = {
      {kCmdNewEditor, "Tarvix: The script editor is not available yet."},
      {kCmdOpen, "Tarvix: The script editor is not available yet."},
      {kCmdHelpContents, "Error: Cannot execute HtmlHelp."},
      {kCmdStartAnalysis, "Analysis: The analysis program is not installed."},
      {kCmdFirstRecentData, "Analysis: The analysis program is not installed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Frame().menu()->Action(c.command)->trigger();
    EXPECT_EQ(AnswerBox(), c.box);
  }
}

TEST_F(MainWindowTest, SnapMenuMovesItsCheckMark) {
  auto checked = [&] {
    std::vector<bool> marks;
    // The marks are read in the order off, local, global.
    for (WORD c : {kCmdSnapOff, kCmdSnapLocal, kCmdSnapGlobal}) marks.push_back(Frame().menu()->Action(c)->isChecked());
    return marks;
  };
  EXPECT_EQ(checked(), (std::vector<bool>{false, true, false}));  // LOCAL from the INI
  Frame().menu()->Action(kCmdSnapGlobal)->trigger();
  ASSERT_TRUE(WaitUntil([&] { return checked() == std::vector<bool>{false, false, true}; }));
  // Global is mode 2 and off is mode 0; LOCAL from the INI is mode 1, checked after reloading in
  // the editor-options test.
  EXPECT_EQ(GSnapMode, 2);
  Frame().menu()->Action(kCmdSnapOff)->trigger();
  ASSERT_TRUE(WaitUntil([&] { return checked() == std::vector<bool>{true, false, false}; }));
  EXPECT_EQ(GSnapMode, 0);
}

TEST_F(MainWindowTest, EditorOptionsResetABadTabSizeAndExitWritesTheSettings) {
  Frame().menu()->Action(kCmdEditorOptions)->trigger();
  auto* dialog = WaitForShown<gui::EditorOptionsDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->tab_size()->text(), "3");
  dialog->tab_size()->setFocus();
  // 12 is not kept: once the field loses the focus, the dialog puts 4 there instead.
  dialog->tab_size()->setText("12");
  dialog->restore()->setFocus();  // the field loses the focus
  EXPECT_TRUE(WaitUntil([&] { return dialog->tab_size()->text() == "4"; }));
  dialog->tab_size()->setText("7");
  dialog->restore()->setChecked(false);
  dialog->accept();

  // The shell thread takes the dialog's values before it takes the exit,
  // and writes them then.
  Exit();
  std::string ini = IniFile();
  // The written INI holds the changed values next to the untouched ones; "ANAL7=" shows that empty
  // slots of the recent data list are written out too.
  for (const char* line : {"TabStops=7\n", "RestoreEditorState=0\n", "SnapMode=LOCAL\n", "EXPT0=/Old/First.exp\n",
                           "ANAL0=/data/Run1.DTA\n", "ANAL7=\n", "PACKAGE0=Corrosion\n", "[WINDOW]\n", "zoomed=0\n",
                           "[EDITOR_FONT]\n", "[SETUP_FONT]\n"})
    EXPECT_NE(ini.find(line), std::string::npos) << line << " in\n" << ini;
  // Loading the file over fresh defaults proves the values come from the file and not from what is
  // still in memory.
  SettingsDefaults();
  SettingsLoad(dir_);
  EXPECT_EQ(GTabStops, 7);
  EXPECT_EQ(GRestoreEditor, 0);
  EXPECT_EQ(GSnapMode, 1);
}

TEST_F(MainWindowTest, PathDialogCreatesAMissingDirectoryOnYes) {
  Frame().menu()->Action(kCmdPathOptions)->trigger();
  auto* dialog = WaitForShown<gui::PathDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "Configure Paths");
  // Field 1 holds the script directory and field 2 the data directory.
  EXPECT_EQ(dialog->field(1)->text().toStdString(), std::string(GszScriptDir));
  std::string data = (dir_ / "new data").string();
  dialog->field(2)->setText(QString::fromStdString(data));
  // accept() does not return until the question is answered, so a timer firing every 20 ms answers
  // it from inside that loop.
  QTimer answer;  // the question is a nested loop: answer it from inside
  QObject::connect(&answer, &QTimer::timeout, [] {
    if (auto* box = Shown<QMessageBox>(); box && box->windowTitle() == "Data Path") box->button(QMessageBox::Yes)->click();
  });
  answer.start(20);
  dialog->accept();
  ASSERT_TRUE(WaitUntil([&] { return fs::is_directory(data); }));
  // The new data directory is written with the settings at exit.
  Exit();
  std::ifstream in(dir_ / "registry.ini");
  std::stringstream registry;
  registry << in.rdbuf();
  // The data directory is stored quoted and with a trailing slash.
  EXPECT_NE(registry.str().find("DataDir=\"" + data + "/\""), std::string::npos) << registry.str();
}

TEST_F(MainWindowTest, SplashPanelAtStartAndAboutUntilClicked) {
  ASSERT_TRUE(WaitUntil([] { return gui::SplashPanel::Current() != nullptr; }));
  EXPECT_EQ(gui::SplashPanel::Current()->Lines().mid(0, 2), (QStringList{"Tarvix", "Version 4.35"}));
  // The start-up panel closes on its own, so up to ten seconds are allowed.
  ASSERT_TRUE(WaitUntil([] { return gui::SplashPanel::Current() == nullptr; }, 10s));  // its three seconds end
  Frame().menu()->Action(kCmdAbout)->trigger();
  ASSERT_TRUE(WaitUntil([] { return gui::SplashPanel::Current() && gui::SplashPanel::Current()->isVisible(); }));
  // The About panel outlasts three and a half seconds and goes only on a click.
  QTest::qWait(3500);
  ASSERT_NE(gui::SplashPanel::Current(), nullptr);  // no time-out
  QTest::mouseClick(gui::SplashPanel::Current(), Qt::LeftButton);
  EXPECT_TRUE(WaitUntil([] { return gui::SplashPanel::Current() == nullptr; }));
}

// With no [DeviceList] the two simulated boards stand in: they need the
// memory manager, the interrupt client and the device list in that order.
TEST_F(MainWindowTest, StartUpOpensTheMemoryManagerAndLoadsTheDevices) {
  // Both simulated boards must be listed before the driver handle is checked; exit clears it
  // again.
  ASSERT_TRUE(WaitUntil([] { return DeviceListCount() == 2; }));
  EXPECT_NE(GhVEXDRV, nullptr);
  Exit();
  EXPECT_EQ(GhVEXDRV, nullptr);
}

TEST_F(MainWindowTest, SetupFontMetricsAreMeasuredByTheFrontEnd) {
  // The metrics are measured after start-up, so the test waits until they match Qt's own measure
  // of the same font.
  ASSERT_TRUE(WaitUntil([] {
    FontMetrics m = SetupFontMetrics();
    return m.text_height == QFontMetrics(gui::FontOf(SetupFont())).height();
  }));
  EXPECT_EQ(SetupFontMetrics().average_char_width, QFontMetrics(gui::FontOf(SetupFont())).averageCharWidth());
}

// Several runners at shut-down: each is asked, and one that refuses keeps
// everything open; once all agree, the settings are written.
TEST_F(MainWindowTest, ShutDownAsksEveryRunnerAndOneRefusalKeepsAllOpen) {
  auto a = Run(Script("A.EXP", kWaiter));
  auto b = Run(Script("B.EXP", kWaiter));
  ASSERT_NE(ViewOf(a), nullptr);
  ASSERT_NE(ViewOf(b), nullptr);
  Frame().menu()->Action(kCmdExit)->trigger();
  // The questions may not all be shown at once, so the first is awaited, refused, and then any
  // others still shown are refused.
  ASSERT_TRUE(WaitUntil([&] { return Frame().AbortViews().size() >= 1; }));
  Frame().AbortViews().front()->no()->click();
  QTest::qWait(200);
  for (auto* q : Frame().AbortViews()) q->no()->click();
  QTest::qWait(200);
  EXPECT_FALSE(ended_);
  EXPECT_FALSE(a->Get().ended);
  EXPECT_FALSE(b->Get().ended);
  EXPECT_EQ(Frame().RunnerViews().size(), 2u);
  // The starting INI has no [EDITOR_FONT] section; it appears only once the settings have been
  // written.
  EXPECT_EQ(IniFile().find("[EDITOR_FONT]"), std::string::npos);  // nothing written yet

  Frame().menu()->Action(kCmdExit)->trigger();
  ASSERT_TRUE(WaitUntil([&] {
    // Questions can arrive one after another, so each turn clicks Yes on every question shown
    // until the session ends.
    for (auto* q : Frame().AbortViews()) q->yes()->click();
    return ended_;
  }));
  EXPECT_TRUE(a->Get().ended);
  EXPECT_TRUE(b->Get().ended);
  EXPECT_NE(IniFile().find("[EDITOR_FONT]\n"), std::string::npos) << IniFile();
}

TEST_F(MainWindowTest, PictureOfTheWindowWithAnOpenRecentMenu) {
  // The start-up panel is awaited so that it is not in the picture.
  ASSERT_TRUE(WaitUntil([] { return gui::SplashPanel::Current() == nullptr; }, 10s));
  Frame().show();
  QMenu* expt = Menu(kMenuExperiment);
  QMenu* package = Frame().menu()->PackageMenus(kMenuExperiment)[0];
  QRect title = Frame().menuBar()->actionGeometry(expt->menuAction());
  expt->popup(Frame().menuBar()->mapToGlobal(title.bottomLeft()));
  // The package entry is highlighted so that the picture shows which entry its submenu belongs to.
  expt->setActiveAction(package->menuAction());
  ASSERT_TRUE(WaitUntil([&] { return expt->isVisible(); }));
  package->popup(expt->mapToGlobal(expt->actionGeometry(package->menuAction()).topRight()));
  ASSERT_TRUE(WaitUntil([&] { return package->isVisible(); }));
  QTest::qWait(50);

  // The menus are windows of their own: draw them where they are.
  QImage picture = Frame().grab().toImage();
  QPainter p(&picture);
  // Each menu's global position is mapped into the frame's coordinates before its pixmap is drawn
  // over the frame's picture.
  for (QMenu* m : {expt, package}) p.drawPixmap(Frame().mapFromGlobal(m->pos()), m->grab());
  p.end();
  fs::path file = fs::path(TVX_GUI_SCREENSHOT).parent_path() / "main-window-screenshot.png";
  ASSERT_TRUE(picture.save(QString::fromStdString(file.string())));
  // More than 1000 bytes shows that a real image was written, not a near-empty file.
  EXPECT_GT(fs::file_size(file), 1000u);
  package->hide();
  expt->hide();
}

TEST(InstanceMessage, OnlyAnAbsolutePathOrNothingIsAccepted) {
  struct Case {
    QByteArray message;
    std::optional<std::string> expected;
  };
  // A message is accepted only if it ends in a newline and holds an absolute path with no control
  // or NUL byte; "\n" alone gives an empty path, and the limit is 255 characters: "/" plus 254
  // passes, "/" plus 255 does not.
  const Case cases[] = {
      {"/home/u/run.exp\n", "/home/u/run.exp"},
      {"\n", ""},
      {"/home/u/run.exp", std::nullopt},  // cut short
      {"run.exp\n", std::nullopt},
      {"--config-dir=/tmp /x.exp\n", std::nullopt},
      {"/a\x01\x62\n", std::nullopt},
      {QByteArray("/a\0b\n", 5), std::nullopt},
      {"/" + QByteArray(254, 'p') + "\n", "/" + std::string(254, 'p')},
      {"/" + QByteArray(255, 'p') + "\n", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    EXPECT_EQ(gui::InstanceChannel::ParseMessage(c.message), c.expected);
  }
}

// The real program started a second time hands its script over and ends.
TEST_F(MainWindowTest, ASecondProgramHandsItsScriptToTheFirst) {
  gui::InstanceChannel first(dir_);
  ASSERT_FALSE(first.socket_path().empty());
  std::vector<std::string> received;
  // The callback records each path and posts the same run command the menu uses, so the handed
  // script really runs.
  ASSERT_TRUE(first.Serve([&](const std::string& path) {
    received.push_back(path);
    PostRunScriptCommand(path);
  }));
  std::string path = Script("Handed.EXP", kQuick);
  // The child gets the same config directory, so it finds the channel that first is serving there.
  std::string config = "--config-dir=" + dir_.string();
  std::string program = std::string(TVX_BIN_DIR) + "/tarvix";
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The child's platform is offscreen as well; if execl fails, exit code 127 shows it in the
    // status check below.
    execl(program.c_str(), program.c_str(), config.c_str(), path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = -1;
  // waitpid with WNOHANG is polled inside WaitUntil, so the test's event loop keeps running while
  // the second program is still alive.
  ASSERT_TRUE(WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 30s));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(received, std::vector<std::string>{path});
  // The handed script goes to the top of the recent list, just as a script run from the menu does.
  ASSERT_TRUE(WaitUntil([&] { return !RecentScripts().empty() && RecentScripts().front() == path; }));
  ASSERT_TRUE(WaitUntil([] { return RunnerLiveCount() == 0; }));
}

}  // namespace
}  // namespace tvx::test
