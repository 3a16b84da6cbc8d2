// Compiled code as text, one instruction a line ("000B IMMED INDEX 5"), for
// debugging and for the compiler's golden listings.
#pragma once
#include <string>
#include <vector>

#include "host/script/interpreter/opcodes.h"
#include "tarvix/value.h"

namespace tvx {

// With globals, GLO and GSET also name the global. SETFN shows the file's
// name without its directory.
std::vector<std::string> Disassemble(const CodeBlock& block, const SymList* globals = nullptr);

// The lines joined, each ended by a line feed.
std::string DisassembleText(const CodeBlock& block, const SymList* globals = nullptr);

}  // namespace tvx
