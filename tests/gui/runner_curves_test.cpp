// Curve windows in the Qt front end: a shown curve drawn live in its
// runner's output area at the size it is shown there, the user's clicks
// reaching it, and its printing through Qt into a PDF file.
#include <QPrintDialog>
#include <QPrinter>

#include "gui/display_list_painter.h"
#include "host/curves/curve_display.h"
#include "platform/window.h"
#include "tests/gui/gui_fixture.h"
#include "tests/testlib/grow_curve.h"

namespace tvx::test {
namespace {

std::optional<QPoint> FirstPlotPixel(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      QColor c = image.pixelColor(x, y);
      if (c.blue() > 120 && c.red() < 80 && c.green() < 80) return QPoint(x, y);
    }
  return std::nullopt;
}

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class RunnerCurvesTest : public GuiTest {
 protected:
  // Waits until the script has printed `line` and waits for F2 again.
  bool Reached(gui::RunnerView* v, const QString& line) {
    return WaitUntil(
        [&] { return v->panel()->stdout_list()->Lines().contains(line) && v->panel()->button(1)->isEnabled(); });
  }

  // The view shows exactly what the curve window has drawn.
  bool ShowsTheDisplay(gui::RunnerView* v, HWND curve) {
    return WaitUntil([&] {
      gui::CurveView* view = v->panel()->curve();
      auto display = curves::FindCurveDisplay(curve);
      if (!view || !display) return false;
      QImage drawn = gui::RenderDisplayList(display->Snapshot());
      return !drawn.isNull() && view->image() == drawn && drawn.size() == view->size();
    });
  }
};

TEST_F(RunnerCurvesTest, AShownCurveGrowsLiveTakesClicksAndPrintsToPdf) {
  std::string body = MakeGrowCurve("IVT1") +
                     "  c.Activate()\n"
                     "  Print(\"made\")\n"
                     "  Dawdle()\n"
                     "  c.Grow(40, 1000)\n"
                     "  Print(\"grown 40\")\n"
                     "  Dawdle()\n"
                     "  c.Grow(40, 1000)\n"
                     "  Print(\"grown 80\")\n"
                     "  Dawdle()\n"
                     "  PrintWindow()\n"
                     "  Print(\"printed\")\n"
                     "  Dawdle()\n";
  auto o = Run(Script("GROW.EXP", GrowCurveClass() + "function PrintWindow callin \"ExpPrintWindow\"\n" +
                                      "function Main(args)\n" + body));
  gui::RunnerView* v = ViewOf(o);
  ASSERT_NE(v, nullptr);
  v->resize(700, 520);
  ASSERT_TRUE(Reached(v, "made"));
  HWND curve = 0;
  ASSERT_TRUE(WaitUntil([&] {
    for (HWND w : plat::GetChildren(o->Get().window))
      if (plat::GetWindowInfo(w)->class_name == "VEX_CURVE") curve = w;
    return curve != 0 && v->panel()->curve();
  }));
  // The curve replaces STDOUT in the output area, its plots laid out to it.
  EXPECT_FALSE(v->panel()->stdout_list()->isVisible());
  EXPECT_EQ(v->panel()->curve()->geometry(), v->panel()->stdout_list()->geometry());
  ASSERT_TRUE(ShowsTheDisplay(v, curve));
  EXPECT_EQ(PlotPixels(v->panel()->curve()->image()), 0);

  v->panel()->button(1)->click();
  ASSERT_TRUE(Reached(v, "grown 40"));
  ASSERT_TRUE(ShowsTheDisplay(v, curve));
  int first = PlotPixels(v->panel()->curve()->image());
  EXPECT_GT(first, 0);
  v->panel()->button(1)->click();
  ASSERT_TRUE(Reached(v, "grown 80"));
  ASSERT_TRUE(ShowsTheDisplay(v, curve));
  EXPECT_GT(PlotPixels(v->panel()->curve()->image()), first);

  QImage screenshot = v->grab().toImage();
  EXPECT_GT(PlotPixels(screenshot), 0);
  EXPECT_TRUE(screenshot.save(TVX_GUI_CURVE_SCREENSHOT));
  std::printf("runner window with its curve: %s\n", TVX_GUI_CURVE_SCREENSHOT);

  // A click on a point puts the plot's cursor there.
  QImage before = v->panel()->curve()->image();
  std::optional<QPoint> point = FirstPlotPixel(before);
  ASSERT_TRUE(point);
  QTest::mouseClick(v->panel()->curve(), Qt::LeftButton, {}, *point);
  ASSERT_TRUE(WaitUntil([&] { return v->panel()->curve()->image() != before; }));
  ASSERT_TRUE(ShowsTheDisplay(v, curve));
  // A right click takes it away again.
  QImage with_cursor = v->panel()->curve()->image();
  QTest::mouseClick(v->panel()->curve(), Qt::RightButton, {}, QPoint(5, 5));
  ASSERT_TRUE(WaitUntil([&] { return v->panel()->curve()->image() != with_cursor; }));
  ASSERT_TRUE(ShowsTheDisplay(v, curve));

  // A larger runner window: the curve window lays its plots out anew.
  QSize old_size = v->panel()->curve()->image().size();
  v->resize(820, 640);
  ASSERT_TRUE(ShowsTheDisplay(v, curve));
  EXPECT_NE(v->panel()->curve()->image().size(), old_size);
  EXPECT_GT(PlotPixels(v->panel()->curve()->image()), 0);

  // STDOUT chosen in the selector takes the curve's place, and back.
  QComboBox* selector = v->panel()->selector();
  ASSERT_EQ(selector->count(), 3);
  EXPECT_EQ(selector->itemText(2), "IVT1");
  emit selector->activated(1);
  ASSERT_TRUE(WaitUntil([&] { return v->panel()->stdout_list()->isVisible() && !v->panel()->curve(); }));
  emit selector->activated(2);
  ASSERT_TRUE(WaitUntil([&] { return !v->panel()->stdout_list()->isVisible() && v->panel()->curve(); }));
  ASSERT_TRUE(ShowsTheDisplay(v, curve));
  EXPECT_GT(PlotPixels(v->panel()->curve()->image()), 0);

  // The script's print command, answered with a PDF file.
  fs::path pdf = dir_ / "curve.pdf";
  v->panel()->button(1)->click();
  auto* dialog = WaitForShown<QPrintDialog>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "Print Curve");
  dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
  dialog->printer()->setOutputFileName(QString::fromStdString(pdf.string()));
  dialog->done(QDialog::Accepted);
  ASSERT_TRUE(Reached(v, "printed"));
  ASSERT_TRUE(WaitUntil([&] { return Contents(pdf).find("%%EOF") != std::string::npos; }));
  std::string document = Contents(pdf);
  EXPECT_EQ(document.substr(0, 5), "%PDF-");
  EXPECT_NE(document.find("/Type /Page"), std::string::npos);
  EXPECT_GT(document.size(), 2000u);

  v->panel()->button(1)->click();
  EXPECT_TRUE(Gone(o));
}

}  // namespace
}  // namespace tvx::test
