/*
 * Turns the reader's logical lines into tokens, using two token slots: the current token and one
 * token read ahead. Peek fills the other slot once; Next makes that slot current and passes its
 * new-line and new-file flags to marks_ when marks_ is set. Read skips blanks across lines, then
 * picks the string, number, word or operator reader by the first character. These readers go
 * through Cur, so a token split by a cut line carries on into the continuation. Reserved words are
 * found by binary search in a table whose order is checked at build time.
 */
#include "host/script/compiler/tokenizer.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cstring>
#include <string_view>

#include "host/script/compiler/script_error.h"
#include "tarvix/numtext.h"

namespace tvx::compiler {
namespace {

// Built at compile time from the token list macro and indexed by token code.
constexpr std::array<const char*, kTokenCount> MakeNames() {
  std::array<const char*, kTokenCount> names{};
#define TVX_TOKEN_NAME(code, e, name) names[code] = name;
  TVX_TOKENS(TVX_TOKEN_NAME)
#undef TVX_TOKEN_NAME
  return names;
}
constexpr auto kNames = MakeNames();

struct Reserved {
  std::string_view word;
  Tok code;
  int32_t value;  // BOOL's payload
};

// Sorted by byte value (capitals first): found by binary search.
constexpr Reserved kReserved[] = {
    {"FALSE", Tok::BOOL, 0},        {"NIL", Tok::NIL, 0},         {"TRUE", Tok::BOOL, 1},
    {"and", Tok::AND, 0},           {"break", Tok::BREAK, 0},     {"callin", Tok::CALLIN, 0},
    {"cfunction", Tok::CFUNCTION, 0}, {"class", Tok::CLASS, 0},   {"continue", Tok::CONTINUE, 0},
    {"cvar", Tok::CVAR, 0},         {"else", Tok::ELSE, 0},       {"eq", Tok::EQUIV, 0},
    {"function", Tok::FUNCTION, 0}, {"ge", Tok::GE, 0},           {"global", Tok::GLOBAL, 0},
    {"gt", Tok::GT, 0},             {"if", Tok::IF, 0},           {"ifunction", Tok::IFUNCTION, 0},
    {"include", Tok::INCLUDE, 0},   {"ivar", Tok::IVAR, 0},       {"le", Tok::LE, 0},
    {"library", Tok::LIBRARY, 0},   {"loop", Tok::LOOP, 0},       {"lt", Tok::LT, 0},
    {"ne", Tok::NOT_EQUIV, 0},      {"not", Tok::NOT, 0},         {"or", Tok::OR, 0},
    {"repeat", Tok::REPEAT, 0},     {"return", Tok::RETURN, 0},   {"until", Tok::UNTIL, 0},
    {"while", Tok::WHILE, 0},       {"xor", Tok::XOR, 0},
};
static_assert(std::size(kReserved) == 32);

// string_view compares bytes, so "NIL" sorts before "and". A word added out of order fails the
// build instead of being missed by the search.
constexpr bool SortedByByte() {
  for (size_t k = 1; k < std::size(kReserved); ++k)
    if (!(kReserved[k - 1].word < kReserved[k].word)) return false;
  return true;
}
static_assert(SortedByByte(), "reserved words must stay sorted for the binary search");

// For example, "if": lo 0, hi 32, mid 16 is "if", found on the first probe. A word not in the
// table ends with lo == hi and gives nullptr.
const Reserved* FindReserved(std::string_view word) {
  size_t lo = 0, hi = std::size(kReserved);
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    int c = word.compare(kReserved[mid].word);
    if (c == 0) return &kReserved[mid];
    if (c < 0) hi = mid;
    else lo = mid + 1;
  }
  return nullptr;
}

// Bit flags, several per character: a digit is kDigit, kHex and kWord at once.
enum : uint8_t { kSpace = 1, kDigit = 2, kHex = 4, kWordStart = 8, kWord = 16 };

constexpr std::array<uint8_t, 256> MakeClasses() {
  std::array<uint8_t, 256> c{};
  for (char s : {' ', '\t', '\v', '\f', '\r', '\n'}) c[uint8_t(s)] = kSpace;
  for (int d = '0'; d <= '9'; ++d) c[d] = kDigit | kHex | kWord;
  for (int a = 'a'; a <= 'z'; ++a) c[a] = kWordStart | kWord | (a <= 'f' ? kHex : 0);
  for (int a = 'A'; a <= 'Z'; ++a) c[a] = kWordStart | kWord | (a <= 'F' ? kHex : 0);
  c['_'] = kWordStart | kWord;
  return c;
}
constexpr auto kClass = MakeClasses();

// The cast makes bytes above 127 index 128 to 255 rather than going negative. Those entries are
// zero, so such bytes belong to no class.
inline bool Is(char c, uint8_t cls) { return kClass[uint8_t(c)] & cls; }
// Expects a hex digit. OR-ing 0x20 folds capitals, so 'F' and 'f' both give 15.
inline uint32_t HexValue(char c) { return c <= '9' ? uint32_t(c - '0') : uint32_t((c | 0x20) - 'a' + 10); }

// The largest REAL written out; a literal may reach it but not pass it.
constexpr double kRealLimit = 3.4028235e38;

// Whether a number's text is above the REAL range. latof clamps an exponent
// form at the largest float, so a value that reached it is read again
// without the clamp.
bool AboveRealRange(const char* text, size_t n) {
  double exact = 0;
  auto r = std::from_chars(text, text + n, exact);
  // from_chars parses the text again as a double. The number is refused when it overflows even a
  // double, or when it lies above the limit.
  return r.ec == std::errc::result_out_of_range || exact > kRealLimit;
}

void SetText(Token& t, const char* text, size_t n) {
  // Text is truncated to kTokenText - 1 bytes plus the NUL.
  n = std::min(n, size_t(kTokenText - 1));
  std::memcpy(t.text, text, n);
  t.text[n] = '\0';
}

}  // namespace

