/*
 * Supports one script starting another. It finds the child's file in the caller's directory or the
 * script directory, decides which argument types may cross, and copies the checked arguments into
 * ScriptArg values.
 */
#include "host/runner/exec_args.h"

#include "host/script/path_resolve.h"
#include "host/shell/settings.h"

namespace tvx {

std::string ResolveChildScript(const std::string& caller_path, const std::string& name) {
  std::string given = NormalizeSlashes(name);
  std::string file = FileNameOf(given);
  std::string here = DirectoryOf(caller_path);
  const std::pair<std::string, std::string> tries[] = {
      {here, given}, {here, file}, {GszScriptDir, given}, {GszScriptDir, file}};
  for (const auto& [dir, n] : tries) {
    // An empty name or file-name part is not searched.
    if (n.empty()) continue;
    std::string found = FindFileNoCase(dir, n);
    // A match that cannot be read is passed over for the next try.
    if (!found.empty() && IsReadableFile(found)) return found;
  }
  return {};
}

const char* ArgumentRefusal(const Evalue& v) {
  switch (v.type) {
    case EV_NIL:
    case EV_REAL:
    case EV_INDEX:
    case EV_BOOL:
    case EV_BITS:
    case EV_STRING: return nullptr;
    case EV_OBJECT: return "Objects may not be passed between scripts.";
    case EV_CLASS: return "Classes may not be passed between scripts.";
    default: return "Disallowed type passed between scripts.";
  }
}

std::vector<ScriptArg> ChildArguments(int argc, const Evalue* argv, int first) {
  std::vector<ScriptArg> args;
  for (int k = first; k < argc; ++k) {
    // Arguments lie at descending addresses: argv[0] is the script name and argv[-1] the first
    // argument.
    const Evalue& v = argv[-k];
    ScriptArg a{};
    a.value.type = v.type;
    // A STRING keeps its text; any other type copies its payload word p.u.
    if (v.type == EV_STRING) a.text = EvalueString(&v);
    else a.value.p.u = v.p.u;
    args.push_back(std::move(a));
  }
  return args;
}

}  // namespace tvx
