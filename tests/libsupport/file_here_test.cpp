/*
 * Tests IsFileHere, which resolves a name against a directory, or the current directory when none
 * is given, and returns 1 only if it names an existing regular file. It writes the full path to
 * its buffer and points its last argument at the file name inside that path. Each test builds a
 * temporary directory holding Sub/Data.TXT and removes it afterwards.
 */
#include "tarvix/file_here.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class FileHere : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps test runs that happen at the same time apart.
    dir_ = fs::temp_directory_path() / ("tvx_file_here_" + std::to_string(getpid()));
    fs::create_directories(dir_ / "Sub");
    std::ofstream(dir_ / "Sub" / "Data.TXT") << "x";
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(FileHere, ResolvesAgainstTheDirectory) {
  const struct {
    const char* name;
    const char* directory;  // relative to dir_, or null for dir_ itself as current directory
    int found;
    const char* path;       // expected path below dir_
  } rows[] = {
      {"Data.TXT", "Sub", 1, "Sub/Data.TXT"},
      {"data.txt", "Sub", 1, "Sub/Data.TXT"},   // case-insensitive when no exact match
      {"sub\\DATA.txt", "", 1, "Sub/Data.TXT"},
      {"Sub/Data.TXT", nullptr, 1, "Sub/Data.TXT"},
      {"Missing.TXT", "Sub", 0, "Sub/Missing.TXT"},
      {"Sub", "", 0, "Sub"},                    // a directory is not a file
  };
  fs::path cwd = fs::current_path();
  // Rows with a null directory resolve against the current directory, so it is set to dir_ here
  // and restored after the loop.
  fs::current_path(dir_);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // A row's "" passes an empty string and its null passes nullptr, and the rows expect both to
    // resolve against dir_.
    std::string directory = row.directory && *row.directory ? (dir_ / row.directory).string() : "";
    char full[TVX_MAX_PATH];
    char* part = nullptr;
    // Even when the file is missing, full holds the path it would have and part points at its
    // name, as the Missing.TXT row shows.
    EXPECT_EQ(IsFileHere(row.name, row.directory ? directory.c_str() : nullptr, full, &part), row.found);
    EXPECT_EQ(std::string(full), (dir_ / row.path).string());
    EXPECT_STREQ(part, fs::path(row.path).filename().c_str());
    EXPECT_EQ(fs::current_path(), dir_) << "the current directory stays";
  }
  fs::current_path(cwd);
}

TEST_F(FileHere, AbsoluteNamesStandAlone) {
  char full[TVX_MAX_PATH];
  std::string name = (dir_ / "Sub" / "Data.TXT").string();
  // An absolute name is used as it is, and "/elsewhere" is ignored.
  EXPECT_EQ(IsFileHere(name.c_str(), "/elsewhere", full, nullptr), 1);
  EXPECT_EQ(std::string(full), name);
}

TEST_F(FileHere, APathTooLongIsNotStored) {
  char full[TVX_MAX_PATH];
  std::string name(300, 'x');
  // For this 300-character name the call returns 0 and leaves full empty, not holding a partial
  // path.
  EXPECT_EQ(IsFileHere(name.c_str(), dir_.c_str(), full, nullptr), 0);
  EXPECT_STREQ(full, "");
}

}  // namespace
