// Each input is compiled as a runner's main script. A compilation either
// succeeds or fails after reporting the failure. The code it leaves behind
// must decode into whole instructions, branch onto instructions and name
// cells and globals that exist: the interpreter follows branches, IMMED and
// GLO/GSET operands without checking them.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/memory_file.h"
#include "host/config/settings.h"
#include "host/script/compiler/compile.h"
#include "host/script/interpreter/opcodes.h"
#include "host/script/values/heap.h"
#include "host/script/values/symlist.h"
#include "platform/message_box.h"
#include "tarvix/runner.h"

namespace {

using tvx::CodeBlock;
using tvx::Op;

int g_boxes = 0;

[[noreturn]] void Fail(const char* where, const char* what, uint32_t pc) {
  std::fprintf(stderr, "compiled code of %s: %s at %04X\n", where, what, unsigned(pc));
  std::abort();
}

uint32_t Operand(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int k = 0; k < bytes; ++k) v |= uint32_t(p[k]) << (8 * k);
  return v;
}

// Decodes the block the way the interpreter walks it.
void CheckCode(const char* name, const CodeBlock& block, const SymList* globals) {
  std::vector<bool> starts(size_t(block.length) + 1, false);
  std::vector<uint32_t> targets;
  for (uint32_t pc = 0; pc < block.length;) {
    uint8_t op = block.code[pc];
    int size = op < tvx::kOpcodeLimit ? tvx::kOps[op].operand : -1;
    if (size < 0) Fail(name, "invalid opcode", pc);
    if (pc + 1 + uint32_t(size) > block.length) Fail(name, "operand runs past the end", pc);
    starts[pc] = true;
    uint32_t v = Operand(&block.code[pc + 1], size);
    switch (Op(op)) {
      case Op::BR:
      case Op::BRF:
      case Op::BRT: targets.push_back(v); break;
      case Op::IMMED:
      case Op::SETFN:
        if (!v) Fail(name, "operand names no cell", pc);
        break;
      case Op::GLO:
      case Op::GSET:
        if (v >= SymListCount(globals)) Fail(name, "global out of range", pc);
        break;
      default: break;
    }
    pc += 1 + uint32_t(size);
  }
  // A branch to the very end leaves the block as falling off it would.
  starts[block.length] = true;
  for (uint32_t t : targets)
    if (t > block.length || !starts[t]) Fail(name, "branch into the middle of an instruction", t);
}

void CheckList(const SymList* list, const SymList* globals);

void CheckValue(const char* name, const Evalue* v, const SymList* globals) {
  if (v->type == EV_BYTECODE) {
    CheckCode(name, *static_cast<const CodeBlock*>(TvxPtr(v->p.u)), globals);
  } else if (const ClassRec* cls = EvalueClass(v)) {
    CheckList(cls->imethods, globals);
    CheckList(cls->cmethods, globals);
  }
}

void CheckList(const SymList* list, const SymList* globals) {
  if (!list) return;
  for (uint16_t k = 0; k < SymListCount(list); ++k) CheckValue(SymListName(list, k), SymListValue(list, k), globals);
}

// A directory with nothing in it: `library` declarations look for shared
// objects in the system directory, and a fuzzer must not load whatever the
// build directory holds.
std::string EmptyDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tvx-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::abort();
  }
  return pattern;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const std::string empty = EmptyDirectory();
  std::atexit([] { rmdir(empty.c_str()); });
  tvx::SettingsDefaults();
  tvx::SetDirectory(GszSystemDir, empty.c_str());
  // Seeds include the system script library by the names scripts use.
  tvx::SetDirectory(GszScriptDir, TVX_FUZZ_SCRIPT_DIR);
  tvx::plat::SetMessageBoxHandler([](const tvx::plat::MessageBoxRequest& r) {
    ++g_boxes;
    return tvx::plat::DefaultAnswer(r.style);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static tvx::fuzz::MemoryFile script("SCRIPT.EXP");
  script.Replace(std::string_view(reinterpret_cast<const char*>(data), size));

  RunnerRec runner{};
  std::snprintf(runner.script_path, sizeof runner.script_path, "%s", script.path().c_str());
  TvxSetCurrentRunner(&runner);
  if (!ChHeapInit(&runner)) std::abort();
  g_boxes = 0;
  int ok = ScriptCompile(0);
  if (!ok && g_boxes == 0) {
    std::fprintf(stderr, "compilation failed without a report\n");
    std::abort();
  }
  if (ok) CheckList(runner.globals, runner.globals);
  ChHeapDestroy(&runner);
  TvxSetCurrentRunner(nullptr);
  return 0;
}