// The modulo keeps any code inside the table.
const char* TokenName(Tok code) { return kNames[size_t(code) % kTokenCount]; }

Tok Tokenizer::Peek() {
  if (!lookahead_) {
    // Slot 1 - current_ holds the lookahead. Repeated Peeks read it only once.
    Read(tokens_[size_t(1 - current_)]);
    lookahead_ = true;
  }
  return tokens_[size_t(1 - current_)].code;
}

Tok Tokenizer::Next() {
  Peek();
  // The old current token stays in its slot only until the next Peek overwrites it. Marks fire
  // when a token becomes current, not when it is peeked.
  current_ = 1 - current_;
  lookahead_ = false;
  const Token& t = tokens_[size_t(current_)];
  if (marks_) {
    if (t.new_file) marks_->MarkFile();
    if (t.new_line) marks_->MarkLine();
  }
  return t.code;
}

void Tokenizer::Expect(Tok code) {
  Tok found = Next();
  if (found != code) ScriptError("Expecting '%s', found '%s'", TokenName(code), TokenName(found));
}

Tok Tokenizer::ExpectEither(Tok a, Tok b) {
  Tok found = Next();
  if (found != a && found != b)
    ScriptError("Expecting '%s'or '%s', found '%s'", TokenName(a), TokenName(b), TokenName(found));
  return found;
}

bool Tokenizer::OpenInclude(const std::string& path) {
  if (!reader_.OpenInclude(path)) return false;
  // Emptying p_ drops the rest of the including line, so the next SkipBlank takes the include
  // file's first line.
  p_ = "";
  return true;
}

// The character at the read position; at the end of a cut line, the first
// one of its continuation.
char Tokenizer::Cur() {
  // Continues only at a cut. At an ordinary line end, '\0' is returned and ends the token.
  if (*p_ == '\0' && reader_.LineWasCut() && reader_.NextLine()) p_ = reader_.Start();
  return *p_;
}

bool Tokenizer::SkipBlank() {
  for (;;) {
    while (Is(*p_, kSpace)) ++p_;
    if (*p_) return true;
    // False only once the reader has no more lines; lines left with nothing but blanks are
    // skipped.
    if (!reader_.NextLine()) return false;
    p_ = reader_.Start();
  }
}

void Tokenizer::Read(Token& t) {
  if (!SkipBlank()) {
    t.code = Tok::END_INPUT;
    t.text[0] = '\0';
    return;
  }
  // The flags are taken here, so only the first token after a new line or file carries them.
  t.new_line = reader_.TakeNewLine();
  t.new_file = reader_.TakeNewFile();
  char c = *p_;
  if (c == '"') ReadString(t);
  else if (Is(c, kDigit)) ReadNumber(t);
  else if (Is(c, kWordStart)) ReadWord(t);
  else ReadOperator(t);
}

// word: (letter | _) {letter | digit | _}; only the first 31 characters count.
void Tokenizer::ReadWord(Token& t) {
  size_t n = 0;
  while (Is(Cur(), kWord)) {
    // Extra characters are still consumed, only not stored.
    if (n < kTokenText - 1) t.text[n++] = *p_;
    ++p_;
  }
  t.text[n] = '\0';
  const Reserved* r = FindReserved(std::string_view(t.text, n));
  t.code = r ? r->code : Tok::IDENTIFIER;
  // index carries BOOL's payload, so TRUE gives 1 and FALSE gives 0.
  t.value.index = r ? r->value : 0;
}

