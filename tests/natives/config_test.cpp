/*
 * Tests ExpConfig and ExpSetConfig, which read and write keys of a settings file. The fixture
 * writes LAB.INI with a [Cell] section into a temporary directory for this process. The first test
 * covers lookups, writes, deletes and argument errors. The second covers files that are not
 * settings files, a FIFO, devices and an oversized file, which must be refused with a warning
 * naming the file, and leaves the check that no call blocks to Deadline.
 */
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/atomic_file.h"
#include "platform/profile.h"
#include "tests/natives/native_cases.h"
#include "tests/support/deadline.h"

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
    // Long holds 80 characters, so reading it shows the cut to 63.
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

// Files that are no settings files are neither read nor replaced: the
// script is warned, naming the file, and goes on as if the key were absent
// or the write had failed. None of them may block the run.
TEST_F(ConfigNatives, FilesThatAreNoSettingsFiles) {
  const std::string fifo = (dir_ / "FIFO.INI").string(), huge = (dir_ / "HUGE.INI").string();
  // A FIFO with no writer would block a reader that opened it, which is why a blocking check would
  // hang here.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The file is larger than plat::kMaxSettingsFileSize by the length of its header, while its
  // first lines still form a valid section.
  std::ofstream(huge) << "[Cell]\nArea=1.5\n" << std::string(plat::kMaxSettingsFileSize, ';');
  auto read = [](const std::string& f, const char* why) { return "Cannot read " + f + ": " + why + "."; };
  auto write = [](const std::string& f, const char* why) { return "Cannot write " + f + ": " + why + "."; };
  const std::string texts[] = {
      read(fifo, "not a regular file"),        write(fifo, "not a regular file"),
      read("/dev/zero", "not a regular file"), read("/dev/null", "not a regular file"),
      write("/dev/null", "not a regular file"), read(huge, "larger than 4 MiB"),
      write(huge, "larger than 4 MiB"),
  };
  Deadline deadline("Config and SetConfig of a FIFO and devices");
  // Reading /dev/null is checked first: SetConfig must not get near it if
  // the check failed.
  ASSERT_EQ(plat::ProfileProblem("/dev/null"), "not a regular file");
  // Each row expects nil or false with no error, plus the warning text in its last field.
  RunCases({
      {"ExpConfig", {S(fifo.c_str()), S("Cell"), S("Area")}, Nil(), nullptr, texts[0].c_str()},
      {"ExpSetConfig", {S(fifo.c_str()), S("Cell"), S("Area"), S("2")}, Bo(false), nullptr, texts[1].c_str()},
      {"ExpConfig", {S("/dev/zero"), S("Cell"), S("Area")}, Nil(), nullptr, texts[2].c_str()},
      {"ExpConfig", {S("/dev/null"), S("Cell"), S("Area")}, Nil(), nullptr, texts[3].c_str()},
      {"ExpSetConfig", {S("/dev/null"), S("Cell"), S("Area"), S("2")}, Bo(false), nullptr, texts[4].c_str()},
      {"ExpConfig", {S(huge.c_str()), S("Cell"), S("Area")}, Nil(), nullptr, texts[5].c_str()},
      {"ExpSetConfig", {S(huge.c_str()), S("Cell"), S("Area"), Nil()}, Bo(false), nullptr, texts[6].c_str()},
  });
  // The checks below show that nothing was replaced: /dev/null is still a device, the FIFO is
  // still a FIFO, and the large file keeps its size.
  struct stat st {};
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode)) << "/dev/null is still a device";
  ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(fs::file_size(huge), std::string("[Cell]\nArea=1.5\n").size() + plat::kMaxSettingsFileSize);
}

}  // namespace
}  // namespace tvx::test
