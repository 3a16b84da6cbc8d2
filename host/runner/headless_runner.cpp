/*
 * Runs a script with no window. RunScriptHeadless resolves the path and builds a runner record
 * whose argument arrays point into local storage. A runner thread then creates the heap and
 * compiles; to run Main, RunInterpreter starts a script thread and waits for it. Each thread sets
 * its own current runner, and every thread is joined before its data goes out of scope.
 */
#include "host/runner/headless_runner.h"

#include <cstdlib>
#include <cstring>
#include <thread>

#include "host/script/compile.h"
#include "host/script/heap.h"
#include "host/script/interpreter.h"
#include "host/script/path_resolve.h"
#include "host/shell/settings.h"
#include "platform/message_box.h"
#include "tarvix/runner.h"

namespace tvx {

std::string ResolveScriptPath(const std::string& path) {
  if (path.empty()) return {};
  std::string found = FindFileNoCase("", path);
  return found.empty() ? FindFileNoCase(GszScriptDir, path) : found;
}

namespace {

// Holds the record and every array it points into for the whole run.
struct RunnerStorage {
  RunnerRec rec{};
  std::vector<Evalue> args;
  std::vector<char*> texts;
  std::vector<std::string> text_store;
};

void RunInterpreter(RunnerRec* r) {
  InterpRec* ip = InterpNew(r, "Main");
  if (!ip) {
    plat::MessageBox(0, "Script Thread Info", "Heap Exhaustion", plat::MB_ICONERROR | plat::MB_OK);
    return;
  }
  // The script thread sets its current runner and interpreter itself before InterpRun.
  std::thread script([r, ip] {
    TvxSetCurrentRunner(r);
    TvxSetCurrentInterp(ip);
    InterpRun();
    // Main's result is taken before the heap is destroyed.
    r->final_result = InterpFinish(ip);
    ChHeapDestroy(r);
    TvxSetCurrentInterp(nullptr);
  });
  script.join();
  // The interpreter is deleted only after the join, once its thread is done with it.
  InterpDelete(ip);
}

}  // namespace

HeadlessResult RunScriptHeadless(const std::string& path, const std::vector<ScriptArg>& args, bool test_only) {
  HeadlessResult result{};
  std::string full = ResolveScriptPath(path);
  // A path too long for TVX_MAX_PATH with its terminator is reported as not found, which keeps the
  // memcpy below within script_path.
  if (full.empty() || full.size() >= TVX_MAX_PATH) {
    std::string text = "File " + path + " not found.";
    plat::MessageBox(0, text.c_str(), "File Error", plat::MB_ICONERROR | plat::MB_OK);
    return result;
  }
  RunnerStorage storage;
  RunnerRec* r = &storage.rec;
  std::memcpy(r->script_path, full.c_str(), full.size() + 1);
  // test_only only compiles: show 0 leads the runner thread to a "tested OK" box instead of
  // RunInterpreter.
  r->show = test_only ? 0 : 1;
  // The reserve keeps push_back from reallocating, which would move the strings whose data()
  // pointers texts already holds.
  storage.text_store.reserve(args.size());
  for (const ScriptArg& a : args) {
    storage.args.push_back(a.value);
    storage.text_store.push_back(a.text);
    storage.texts.push_back(storage.text_store.back().data());
  }
  r->argc = uint16_t(args.size());
  r->args = storage.args.data();
  r->arg_texts = storage.texts.data();

  std::thread runner([r, &result] {
    TvxSetCurrentRunner(r);
    // A heap failure returns with ran still false.
    if (!ChHeapInit(r)) {
      plat::MessageBox(0, "Failure creating image.", "Error", plat::MB_ICONERROR | plat::MB_OK);
      return;
    }
    if (ScriptCompile(0)) {
      result.ran = true;
      if (r->show) RunInterpreter(r);
      else plat::MessageBox(0, "Script tested OK.", "Script Test", plat::MB_OK);
    }
    ChHeapDestroy(r);  // nothing left when the script thread already did it
    TvxSetCurrentRunner(nullptr);
  });
  runner.join();
  // Read after the join; left as initialised when the script never ran.
  result.final_result = r->final_result;
  return result;
}

}  // namespace tvx
