// Runs the source reader and the tokenizer over a file and writes the token
// stream as text: "IDENTIFIER:a ASSIGN INDEX:1", values after a colon.
#pragma once
#include <cstdio>
#include <string>

#include "host/script/compiler/script_error.h"
#include "host/script/compiler/source_reader.h"
#include "host/script/compiler/tokenizer.h"

namespace tvx::test {

inline std::string Escaped(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c >= 32 && c < 127) {
      out += char(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

inline std::string TokenText(const compiler::Token& t) {
  using compiler::Tok;
  char buf[64];
  switch (t.code) {
    case Tok::IDENTIFIER: return std::string("IDENTIFIER:") + t.text;
    case Tok::INDEX: std::snprintf(buf, sizeof buf, "INDEX:%d", t.value.index); return buf;
    case Tok::BITS: std::snprintf(buf, sizeof buf, "BITS:0x%X", t.value.bits); return buf;
    case Tok::REAL: std::snprintf(buf, sizeof buf, "REAL:%.9g", double(t.value.real)); return buf;
    case Tok::BOOL: std::snprintf(buf, sizeof buf, "BOOL:%d", t.value.index); return buf;
    case Tok::STRING: return "STRING:" + Escaped(t.str);
    case Tok::LIBRARY: return "***:library";
    case Tok::AT: return "***:@";
    case Tok::INVALID: return std::string("INVALID:") + t.text;
    default: return compiler::TokenName(t.code);
  }
}

// The tokens of the file at path up to EOF; a compile error ends the dump
// with "error".
inline std::string DumpTokens(const std::string& path) {
  compiler::SourceReader reader;
  compiler::ErrorScope scope(&reader);
  std::string out;
  try {
    if (!reader.OpenMain(path)) return "cannot open";
    compiler::Tokenizer tokens(reader);
    while (tokens.Next() != compiler::Tok::END_INPUT) {
      if (!out.empty()) out += ' ';
      out += TokenText(tokens.Current());
    }
  } catch (const compiler::CompileError&) {
    out += out.empty() ? "error" : " error";
  }
  return out;
}

}  // namespace tvx::test