// number: 0x hex | digits [. digits [(e|E) [sign] digits]]
void Tokenizer::ReadNumber(Token& t) {
  char num[kNumberText];
  size_t n = 0;
  auto take = [&] {
    // Digits beyond kNumberText - 1 are consumed but left out of num.
    if (n < kNumberText - 1) num[n++] = *p_;
    ++p_;
  };
  take();
  if (num[0] == '0' && (Cur() == 'x' || Cur() == 'X')) {
    take();
    uint32_t bits = 0;
    while (Is(Cur(), kHex)) {
      // For example, 0x1F: 0*16+1 = 1, then 1*16+15 = 31.
      bits = bits * 16 + HexValue(*p_);
      take();
    }
    t.code = Tok::BITS;
    t.value.bits = bits;
    SetText(t, num, n);
    return;
  }
  while (Is(Cur(), kDigit)) take();
  // Digits with no point become an INDEX.
  if (Cur() != '.') {
    num[n] = '\0';
    t.code = Tok::INDEX;
    t.value.index = latol(num);
    SetText(t, num, n);
    return;
  }
  take();
  while (Is(Cur(), kDigit)) take();
  if (Cur() == 'e' || Cur() == 'E') {
    // An exponent needs a digit; where the line is cut right here, it is taken on trust.
    const char* q = p_ + 1;
    // The look past 'e' stays on the current line. In "1.5ex", the 'e' is left to start the next
    // token.
    if (*q == '+' || *q == '-') ++q;
    if (Is(*q, kDigit) || (*q == '\0' && reader_.LineWasCut())) {
      take();
      if (Cur() == '+' || Cur() == '-') take();
      while (Is(Cur(), kDigit)) take();
    }
  }
  num[n] = '\0';
  SetText(t, num, n);
  double value = latof(num, 1);
  // The cheap check against FLT_MAX comes first. For example, "3.5e38" reaches it, and the exact
  // read of 3.5e38 exceeds the limit, so it is refused. "3.4028235e38" itself passes.
  if (value >= double(FLT_MAX) && AboveRealRange(num, n)) ScriptError("%s is out of bounds for REAL", t.text);
  t.code = Tok::REAL;
  t.value.real = float(value);
}

// string: " {character | escape} "
void Tokenizer::ReadString(Token& t) {
  // Skips the opening quote.
  ++p_;
  t.str.clear();
  for (;;) {
    char c = Cur();
    if (c == '\0') ScriptError("Newline or EOF in a string");
    ++p_;
    if (c == '"') break;
    if (c != '\\') {
      t.str += c;
      continue;
    }
    c = Cur();
    if (c == '\0') ScriptError("Newline or EOF in a string");
    ++p_;
    switch (c) {
      case 'a': t.str += '\a'; break;
      case 'b': t.str += '\b'; break;
      case 'f': t.str += '\f'; break;
      case 'n': t.str += '\n'; break;
      case 'r': t.str += '\r'; break;
      case 't': t.str += '\t'; break;
      case 'v': t.str += '\v'; break;
      case '0':
      case 'x': {
        uint32_t code = 0;
        // At most two hex digits are taken. "\x414" gives byte 0x41 and then '4'. A "\0" followed
        // by no hex digit gives a zero byte.
        for (int k = 0; k < 2 && Is(Cur(), kHex); ++k) code = code * 16 + HexValue(*p_++);
        t.str += char(code);
        break;
      }
      default: t.str += c; break;
    }
  }
  t.code = Tok::STRING;
  // text keeps at most kTokenText - 1 bytes, while str keeps the whole string.
  SetText(t, t.str.data(), t.str.size());
}

void Tokenizer::ReadOperator(Token& t) {
  char c = *p_++;
  t.text[0] = c;
  t.text[1] = '\0';
  switch (c) {
    case ',': t.code = Tok::COMMA; return;
    case '{': t.code = Tok::BEGIN; return;
    case '}': t.code = Tok::END; return;
    case '.': t.code = Tok::SELECT; return;
    case '=': t.code = Tok::ASSIGN; return;
    case '(': t.code = Tok::BGNPAREN; return;
    case ')': t.code = Tok::ENDPAREN; return;
    case '+': t.code = Tok::ADD; return;
    case '-': t.code = Tok::SUBTRACT; return;
    case '*': t.code = Tok::MULTIPLY; return;
    case '/': t.code = Tok::DIVIDE; return;
    case '%': t.code = Tok::REMAINDER; return;
    case ':': t.code = Tok::INHERIT; return;
    case '@': t.code = Tok::AT; return;
    case '[': t.code = Tok::LBRACKET; return;
    case ']': t.code = Tok::RBRACKET; return;
    case '<':
    case '>':
      t.code = Tok::INVALID;
      // A lone '<' or '>' is INVALID; only a doubled one forms a shift. The second character may
      // come from a continuation, since Cur is used.
      if (Cur() == c) {
        ++p_;
        t.code = c == '<' ? Tok::SHL : Tok::SHR;
        t.text[1] = c;
        t.text[2] = '\0';
      }
      return;
    default: t.code = Tok::INVALID; return;
  }
}

}  // namespace tvx::compiler
