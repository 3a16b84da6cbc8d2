// Script functions of the OUTPUT class, and Print and Printl. Raising
// errors leaves through the interpreter's error exit: nothing with a
// destructor is alive where these raise.
#include <string>

#include "host/data/analysis_handoff.h"
#include "host/data/output.h"
#include "host/data/table.h"
#include "host/script/interpreter/host_exports.h"
#include "host/script/interpreter/native_args.h"
#include "tarvix/native.h"
#include "tarvix/output.h"

using namespace tvx::data;
using tvx::Arg;

namespace {

// The receiver must be an OUTPUT object made by MakeOutputObject. Any other value raises, so
// callers use the result without a null check.
OutputRec* Self(Evalue* argv) {
  OutputRec* o = OutputOfValue(argv);
  if (!o) ParameterError("Output", PARAM_INVALID_TYPE);
  return o;
}

// Out of the native's frame: the path is a std::string. Nothing here raises.
bool AnalyzeFile(const char* name) {
  std::string path = DataFilePath(name);
  // DataFilePath gives an empty string only when both the name and the data directory are empty.
  // That case is reported as a missing data directory.
  if (path.empty()) {
    ShowNoDataDirectory(0, "Analysis", name);
    return false;
  }
  return OpenInAnalysis(path);
}

RunnerRec* Runner() {
  RunnerRec* r = TvxCurrentRunner();
  if (!r) RunError("No runner");
  return r;
}

// Closes the runner's current output; lines that could not be written are
// reported here, the output being closed all the same.
void CloseCurrent(RunnerRec* r) {
  // Thread-local storage keeps the file name alive after the block ends. path is destroyed before
  // RunError leaves through the error exit.
  static thread_local char lost[TVX_MAX_PATH];
  bool ok;
  {
    std::string path;
    ok = CloseOutput(r, &path);
    if (!ok) CopyText(lost, path.c_str(), sizeof lost - 1);
  }
  // Raised only after CloseOutput has already closed the output.
  if (!ok) RunError("Unable to write %.100s", lost);
}

void Open(Evalue* result, Evalue* argv, bool append, bool force) {
  OutputRec* o = Self(argv);
  RunnerRec* r = Runner();
  // OpenOutput needs the previous output closed first. If lines were lost there, this raises and
  // the new file is never opened.
  CloseCurrent(r);
  BoolSet(result, OpenOutput(r, o, append, force));
}

}  // namespace

extern "C" {

void ExpOutputNew(Evalue* result, int argc, Evalue* argv) {
  // argc counts the receiver as well, so four values are the receiver plus tag, file name and
  // prompt.
  if (argc != 4) RunError("3 arguments required");
  Evalue* tag = Arg(argv, 1);
  if (tag->type != EV_NIL && tag->type != EV_STRING) ParameterError("Tag", PARAM_INVALID_TYPE);
  if (Arg(argv, 2)->type != EV_STRING) ParameterError("Filename", PARAM_INVALID_TYPE);
  if (Arg(argv, 3)->type != EV_STRING) ParameterError("Prompt", PARAM_INVALID_TYPE);
  Evalue cls{};
  // Called on a class value, the object takes that class. Otherwise the class named OUTPUT is
  // looked up. A zero cls.p.u means no class was found and gives the same error as running out of
  // memory.
  ClassSet(&cls, argv->type == EV_CLASS ? EvalueClass(argv) : FindClassByName("OUTPUT"));
  ObjectRec* o = cls.p.u ? MakeOutputObject(&cls, EvalueString(tag), EvalueString(Arg(argv, 2)),
                                            EvalueString(Arg(argv, 3)))
                         : nullptr;
  if (!o) RunError("Unable to create Output");
  ObjectSet(result, o);
}

void ExpOutputOpen(Evalue* result, int argc, Evalue* argv) {
  // Only a true boolean second argument skips the replace question. Open(TRUE) opens without
  // asking, while a missing or non-boolean argument still asks.
  bool force = argc >= 2 && Arg(argv, 1)->type == EV_BOOL && Arg(argv, 1)->p.u != 0;
  Open(result, argv, false, force);
}

void ExpOutputAppend(Evalue* result, int argc, Evalue* argv) { Open(result, argv, true, false); }

void ExpOutputClose(Evalue* result, int argc, Evalue* argv) {
  // Self only checks the receiver. The runner's current output is closed whichever object it
  // belongs to.
  Self(argv);
  CloseCurrent(Runner());
  NilSet(result);
}

void ExpOutputSetCommit(Evalue* result, int argc, Evalue* argv) {
  OutputRec* o = Self(argv);
  // A bad receiver is reported before a wrong argument count.
  if (argc != 2) RunError("1 argument required");
  if (Arg(argv, 1)->type != EV_BOOL) ParameterError("Switch", PARAM_INVALID_TYPE);
  o->commit = Arg(argv, 1)->p.u != 0;
  NilSet(result);
}

void ExpOutputFileName(Evalue* result, int argc, Evalue* argv) { tvx::SetText(result, Self(argv)->file_name); }

void ExpOutputAnalyze(Evalue* result, int argc, Evalue* argv) {
  OutputRec* o = Self(argv);
  // An open object's buffered lines are flushed first so the analysed file holds everything
  // written so far.
  if (o->owner) FlushOutput(*o);
  BoolSet(result, AnalyzeFile(o->file_name));
}

void ExpPrint(Evalue* result, int argc, Evalue* argv) {
  // OutCommit raises when the runner has no output, and raises a write failure once.
  for (int k = 0; k < argc; ++k) OutValue(Arg(argv, k));
  OutCommit();
  NilSet(result);
}

void ExpPrintl(Evalue* result, int argc, Evalue* argv) {
  for (int k = 0; k < argc; ++k) OutValue(Arg(argv, k));
  Out("\r\n");
  OutCommit();
  NilSet(result);
}

}  // extern "C"

namespace {
const tvx::HostExport kOutputNatives[] = {
    TVX_NATIVE(ExpOutputNew),      TVX_NATIVE(ExpOutputOpen),     TVX_NATIVE(ExpOutputAppend),
    TVX_NATIVE(ExpOutputClose),    TVX_NATIVE(ExpOutputSetCommit), TVX_NATIVE(ExpOutputFileName),
    TVX_NATIVE(ExpOutputAnalyze),  TVX_NATIVE(ExpPrint),          TVX_NATIVE(ExpPrintl),
};
const tvx::HostExportRegistrar kRegistrar(kOutputNatives);
}  // namespace
