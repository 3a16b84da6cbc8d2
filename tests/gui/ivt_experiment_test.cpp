// The standard IVT experiment in the main window: its Setup dialog shown
// and answered, then its curve drawn live as the program's clock moves on,
// and pictures of the dialog and of the main window with the curve half
// drawn.
#include <QPushButton>

#include "gui/dialog_view.h"
#include "gui/main_frame.h"
#include "gui/runner_panel.h"
#include "gui/runner_view.h"
#include "tests/gui/gui_fixture.h"

namespace tvx::test {
namespace {

int DataRows(const fs::path& path) {
  std::ifstream in(path);
  std::string line;
  int rows = 0;
  while (std::getline(in, line))
    if (line.size() > 1 && line[0] == '\t' && std::isdigit(static_cast<unsigned char>(line[1]))) ++rows;
  return rows;
}

using IvtExperimentTest = GuiTest;

TEST_F(IvtExperimentTest, RunsFromItsSetupDialogAndDrawsLive) {
  fs::path data = dir_ / "IVT.DTA";
  fs::path scripts = fs::path(TVX_SOURCE_DIR) / "scripts";
  // The shipped scripts find their library there.
  SetDirectory(GszScriptDir, (scripts.string() + "/").c_str());
  std::string script = (scripts / "experiments" / "ivt.exp").string();
  // 0.3 V for 4 s, then 0.6 V for 4 s, a point every 0.1 s: 80 points.
  auto o = Run(script, {data.string(), "0.3", "4", "0.6", "4", "0.1"});

  gui::DialogView* setup = WaitForShown<gui::DialogView>();
  ASSERT_NE(setup, nullptr);
  EXPECT_EQ(setup->windowTitle(), "IVT Setup");
  auto* ok = qobject_cast<QPushButton*>(setup->WidgetOfId(1));
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->text(), "&OK");
  QTest::qWait(100);
  EXPECT_TRUE(setup->grab().toImage().save(TVX_GUI_IVT_SETUP_SCREENSHOT));
  std::printf("the IVT experiment's Setup dialog: %s\n", TVX_GUI_IVT_SETUP_SCREENSHOT);
  ok->click();

  gui::RunnerView* v = ViewOf(o);
  ASSERT_NE(v, nullptr);
  v->resize(760, 560);
  // Opening the board waits out its initialisation on the program's clock.
  ASSERT_TRUE(WaitUntil([&] {
    clock_->Advance(std::chrono::milliseconds(100));
    return v->panel()->curve() != nullptr;
  }));

  // Opening the board and starting the run take the program's clock too:
  // move it on in small steps until the first points are drawn, then by
  // about half the run.
  auto step = [&] { clock_->Advance(std::chrono::milliseconds(50)); };
  int half = 0;
  ASSERT_TRUE(WaitUntil(
      [&] {
        step();
        return PlotPixels(v->panel()->curve()->image()) > 0;
      },
      std::chrono::seconds(60)));
  for (int i = 0; i < 76; ++i) {
    step();
    QTest::qWait(5);
  }
  half = PlotPixels(v->panel()->curve()->image());
  // Let the view catch up with every point of the step.
  int settled = -1;
  for (int round = 0; round < 20 && settled != half; ++round) {
    settled = half;
    QTest::qWait(100);
    half = PlotPixels(v->panel()->curve()->image());
  }
  EXPECT_FALSE(o->Get().ended);
  QImage picture = Frame().grab().toImage();
  EXPECT_GT(PlotPixels(picture), 0);
  EXPECT_TRUE(picture.save(TVX_GUI_IVT_SCREENSHOT));
  std::printf("main window with the IVT experiment half run: %s\n", TVX_GUI_IVT_SCREENSHOT);

  ASSERT_TRUE(WaitUntil(
      [&] {
        clock_->Advance(std::chrono::milliseconds(100));
        return o->Get().ended;
      },
      std::chrono::seconds(60)));
  EXPECT_EQ(DataRows(data), 80);
}

}  // namespace
}  // namespace tvx::test
