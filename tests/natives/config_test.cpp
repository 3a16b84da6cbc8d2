#include <filesystem>
#include <fstream>

#include "platform/profile.h"
#include "tests/natives/native_cases.h"

namespace tvx::test {
namespace {

namespace fs = std::filesystem;

class ConfigNatives : public NativeCaseTest {
 protected:
  void SetUp() override {
    NativeCaseTest::SetUp();
    dir_ = fs::temp_directory_path() / ("tvx_config_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    file_ = (dir_ / "LAB.INI").string();
    std::ofstream(file_) << "[Cell]\nArea=1.5\nEmpty=\nLong=" << std::string(80, 'x') << "\n";
  }
  void TearDown() override {
    fs::remove_all(dir_);
    NativeCaseTest::TearDown();
  }
  fs::path dir_;
  std::string file_;
};

TEST_F(ConfigNatives, ReadWriteAndDelete) {
  const char* f = file_.c_str();
  RunCases({
      {"ExpConfig", {S(f), S("Cell"), S("Area")}, S("1.5")},
      {"ExpConfig", {S(f), S("cell"), S("AREA")}, S("1.5")},
      {"ExpConfig", {S(f), S("Cell"), S("Missing")}, Nil()},
      {"ExpConfig", {S(f), S("Cell"), S("Empty")}, Nil()},
      {"ExpConfig", {S(f), S("Cell"), S("Long")}, S(std::string(63, 'x').c_str())},
      {"ExpSetConfig", {S(f), S("Cell"), S("Electrode"), S("Pt disk")}, Bo(true)},
      {"ExpConfig", {S(f), S("Cell"), S("Electrode")}, S("Pt disk")},
      {"ExpSetConfig", {S(f), S("Cell"), S("Electrode"), Nil()}, Bo(true)},
      {"ExpConfig", {S(f), S("Cell"), S("Electrode")}, Nil()},
      {"ExpConfig", {S(f), S("Cell"), S("Area")}, S("1.5")},
      {"ExpSetConfig", {S((dir_ / "no" / "such" / "dir.ini").c_str()), S("A"), S("B"), S("C")}, Bo(false)},
      {"ExpConfig", {S(f), S("Cell")}, {}, "Incorrect argument count"},
      {"ExpConfig", {I(1), S("Cell"), S("Area")}, {}, "File- invalid type"},
      {"ExpConfig", {S(f), Nil(), S("Area")}, {}, "Section- invalid type"},
      {"ExpConfig", {S(f), S("Cell"), I(1)}, {}, "Key- invalid type"},
      {"ExpSetConfig", {S(f), S("Cell"), S("Area")}, {}, "Incorrect argument count"},
      {"ExpSetConfig", {S(f), S("Cell"), S("Area"), I(2)}, {}, "Text- invalid type"},
      {"ExpSetConfig", {S(f), S("Cell"), Nil(), S("x")}, {}, "Key- invalid type"},
  });
}

}  // namespace
}  // namespace tvx::test
