// A runner with the classes of the system script library that data files
// need (OUTPUT, TABLE, DATACOL and the column specifiers), a data
// directory of its own, and message boxes answered from a list.
#pragma once
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/data/output.h"
#include "host/config/settings.h"
#include "tarvix/output.h"
#include "tests/data/table_fixture.h"

extern "C" {
void ExpOutputNew(Evalue*, int, Evalue*);
void ExpOutputOpen(Evalue*, int, Evalue*);
void ExpOutputAppend(Evalue*, int, Evalue*);
void ExpOutputClose(Evalue*, int, Evalue*);
void ExpOutputSetCommit(Evalue*, int, Evalue*);
void ExpOutputFileName(Evalue*, int, Evalue*);
void ExpPrint(Evalue*, int, Evalue*);
void ExpPrintl(Evalue*, int, Evalue*);
void ExpDataColPrintl(Evalue*, int, Evalue*);
void ExpTableNew(Evalue*, int, Evalue*);
void ExpTableAddRow(Evalue*, int, Evalue*);
void ExpTableDataCol(Evalue*, int, Evalue*);
void ExpDataColNew(Evalue*, int, Evalue*);
}

namespace tvx::test {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", unsigned(value));
  return text;
}

inline void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

class OutputFixture : public TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    DefineClass("OUTPUT", {});
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("tarvix-output-" + std::to_string(getpid())) /
           (std::string(info->test_suite_name()) + "." + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::memcpy(saved_data_dir_, GszDataDir, sizeof saved_data_dir_);
    SetDirectory(GszDataDir, (dir_ / "data").c_str());
    plat::SetMessageBoxHandler([this](const plat::MessageBoxRequest& r) {
      boxes_.push_back(r.caption + "\n" + r.text);
      if (answers_.empty()) return plat::DefaultAnswer(r.style);
      int answer = answers_.front();
      answers_.pop_front();
      return answer;
    });
  }
  void TearDown() override {
    TableFixture::TearDown();  // the heap goes, and with it every OUTPUT object
    std::memcpy(GszDataDir, saved_data_dir_, sizeof saved_data_dir_);
    fs::remove_all(dir_);
  }

  fs::path DataDir() const { return dir_ / "data"; }

  // An OUTPUT object for the file name, held until the test ends.
  Evalue NewOutput(const char* file_name, const char* tag = "OUTPUT") {
    Evalue cls{};
    ClassSet(&cls, FindClassByName("OUTPUT"));
    NativeResult r = Call(ExpOutputNew, {cls, Str(tag), Str(file_name), Str("Output File")});
    EXPECT_FALSE(r.error) << LastMessage();
    return Hold(r.value);
  }
  // A new output opened with Force, ready to be written.
  Evalue OpenOutput(const char* file_name) {
    Evalue out = NewOutput(file_name);
    NativeResult r = Call(ExpOutputOpen, {out, Bool(true)});
    EXPECT_FALSE(r.error) << LastMessage();
    EXPECT_EQ(r.value.type, EV_BOOL);
    EXPECT_TRUE(r.value.p.u) << LastMessage();
    return out;
  }
  // Closes the current output and returns what its file holds.
  std::string CloseAndRead(const Evalue& out, const char* file_name) {
    NativeResult r = Call(ExpOutputClose, {out});
    EXPECT_FALSE(r.error) << LastMessage();
    return ReadFile(DataDir() / file_name);
  }
  // Runs f (which writes with the Out calls) and commits, as a print native does.
  NativeResult Print(std::function<void()> f) {
    return Run([f] {
      f();
      OutCommit();
    });
  }

  fs::path dir_;
  char saved_data_dir_[TVX_MAX_PATH];
  std::deque<int> answers_;
};

}  // namespace tvx::test
