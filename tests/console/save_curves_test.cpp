// `tarvix run --save-curves=DIR`: each curve window, as it closes, becomes
// a PNG and an SVG picture in DIR, named safely after the script and the
// curve's tag; a picture that cannot be written is told and the run goes on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/console/curve_pictures.h"
#include "tests/support/process.h"
#include "tests/testlib/grow_curve.h"

namespace tvx {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

uint32_t BigEndian(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (size_t k = 0; k < 4; ++k) v = (v << 8) | uint8_t(bytes[at + k]);
  return v;
}

TEST(CurvePictureStemTest, NamesStayPlainFilesInTheDirectory) {
  struct Case {
    const char* script;
    std::string tag;
    std::string stem;
  };
  const Case cases[] = {
      {"/home/me/scripts/GROW.EXP", "IVT1", "GROW-IVT1"},
      {"C:\\scripts\\CV.EXP", "CV", "CV-CV"},
      {"/s/GROW.EXP", "../../etc/passwd", "GROW-.._.._etc_passwd"},
      {"/s/GROW.EXP", "a\\b/c", "GROW-a_b_c"},
      {"/s/GROW.EXP", "line\nbreak\x7f", "GROW-line_break_"},
      {"/s/.EXP", "T", "_EXP-T"},
      {"/s/..x.EXP", "T", "__x-T"},
      {"/s/NOEXT", "", "NOEXT-"},
      {"/s/A.EXP", std::string(300, 'x'), "A-" + std::string(198, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script + (" / " + c.tag));
    std::string stem = CurvePictureStem(c.script, c.tag);
    EXPECT_EQ(stem, c.stem);
    EXPECT_EQ(fs::path("/d") / (stem + ".png"), fs::path("/d/" + stem + ".png"));
    EXPECT_EQ(fs::path(stem + ".png").parent_path(), fs::path());
  }
}

class SaveCurvesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tarvix-save-curves-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // GROW.EXP: a curve kept to the end; one with a tag that would climb out
  // of the directory, deleted on the way; another of that tag; a line.
  std::string Script() {
    std::string text = test::GrowCurveClass() + "function Main(args)\n" + test::MakeGrowCurve("IVT1") +
                       "  c.Grow(60, 200)\n"
                       "  d = GROWCURVE.New(\"../up\", 1)\n"
                       "  d.Grow(5, 0)\n"
                       "  d = NIL\n"
                       "  e = GROWCURVE.New(\"../up\", 1)\n"
                       "  e.Grow(3, 0)\n"
                       "  Print(\"grown\")\n";
    std::ofstream(dir_ / "GROW.EXP") << text;
    return (dir_ / "GROW.EXP").string();
  }

  test::ProcessResult Run(const fs::path& save_to) {
    return test::RunProcess(
        {std::string(TVX_BIN_DIR) + "/tarvix", "run", "--save-curves=" + save_to.string(), Script()}, "", 120,
        {"TARVIX_CONFIG_DIR=" + dir_.string()});
  }

  fs::path dir_;
};

TEST_F(SaveCurvesTest, EveryCurveIsSavedAsPngAndSvgWhenItsScriptEnds) {
  fs::path out = dir_ / "pictures";  // made by the run
  test::ProcessResult r = Run(out);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "grown\n");
  EXPECT_EQ(r.err, "");
  std::string png = Contents(out / "GROW-IVT1.png");
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_GT(BigEndian(png, 16), 100u);  // width
  EXPECT_GT(BigEndian(png, 20), 100u);  // height
  std::string svg = Contents(out / "GROW-IVT1.svg");
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("<path"), std::string::npos);
  // The tag that named a way up stays a file in the directory, and the
  // second curve of that name does not overwrite the first.
  for (const char* name : {"GROW-.._up.png", "GROW-.._up.svg", "GROW-.._up-2.png", "GROW-.._up-2.svg"})
    EXPECT_TRUE(fs::is_regular_file(out / name)) << name;
  EXPECT_FALSE(fs::exists(dir_ / "up.png"));
  size_t files = 0;
  for (const auto& e : fs::directory_iterator(out)) files += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 6u);
}

TEST_F(SaveCurvesTest, APictureThatCannotBeWrittenIsToldAndTheRunGoesOn) {
  std::ofstream(dir_ / "a-file") << "not a directory";
  fs::path out = dir_ / "a-file" / "pictures";
  test::ProcessResult r = Run(out);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "grown\n");
  for (const char* name :
       {"GROW-IVT1.png", "GROW-IVT1.svg", "GROW-.._up.png", "GROW-.._up.svg", "GROW-.._up-2.png", "GROW-.._up-2.svg"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(r.err.find("not saved: Cannot write the picture \"" + (out / name).string() + "\": "), std::string::npos)
        << r.err;
  }
}

}  // namespace
}  // namespace tvx
