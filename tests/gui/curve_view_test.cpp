#include "gui/curve_view.h"

#include <gtest/gtest.h>

#include <QPaintEvent>
#include <atomic>
#include <thread>

#include "gui/display_list_painter.h"
#include "tests/gui/gui_fixture.h"
#include "tests/pictures/sample_picture.h"

namespace tvx::test {
namespace {

using gui::CurveView;
using gui::RenderDisplayList;

// Operations [from, to) of a list, as a continuation hands them over.
plat::DisplayList Piece(const plat::DisplayList& list, size_t from, size_t to) {
  return plat::DisplayList{list.width, list.height, list.dpi,
                           std::vector<plat::DrawOp>(list.ops.begin() + from, list.ops.begin() + to)};
}

plat::DisplayList Square(int width, int height, RECT at, plat::Color color) {
  plat::RecordingDC dc(width, height);
  dc.FillRect(at, color);
  return dc.Take();
}

// Runs the calls the feed queued to this (the GUI) thread.
void Deliver() { QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall); }

class CurveViewTest : public ::testing::Test {
 protected:
  struct App {
    App() { TestApplication(); }
  } app_;  // before any widget
  CurveView view_;
};

// A producer on another thread hands over the start of the list and then
// the rest in small pieces, while the GUI thread takes what waits.
TEST_F(CurveViewTest, PiecesFromAnotherThreadGiveTheWholeImage) {
  const plat::DisplayList list = SamplePicture();
  const QImage whole = RenderDisplayList(list);
  for (size_t start : {size_t(0), size_t(1), size_t(17), list.ops.size()}) {
    SCOPED_TRACE("first list of " + std::to_string(start) + " operations");
    std::shared_ptr<CurveView::Feed> feed = view_.feed();
    std::atomic<bool> done = false;
    std::thread producer([&] {
      feed->Show(Piece(list, 0, start));
      for (size_t at = start; at < list.ops.size(); at += 3)
        feed->Append(Piece(list, at, std::min(at + 3, list.ops.size())));
      done = true;
    });
    while (!done) Deliver();
    producer.join();
    Deliver();
    ASSERT_EQ(view_.image(), whole);
  }
}

TEST_F(CurveViewTest, ANewListReplacesAllThatWasShown) {
  view_.Show(SamplePicture());
  Deliver();
  const plat::DisplayList small = Square(50, 40, RECT{10, 10, 20, 20}, kPlotColors[0]);
  view_.Show(small);
  Deliver();
  EXPECT_EQ(view_.image(), RenderDisplayList(small));
}

// Handed over faster than the GUI takes them, lists wait as one: a new list
// drops what waited before it, and continuations join what they continue.
TEST_F(CurveViewTest, WaitingHandOversTakeEffectTogether) {
  const plat::DisplayList list = SamplePicture();
  view_.Show(Square(50, 40, RECT{0, 0, 50, 40}, kBlack));
  view_.Append(Square(50, 40, RECT{0, 0, 5, 5}, kPlotColors[2]));
  view_.Show(Piece(list, 0, 10));
  view_.Append(Piece(list, 10, 20));
  view_.Append(Piece(list, 20, list.ops.size()));
  Deliver();
  EXPECT_EQ(view_.image(), RenderDisplayList(list));
  view_.Append(Square(kSampleWidth, kSampleHeight, RECT{0, 0, 5, 5}, kPlotColors[2]));
  view_.Append(Square(kSampleWidth, kSampleHeight, RECT{5, 5, 10, 10}, kPlotColors[0]));
  Deliver();
  EXPECT_EQ(view_.image().pixel(2, 2), qRgb(200, 0, 0));
  EXPECT_EQ(view_.image().pixel(7, 7), qRgb(0, 0, 200));
  EXPECT_EQ(view_.image().pixel(12, 12), qRgb(255, 255, 255));
}

TEST_F(CurveViewTest, AContinuationWithNothingShownIsTheList) {
  const plat::DisplayList list = SamplePicture();
  view_.Append(list);
  Deliver();
  EXPECT_EQ(view_.image(), RenderDisplayList(list));
}

TEST_F(CurveViewTest, AListOfNoSizeShowsNothingAndTakesNoContinuation) {
  view_.Show(plat::DisplayList{0, 0, 96, {}});
  view_.Append(SamplePicture());
  Deliver();
  EXPECT_TRUE(view_.image().isNull());
}

TEST_F(CurveViewTest, AFeedOutlivesItsView) {
  auto view = std::make_unique<CurveView>();
  std::shared_ptr<CurveView::Feed> feed = view->feed();
  feed->Show(SamplePicture());  // queued, never taken
  view.reset();
  Deliver();
  feed->Show(SamplePicture());
  feed->Append(SamplePicture());
  Deliver();
}

// Records the areas a widget is asked to paint.
class PaintRecorder : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted |= static_cast<QPaintEvent*>(event)->region();
    return false;
  }
  QRegion painted;
};

// On screen: the widget shows its image, and a continuation repaints only
// the area it changed.
TEST_F(CurveViewTest, AContinuationRepaintsOnlyWhatItChanged) {
  const plat::DisplayList list = SamplePicture();
  view_.resize(kSampleWidth, kSampleHeight);
  view_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
  view_.Show(list);
  Deliver();
  QCoreApplication::processEvents();
  EXPECT_EQ(view_.grab().toImage().convertToFormat(QImage::Format_RGB32), RenderDisplayList(list));

  PaintRecorder recorder;
  view_.installEventFilter(&recorder);
  view_.Append(Square(kSampleWidth, kSampleHeight, RECT{60, 20, 70, 30}, kPlotColors[2]));
  Deliver();
  QCoreApplication::processEvents();
  ASSERT_FALSE(recorder.painted.isEmpty());
  EXPECT_TRUE(QRect(58, 18, 14, 14).contains(recorder.painted.boundingRect())) << recorder.painted.boundingRect().x()
      << "," << recorder.painted.boundingRect().y() << " " << recorder.painted.boundingRect().width() << "x"
      << recorder.painted.boundingRect().height();
  EXPECT_EQ(view_.image().pixel(65, 25), qRgb(200, 0, 0));
}

}  // namespace
}  // namespace tvx::test
