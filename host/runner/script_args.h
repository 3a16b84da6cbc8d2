// Values handed to a script's Main from outside (command line, another
// runner): primitive values, and STRINGs kept as text until the script's own
// heap exists.
#pragma once
#include <string>
#include <vector>

#include "tarvix/value.h"

namespace tvx {

struct ScriptArg {
  Evalue value;      // NIL, REAL, INDEX, BOOL, BITS, or STRING (payload unused)
  std::string text;  // the text of a STRING
};

// Reads a command-line word as the tokenizer reads a constant: INDEX, REAL,
// BITS (0x...), TRUE/FALSE, a leading minus on a number; anything else is a
// STRING.
ScriptArg ParseScriptArgument(const std::string& word);

}  // namespace tvx
