// A runner with a heap, a scratch directory for script files, and helpers to
// compile them and read back what the compiler produced.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/script/compiler/compile.h"
#include "host/script/compiler/disassembler.h"
#include "host/script/values/symlist.h"
#include "tests/support/runner_fixture.h"

namespace tvx::test {

class CompilerFixture : public RunnerFixture {
 protected:
  void SetUp() override {
    boxes_.clear();
    RunnerFixture::SetUp();
    char pattern[] = "/tmp/tvx_compiler_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = std::string(pattern) + "/";
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    RunnerFixture::TearDown();
  }

  // Writes a file into the scratch directory; returns its path.
  std::string Write(const std::string& name, const std::string& text) {
    std::string path = dir_ + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Compiles text as the script TEST.EXP; the result of ScriptCompile.
  int Compile(const std::string& text) {
    std::string path = Write("TEST.EXP", text);
    std::snprintf(runner_.script_path, sizeof runner_.script_path, "%s", path.c_str());
    return ScriptCompile(0);
  }

  // The one message box shown, as caption, line feed, text; "" when none.
  std::string Box() const {
    if (boxes_.size() > 1) ADD_FAILURE() << "more than one box";
    return boxes_.empty() ? std::string() : boxes_.back();
  }
  // Only the message: the box text after the echoed source line.
  std::string Message() const {
    std::string box = Box();
    size_t nl = box.find('\n');
    nl = box.find('\n', nl == std::string::npos ? 0 : nl + 1);
    return nl == std::string::npos ? box : box.substr(nl + 1);
  }

  Evalue* Global(const char* name) const { return SymListFind(runner_.globals, name); }

  // Disassembly of a compiled function found in list (globals by default).
  std::string Listing(const char* name, const SymList* list = nullptr) const {
    const Evalue* v = SymListFind(list ? list : runner_.globals, name);
    if (!v || v->type != EV_BYTECODE) return std::string("<no bytecode ") + name + ">";
    return DisassembleText(*static_cast<const CodeBlock*>(TvxPtr(v->p.u)), runner_.globals);
  }

  std::string dir_;
};

}  // namespace tvx::test
