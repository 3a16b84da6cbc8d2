// Script natives that make classes and objects and bind natives at run time.
#include <cstring>

#include "host/script/interpreter/host_exports.h"
#include "host/script/interpreter/native_args.h"
#include "host/script/values/symlist.h"
#include "host/script/values/value_internal.h"
#include "tarvix/native.h"
#include "tarvix/numtext.h"
#include "tarvix/runner.h"

using namespace tvx;

namespace {

// Sprint text of every argument, as ExpError and ExpWarning show it.
constexpr size_t kErrorText = 258;  // 257 characters and the NUL

// Reads the arguments after the class as (selector, value) pairs and adds each one to the class
// side or instance side, as instance says. With an even argc the last argument has no partner and
// is ignored; argc 3 gives exactly one pair.
void AddSelectors(Evalue* argv, int argc, int instance) {
  if (argc < 3) RunError("Incorrect argument count");
  if (argv->type != EV_CLASS) ParameterError("Class", PARAM_INVALID_TYPE);
  ClassRec* cls = AsClass(*argv);
  for (int pair = 0; pair < (argc - 1) / 2; ++pair) {
    Evalue* selector = Arg(argv, 1 + 2 * pair);
    if (selector->type != EV_STRING) ParameterError("Selector", PARAM_INVALID_TYPE);
    // Stops at the first failure, and the pairs already added stay on the class.
    if (ClassAddSelector(cls, AsString(*selector), instance, Arg(argv, 2 + 2 * pair)) == TVX_NOT_FOUND)
      RunError("Unable to modify Class");
  }
}

}  // namespace

