// What a script may hand a script it starts: the script's file, found near
// the caller or in the script directory, and primitive arguments.
#pragma once
#include <string>
#include <vector>

#include "host/runner/script_args.h"

namespace tvx {

// Tried in order: the name against the caller's directory, its file name
// part there, the name against the script directory, its file name part
// there. Empty when none exists.
std::string ResolveChildScript(const std::string& caller_path, const std::string& name);

// The refusal text for an argument that may not cross to another script, or
// none. NIL, REAL, INDEX, BOOL, BITS and STRING may.
const char* ArgumentRefusal(const Evalue& v);

// argv[-first] .. argv[-(argc-1)] as arguments; the values were checked.
std::vector<ScriptArg> ChildArguments(int argc, const Evalue* argv, int first);

}  // namespace tvx
