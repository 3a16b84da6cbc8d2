#include "gui/display_list_painter.h"

#include "host/pictures/picture.h"

#include <gtest/gtest.h>

#include <climits>

#include "tests/gui/gui_fixture.h"
#include "tests/pictures/sample_picture.h"

namespace tvx::test {
namespace {

using gui::DisplayListPainter;
using gui::RenderDisplayList;

PixelAt PixelsOf(const QImage& image) {
  return [&image](int x, int y) -> plat::Color {
    if (!image.rect().contains(x, y)) return 0xFFFFFFFF;
    QRgb p = image.pixel(x, y);
    return plat::Rgb(qRed(p), qGreen(p), qBlue(p));
  };
}

QImage WhiteImage(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// Replays ops onto image with a painter of its own, as a later paint does.
QRect ReplayOnto(QImage& image, pictures::ReplayState& state, std::span<const plat::DrawOp> ops) {
  QPainter painter(&image);
  return DisplayListPainter(painter, state).Replay(ops);
}

class DisplayListPainterTest : public ::testing::Test {
 protected:
  void SetUp() override { TestApplication(); }
};

TEST_F(DisplayListPainterTest, ShowsTheListAsThePictureFilesDo) {
  QImage image = RenderDisplayList(SamplePicture());
  ASSERT_EQ(image.size(), QSize(kSampleWidth, kSampleHeight));
  ExpectSamplePixels(PixelsOf(image));
}

// Straight-edged shapes leave nothing to the engines: the window and the
// PNG file must agree on every pixel. Text (smoothed by two font engines)
// and ellipses (whose curves each engine steps its own way) are checked by
// the sample's pixels instead.
TEST_F(DisplayListPainterTest, ShapesMatchThePngFilePixelForPixel) {
  plat::DisplayList shapes = SamplePicture();
  std::erase_if(shapes.ops, [](const plat::DrawOp& op) {
    return std::holds_alternative<plat::draw::Text>(op) || std::holds_alternative<plat::draw::Ellipse>(op);
  });
  // Pens the sample does not use, over what it drew. Styled lines turn no
  // corner here: where the pattern stands past a corner is each engine's
  // own (and the plots' dotted lines are straight).
  plat::RecordingDC dc(shapes.width, shapes.height);
  const plat::Pen pens[] = {{plat::PenStyle::kSolid, 3, plat::Rgb(200, 0, 0)},
                            {plat::PenStyle::kSolid, 2, plat::Rgb(0, 0, 200)},
                            {plat::PenStyle::kDash, 1, 0},
                            {plat::PenStyle::kDashDot, 1, 0},
                            {plat::PenStyle::kDot, 4, 0},
                            {plat::PenStyle::kNull, 1, 0}};
  dc.SetBkMode(plat::BkMode::kTransparent);
  for (int i = 0; i < 6; ++i) {
    dc.SelectPen(pens[i]);
    bool styled = !pictures::DashPattern(pens[i]).empty();
    const plat::Point corner[] = {{10, 110 - 8 * i}, {150, 110 - 8 * i}, {150, 104 - 8 * i}};
    dc.Polyline(std::span(corner).first(styled ? 2 : 3));
    if (styled) continue;
    dc.SelectBrush(i % 2 ? std::optional(plat::Rgb(126, 126, 200)) : std::nullopt);
    dc.Rectangle(RECT{160 + 6 * (i % 3), 50 + 20 * (i / 3), 170 + 6 * (i % 3), 64 + 20 * (i / 3)});
  }
  dc.SetPixel(5, 5, plat::Rgb(200, 0, 0));
  plat::DisplayList more = dc.Take();
  shapes.ops.insert(shapes.ops.end(), more.ops.begin(), more.ops.end());
  std::string png, error;
  ASSERT_TRUE(pictures::RenderPicture(shapes, pictures::PictureFormat::kPng, &png, &error)) << error;
  QImage file = QImage::fromData(reinterpret_cast<const uchar*>(png.data()), int(png.size()), "PNG");
  ASSERT_FALSE(file.isNull());
  file = file.convertToFormat(QImage::Format_RGB32);
  QImage window = RenderDisplayList(shapes);
  ASSERT_EQ(window.size(), file.size());
  int differ = 0;
  for (int y = 0; y < window.height(); ++y)
    for (int x = 0; x < window.width(); ++x)
      if (window.pixel(x, y) != file.pixel(x, y) && ++differ <= 10)
        ADD_FAILURE() << "at " << x << "," << y << ": window " << std::hex << window.pixel(x, y) << ", file "
                      << file.pixel(x, y);
  EXPECT_EQ(differ, 0);
}

// Split anywhere, and replayed by a new painter each time, the list must
// give the image it gives whole: the state is carried, not the painter's.
TEST_F(DisplayListPainterTest, ReplayInPiecesGivesTheWholeImage) {
  const plat::DisplayList list = SamplePicture();
  const QImage whole = RenderDisplayList(list);
  std::span<const plat::DrawOp> ops = list.ops;
  for (size_t split = 0; split <= ops.size(); ++split) {
    SCOPED_TRACE("split before operation " + std::to_string(split));
    QImage image = WhiteImage(list.width, list.height);
    pictures::ReplayState state;
    ReplayOnto(image, state, ops.first(split));
    ReplayOnto(image, state, ops.subspan(split));
    ASSERT_EQ(image, whole);
  }
  QImage image = WhiteImage(list.width, list.height);
  pictures::ReplayState state;
  for (size_t i = 0; i < ops.size(); ++i) ReplayOnto(image, state, ops.subspan(i, 1));
  EXPECT_EQ(image, whole) << "one operation at a time";
}

// What a view repaints after a continuation: every pixel the operation
// changed must lie inside the area the replay reports.
TEST_F(DisplayListPainterTest, ReportedAreaHoldsEveryChangedPixel) {
  const plat::DisplayList list = SamplePicture();
  std::span<const plat::DrawOp> ops = list.ops;
  QImage image = WhiteImage(list.width, list.height);
  pictures::ReplayState state;
  int drawing_ops = 0;
  for (size_t i = 0; i < ops.size(); ++i) {
    SCOPED_TRACE("operation " + std::to_string(i));
    QImage before = image;
    QRect area = ReplayOnto(image, state, ops.subspan(i, 1));
    bool changed = false;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != before.pixel(x, y)) {
          changed = true;
          ASSERT_TRUE(area.contains(x, y)) << x << "," << y << " changed outside " << area.x() << ","
                                           << area.y() << " " << area.width() << "x" << area.height();
        }
    if (changed) ++drawing_ops;
  }
  EXPECT_GT(drawing_ops, 10);  // the check above ran on real drawing
}

TEST_F(DisplayListPainterTest, OddOperationsDrawWithoutHarm) {
  EXPECT_FALSE(RenderDisplayList(OddPicture()).isNull());
}

TEST_F(DisplayListPainterTest, SizesThePicturesRefuseGiveNoImage) {
  struct Case {
    int width, height;
    bool drawn;
  };
  const Case cases[] = {{0, 10, false}, {10, -1, false}, {1, 1, true},
                        {pictures::kMaxSurfaceSide + 1, 1, false}, {pictures::kMaxSurfaceSide, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    EXPECT_EQ(!RenderDisplayList(plat::DisplayList{c.width, c.height, 96, {}}).isNull(), c.drawn);
  }
}

}  // namespace
}  // namespace tvx::test
