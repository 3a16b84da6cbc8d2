// The compiler's tokenizer: reserved words, identifiers, numbers, strings and
// operators from the source reader's logical lines, with one token of
// lookahead. A token that crosses the cut of an over-long physical line is
// read as one token, so cutting never changes the token stream.
//
// Thread: one per compilation, on the compiling runner thread.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "host/script/compiler/source_reader.h"

namespace tvx::compiler {

// X(code, enumerator, name as messages give it)
#define TVX_TOKENS(X)                                                                         \
  X(0, NOTOKEN, "NOTOKEN") X(1, INVALID, "INVALID") X(2, END_INPUT, "EOF")                    \
  X(3, IDENTIFIER, "IDENTIFIER") X(4, STRING, "STRING") X(5, BOOL, "BOOL") X(6, REAL, "REAL") \
  X(7, INDEX, "INDEX") X(8, OBJECT, "OBJECT") X(9, BITS, "BITS") X(10, FUNCTION, "FUNCTION")  \
  X(11, CLASS, "CLASS") X(12, IVAR, "IVAR") X(13, IF, "IF") X(14, CALLIN, "CALLIN")           \
  X(15, ELSE, "ELSE") X(16, WHILE, "WHILE") X(17, DO, "DO") X(18, REPEAT, "REPEAT")           \
  X(19, UNTIL, "UNTIL") X(20, LOOP, "LOOP") X(21, BREAK, "BREAK") X(22, CONTINUE, "CONTINUE") \
  X(23, RETURN, "RETURN") X(24, CVAR, "CVAR") X(25, UNUSED25, "***") X(26, UNUSED26, "***")   \
  X(27, UNUSED27, "***") X(28, NOT, "NOT") X(29, GLOBAL, "GLOBAL") X(30, INCLUDE, "INCLUDE")  \
  X(31, OR, "OR") X(32, AND, "AND") X(33, XOR, "XOR") X(34, LBRACKET, "LBRACKET")             \
  X(35, RBRACKET, "RBRACKET") X(36, UNUSED36, "***") X(37, UNUSED37, "***")                   \
  X(38, CFUNCTION, "CFUNCTION") X(39, IFUNCTION, "IFUNCTON") X(40, BEGIN, "BEGIN")            \
  X(41, END, "END") X(42, SELECT, "SELECT") X(43, ASSIGN, "ASSIGN") X(44, GT, "GT")           \
  X(45, LT, "LT") X(46, EQUIV, "EQUIV") X(47, NOT_EQUIV, "NOT_EQUIV") X(48, GE, "GE")         \
  X(49, LE, "LE") X(50, ADD, "ADD") X(51, SUBTRACT, "SUBTRACT") X(52, MULTIPLY, "MULTIPLY")   \
  X(53, DIVIDE, "DIVIDE") X(54, BGNPAREN, "BGNPAREN") X(55, ENDPAREN, "ENDPAREN")             \
  X(56, INHERIT, "INHERIT") X(57, REMAINDER, "REMAINDER") X(58, SHL, "SHL") X(59, SHR, "SHR") \
  X(60, COMMA, "COMMA") X(61, LIBRARY, "***") X(62, AT, "***") X(63, NIL, "NIL")

enum class Tok : uint8_t {
#define TVX_TOKEN_ENUM(code, e, name) e = code,
  TVX_TOKENS(TVX_TOKEN_ENUM)
#undef TVX_TOKEN_ENUM
};

constexpr int kTokenCount = 64;
const char* TokenName(Tok code);

constexpr int kTokenText = 32;     // identifier, number and operator text: 31 and a NUL
constexpr int kNumberText = 256;   // a number's full text, for its value

struct Token {
  Tok code = Tok::NOTOKEN;
  bool new_line = false;   // first token of a new line
  bool new_file = false;   // first token of a newly entered file
  char text[kTokenText] = {};
  std::string str;         // STRING: the text with escapes resolved
  union {
    int32_t index;         // INDEX, and BOOL as 0 or 1
    uint32_t bits;         // BITS
    float real;            // REAL
  } value{};
};

// Token text outlives the token only as a copy.
inline void CopyName(char (&dst)[kTokenText], const Token& t) {
  for (int k = 0; k < kTokenText; ++k) dst[k] = t.text[k];
}

// Receives the position markers while a function body is being compiled.
class PositionMarks {
 public:
  virtual void MarkFile() = 0;
  virtual void MarkLine() = 0;

 protected:
  ~PositionMarks() = default;
};

class Tokenizer {
 public:
  explicit Tokenizer(SourceReader& reader) : reader_(reader) {}

  // The lookahead token's code, reading one when none is held.
  Tok Peek();
  // Consumes the lookahead token (reading one first when needed).
  Tok Next();
  // Consumes a token that must be code.
  void Expect(Tok code);
  // Consumes a token that must be a or b; returns it.
  Tok ExpectEither(Tok a, Tok b);
  // The token consumed last; valid until the next Next.
  const Token& Current() const { return tokens_[current_]; }

  // Markers on (non-null) or off.
  void SetMarks(PositionMarks* marks) { marks_ = marks; }
  // Switches to an include file; the rest of the current line is dropped.
  bool OpenInclude(const std::string& path);

  SourceReader& Reader() { return reader_; }

 private:
  void Read(Token& t);
  bool SkipBlank();
  char Cur();
  void ReadWord(Token& t);
  void ReadNumber(Token& t);
  void ReadString(Token& t);
  void ReadOperator(Token& t);

  SourceReader& reader_;
  const char* p_ = "";
  std::array<Token, 2> tokens_;
  int current_ = 0;
  bool lookahead_ = false;
  PositionMarks* marks_ = nullptr;
};

}  // namespace tvx::compiler