extern "C" {

void ExpObjectNew(Evalue* result, int argc, Evalue* argv) {
  if (argc < 1 || argv->type != EV_CLASS) RunError("ObjectNew: Class name required.");
  // No native data and no destroy hook are given, so the object carries only its instance
  // variables.
  ObjectRec* o = ObjectNew(argv, nullptr, nullptr);
  if (!o) RunError("Unable to allocate %s", "object");
  // Values beyond the class's instance variables have nowhere to go.
  for (int k = 1; k < argc && uint32_t(k - 1) < o->nivars; ++k) EvalueCopy(&o->ivars[k - 1], Arg(argv, k));
  ObjectSet(result, o);
}

void ExpClassNew(Evalue* result, int argc, Evalue* argv) {
  if (argc != 1 && argc != 2) RunError("Incorrect argument count");
  if (argv->type != EV_STRING) ParameterError("ClassName", PARAM_INVALID_TYPE);
  ClassRec* super = nullptr;
  if (argc == 2) {
    Evalue* s = Arg(argv, 1);
    // A NIL superclass is the same as leaving it out.
    if (s->type == EV_CLASS) super = AsClass(*s);
    else if (s->type != EV_NIL) ParameterError("SuperClass", PARAM_INVALID_TYPE);
  }
  char* name = AsString(*argv);
  ClassRec* cls = ClassNew(name, super);
  if (!cls) RunError("Unable to allocate class %s", name);
  // The value is built once so the same class value goes into the globals and into the result.
  Evalue v{};
  ClassSet(&v, cls);
  // Storing the class under its own name in the current runner's globals lets scripts refer to it
  // by that name.
  if (SymListPut(TvxCurrentRunner()->globals, name, &v) == TVX_NOT_FOUND) RunError("Unable to allocate class %s", name);
  EvalueCopy(result, &v);
}

void ExpClassAddCSel(Evalue* result, int argc, Evalue* argv) {
  AddSelectors(argv, argc, 0);
  NilSet(result);
}

void ExpClassAddISel(Evalue* result, int argc, Evalue* argv) {
  AddSelectors(argv, argc, 1);
  NilSet(result);
}

void ExpFindClassByName(Evalue* result, int argc, Evalue* argv) {
  if (argc != 1) RunError("Function takes one argument");
  if (argv->type != EV_STRING) RunError("Argument must be a string.");
  ClassRec* cls = FindClassByName(AsString(*argv));
  if (!cls) RunError("Class does not exist.");
  ClassSet(result, cls);
}

void ExpClassIndex(Evalue* result, int argc, Evalue* argv) {
  // With no argument, a NIL value stands in, so ClassIndex and ClassName still answer instead of
  // reading argv.
  Evalue nil{};
  IndexSet(result, ClassID(argc > 0 ? argv : &nil));
}

void ExpClassName(Evalue* result, int argc, Evalue* argv) {
  Evalue nil{};
  StringSet(result, ClassName(argc > 0 ? argv : &nil));
}

void ExpLoadLibrary(Evalue* result, int argc, Evalue* argv) {
  if (argc != 1) RunError("Incorrect argument count");
  if (argv->type != EV_STRING) ParameterError("FileName", PARAM_INVALID_TYPE);
  LibraryRec* lib = LibraryNew(AsString(*argv));
  if (!lib) RunError("Unable to load library %s", AsString(*argv));
  LibrarySet(result, lib);
}

void ExpCallin(Evalue* result, int argc, Evalue* argv) {
  if (argc != 1 && argc != 2) RunError("Incorrect argument count");
  TvxAnyFn fn = nullptr;
  // A string names a host export registered by name. A library needs a second argument: an ordinal
  // as INDEX or an export name as STRING.
  if (argv->type == EV_STRING) {
    fn = TvxHostExport(AsString(*argv));
    if (!fn) RunError("Callin function %s not found", AsString(*argv));
  } else if (argv->type == EV_LIBRARY) {
    LibraryRec* lib = static_cast<LibraryRec*>(TvxPtr(argv->p.u));
    Evalue* f = argc == 2 ? Arg(argv, 1) : nullptr;
    if (f && f->type == EV_INDEX) {
      // Only the low 16 bits serve as the ordinal, so 65537 looks up ordinal 1.
      fn = TvxLibraryExportOrdinal(lib, uint16_t(f->p.u & 0xFFFFu));
      if (!fn) RunError("Callin library function #%d not found", int(f->p.u & 0xFFFFu));
    } else if (f && f->type == EV_STRING) {
      fn = TvxLibraryExport(lib, AsString(*f));
      if (!fn) RunError("Callin library function %s not found", AsString(*f));
    } else {
      ParameterError("Function", PARAM_INVALID_TYPE);
    }
  } else {
    ParameterError("Library", PARAM_INVALID_TYPE);
  }
  // The script receives an EV_CODE value holding the native index, capability bit included, rather
  // than the pointer. Binding the same function again returns the same index.
  uint32_t index = TvxNativeIndex(fn);
  // 0 here means the native table has no free slot left.
  if (!index) RunError("Unable to allocate space for %s", "function");
  Evalue v{};
  v.type = EV_CODE;
  v.p.u = index;
  EvalueCopy(result, &v);
}

void ExpError(Evalue* result, int argc, Evalue* argv) {
  char text[kErrorText];
  // All the arguments are formatted into the fixed buffer, whose size is passed. The text then
  // goes through "%s", so a percent sign in it is not read as a format.
  Sprint(text, sizeof text, argc, argv);
  RunError("%s", text);
}

void ExpWarning(Evalue* result, int argc, Evalue* argv) {
  char text[kErrorText];
  Sprint(text, sizeof text, argc, argv);
  RunWarning("%s", text);
  NilSet(result);
}

void ExpAbort(Evalue* result, int argc, Evalue* argv) {
  if (argc != 0) RunError("Function takes no arguments.");
  RunAbort();
}

}  // extern "C"

namespace {
const HostExport kClassNatives[] = {
    TVX_NATIVE(ExpObjectNew),   TVX_NATIVE(ExpClassNew),        TVX_NATIVE(ExpClassAddCSel),
    TVX_NATIVE(ExpClassAddISel), TVX_NATIVE(ExpFindClassByName), TVX_NATIVE(ExpClassIndex),
    TVX_NATIVE(ExpClassName),   TVX_NATIVE(ExpLoadLibrary),     TVX_NATIVE(ExpCallin),
    TVX_NATIVE(ExpError),       TVX_NATIVE(ExpWarning),         TVX_NATIVE(ExpAbort),
};
const HostExportRegistrar kRegisterClassNatives(kClassNatives);
}  // namespace
