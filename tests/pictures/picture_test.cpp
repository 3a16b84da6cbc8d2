/*
 * Checks that a display list saved as PNG or SVG holds the recorded drawing, that the file name's
 * extension picks the format, and that every refusal gives its reason and leaves files as they
 * were. Each fixture test works in its own temporary folder, which is emptied before the test and
 * removed after it. PNGs are read back through cairo and compared pixel by pixel with the shared
 * sample's expectations. SVGs are parsed by a Python script, whose one-fact-per-line output is
 * searched. A global environment releases the font caches of cairo and fontconfig once every test
 * has run.
 */
#include "host/pictures/picture.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "host/pictures/replay_state.h"
#include "platform/atomic_file.h"
#include "tests/pictures/sample_picture.h"
#include "tests/support/process.h"

namespace tvx::test {
namespace {

namespace fs = std::filesystem;
using pictures::PictureFormat;
using pictures::SavePicture;

// cairo keeps the fonts it has looked up (through fontconfig) until the
// process ends; handing them back at the end keeps leak checkers to leaks.
class ReleaseCairoCaches : public ::testing::Environment {
 public:
  void TearDown() override {
    cairo_debug_reset_static_data();
    FcFini();
  }
};
// gtest takes ownership of the environment and calls its TearDown after the last test; the pointer
// is kept only so that registration runs during static initialisation.
const auto* const kReleaseCairoCaches = ::testing::AddGlobalTestEnvironment(new ReleaseCairoCaches);

class Pictures : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test's name keep concurrent runs and separate tests out of each
    // other's folders, e.g. "tarvix-pictures-1234-PngShowsTheListPixelForPixel".
    dir_ = fs::temp_directory_path() / ("tarvix-pictures-" + std::to_string(getpid()) + "-" + info->name());
    // A folder left by an earlier run with the same process id would otherwise leak stale files
    // into this test.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
};

struct SurfaceFree {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;

// Pixels of an RGB24 or ARGB32 surface (opaque here) as 0x00BBGGRR.
PixelAt PixelsOf(cairo_surface_t* s) {
  // Pending drawing must reach the pixel buffer before its bytes are read directly.
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  return [=](int x, int y) -> plat::Color {
    // Off-surface reads give 0xFFFFFFFF, which matches no 0x00BBGGRR colour and counts as no ink,
    // so a search window may run past the edges.
    if (x < 0 || y < 0 || x >= w || y >= h) return 0xFFFFFFFF;
    // cairo stores each pixel as one native-endian 32-bit word with red in bits 16-23. Rows are
    // `stride` bytes apart, which can be more than w * 4.
    uint32_t argb = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
    return plat::Rgb(int(argb >> 16) & 0xFF, int(argb >> 8) & 0xFF, int(argb) & 0xFF);
  };
}

TEST_F(Pictures, PngShowsTheListPixelForPixel) {
  fs::path file = dir_ / "plot.png";
  std::string error;
  ASSERT_TRUE(SavePicture(SamplePicture(), file, &error)) << error;
  // On failure cairo hands back an error surface rather than null, so the status check below is
  // what catches a bad file.
  Surface png(cairo_image_surface_create_from_png(file.c_str()));
  ASSERT_EQ(cairo_surface_status(png.get()), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png.get()), kSampleWidth);
  EXPECT_EQ(cairo_image_surface_get_height(png.get()), kSampleHeight);
  ExpectSamplePixels(PixelsOf(png.get()));
}

// The SVG read by Python's XML parser: what it must hold, one line each.
TEST_F(Pictures, SvgIsWellFormedWithTheDrawing) {
  fs::path file = dir_ / "plot.svg";
  std::string error;
  ASSERT_TRUE(SavePicture(SamplePicture(), file, &error)) << error;
  static const char kPython[] = "/usr/bin/python3";
  // The test fails here, rather than at the process call, when the interpreter is not installed.
  ASSERT_EQ(access(kPython, X_OK), 0) << "the SVG reader needs Python 3 (package python3)";
  ProcessResult read =
      RunProcess({kPython, std::string(TVX_TEST_DATA_DIR) + "/pictures/read_svg.py", file.string()});
  ASSERT_FALSE(read.timed_out);
  ASSERT_EQ(read.status, 0) << read.err;
  const std::string expected[] = {
      "root svg",
      "size 200px 120px",
      "fill #0000c8",  // the four plot colours
      "fill #7e7ec8",
      "fill #c80000",
      "fill #000000",
      "fill #ffff00",    // the readout's background
      "stroke #000000",  // frame, lines, dots
      "stroke #00c800",  // the gaps of the opaque dotted line
      "dashes 3,3",
      "clip",
  };
  // The trailing newline stops an expected line from matching only the start of a longer output
  // line.
  for (const std::string& line : expected)
    EXPECT_NE(read.out.find(line + "\n"), std::string::npos) << line << " in\n" << read.out;
  // Every drawn character is a glyph: Left Right Mid Low Up x.
  size_t at = read.out.find("glyphs ");
  ASSERT_NE(at, std::string::npos) << read.out;
  int glyphs = 0;
  EXPECT_EQ(std::sscanf(read.out.c_str() + at, "glyphs %d", &glyphs), 1);
  // 18 glyphs: Left 4, Right 5, Mid 3, Low 3, Up 2, and the readout's x 1.
  EXPECT_EQ(glyphs, 4 + 5 + 3 + 3 + 2 + 1);
}

TEST_F(Pictures, FormatComesFromTheExtensionInAnyCase) {
  struct Case {
    const char* name;
    const char* starts_with;
  };
  // Extensions differ only in letter case between pairs. The first bytes of each file show which
  // format was written.
  const Case cases[] = {
      {"a.png", "\x89PNG"}, {"b.PNG", "\x89PNG"}, {"c.svg", "<?xml"}, {"d.Svg", "<?xml"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    ASSERT_TRUE(SavePicture(SamplePicture(), dir_ / c.name, &error)) << error;
    std::optional<std::string> bytes = plat::ReadWholeFile(dir_ / c.name);
    ASSERT_TRUE(bytes);
    // rfind with position 0 can only match at the very start, so the result is 0 exactly when the
    // file begins with the prefix.
    EXPECT_EQ(bytes->rfind(c.starts_with, 0), 0u);
  }
}

TEST_F(Pictures, RefusalsSayWhyAndLeaveTheOldFile) {
  // A folder carries a picture's name so that writing to that path must fail.
  fs::create_directories(dir_ / "folder.png");
  std::ofstream(dir_ / "old.png") << "old picture";
  // The first two fields are the sizes the messages quote as width x height.
  plat::DisplayList empty{0, 10, 96, {}};
  plat::DisplayList wide{pictures::kMaxSurfaceSide + 1, 10, 96, {}};
  struct Case {
    const char* what;
    fs::path path;
    plat::DisplayList list;
    std::string message;
  };
  const Case cases[] = {
      {"a folder that is not there", dir_ / "missing" / "p.png", SamplePicture(),
       "Cannot write the picture \"" + (dir_ / "missing" / "p.png").string() + "\": No such file or directory"},
      {"a folder in the way", dir_ / "folder.png", SamplePicture(),
       "Cannot write the picture \"" + (dir_ / "folder.png").string() +
           "\": a folder or device of that name is in the way"},
      {"another extension", dir_ / "p.bmp", SamplePicture(), "its name must end in .png or .svg"},
      {"no extension", dir_ / "png", SamplePicture(), "its name must end in .png or .svg"},
      {"no size", dir_ / "old.png", empty, "Cannot draw a picture of 0 x 10 pixels: each side must be 1 to 32767"},
      {"one past the largest side", dir_ / "old.png", wide, "Cannot draw a picture of 32768 x 10 pixels"},
      {"too many pixels in all", dir_ / "old.png", plat::DisplayList{8193, 8192, 96, {}},
       "and all of it at most 67108864 pixels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(SavePicture(c.list, c.path, &error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // A null error pointer must give the same refusal, without writing any message.
    EXPECT_FALSE(SavePicture(c.list, c.path, nullptr));
  }
  // The size refusals all aimed at old.png, so its unchanged content shows that nothing was
  // written before the checks failed.
  EXPECT_EQ(plat::ReadWholeFile(dir_ / "old.png"), "old picture");
  EXPECT_TRUE(fs::is_directory(dir_ / "folder.png"));
}

TEST(PictureSize, EachSideAndTheWholeAreLimited) {
  struct Case {
    int width, height;
    bool drawable;
  };
  const Case cases[] = {
      {1, 1, true},          {0, 10, false},        {10, -1, false},       {32767, 2048, true},
      {32768, 1, false},     {1, 32768, false},     {8192, 8192, true},    {8193, 8192, false},
      {INT_MAX, INT_MAX, false}, {INT_MIN, INT_MIN, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    std::string why;
    // The reason is filled exactly when the size is refused. INT_MAX x INT_MAX must be refused
    // even though its area overflows int.
    EXPECT_EQ(pictures::DrawableSize(c.width, c.height, &why), c.drawable);
    EXPECT_EQ(why.empty(), c.drawable) << why;
  }
}

// An SVG pixel is 1/96 inch; a list recorded finer keeps its size on paper.
TEST_F(Pictures, SvgKeepsTheListsSizeOnPaper) {
  struct Case {
    int dpi;
    const char* size;
  };
  // Sizes scale by 96 / dpi: at 192 dpi, 200 x 120 becomes 100 x 60. A dpi of 0 keeps the recorded
  // size, as 96 does.
  const Case cases[] = {{96, "width=\"200px\" height=\"120px\""},
                        {192, "width=\"100px\" height=\"60px\""},
                        {0, "width=\"200px\" height=\"120px\""}};
  for (const Case& c : cases) {
    SCOPED_TRACE("dpi " + std::to_string(c.dpi));
    plat::DisplayList list = SamplePicture();
    list.dpi = c.dpi;
    std::string svg, error;
    ASSERT_TRUE(pictures::RenderPicture(list, PictureFormat::kSvg, &svg, &error)) << error;
    EXPECT_NE(svg.find(c.size), std::string::npos) << svg.substr(0, 300);
  }
}

// Lists no plot would record still draw, in both formats.
TEST_F(Pictures, OddOperationsDrawWithoutHarm) {
  plat::DisplayList list = OddPicture();
  for (PictureFormat format : {PictureFormat::kPng, PictureFormat::kSvg}) {
    std::string bytes, error;
    // Success and a non-empty output are all that is checked; what the odd operations draw is not.
    EXPECT_TRUE(pictures::RenderPicture(list, format, &bytes, &error)) << error;
    EXPECT_FALSE(bytes.empty());
  }
}

}  // namespace
}  // namespace tvx::test
