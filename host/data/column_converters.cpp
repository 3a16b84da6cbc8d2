// The five column kinds. Fields may sit at any byte offset, so they are
// read and written with memcpy.
#include <cstring>

#include "tarvix/native.h"
#include "tarvix/numtext.h"
#include "tarvix/table.h"

namespace {

// StringWidth returns this, so a string column takes 20 bytes, and CopyField keeps at most 19
// characters of it.
constexpr size_t kStringField = 20;  // 19 characters and the NUL

template <class T>
T Load(const void* field) {
  T v;
  std::memcpy(&v, field, sizeof v);
  return v;
}

template <class T>
void Store(void* field, T v) {
  std::memcpy(field, &v, sizeof v);
}

// Returns -1 for anything that is not a hexadecimal digit, which makes ParseHex give 0.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// At most `digits` hexadecimal digits up to the end of the text; any other
// character makes the whole value 0.
uint32_t ParseHex(const char* text, int digits) {
  // For example, "1A" gives 26 and "1G" gives 0. With 8 digits, "123456789" reads only "12345678",
  // and the empty text gives 0.
  uint32_t v = 0;
  for (int i = 0; i < digits && text[i]; ++i) {
    int d = HexDigit(text[i]);
    if (d < 0) return 0;
    v = v << 4 | uint32_t(d);
  }
  return v;
}

void CopyField(char* dest, const char* src) {
  // The source needs no NUL within its first 19 bytes; the destination needs 20 bytes.
  size_t n = strnlen(src, kStringField - 1);
  std::memcpy(dest, src, n);
  dest[n] = '\0';
}

// ---- REAL: a 32-bit float ----
uint16_t RealWidth() { return 4; }
void RealFrom(void* f, const Evalue* v) {
  // The type must match exactly: an INDEX value is not turned into a real.
  if (v->type != EV_REAL) RunError("Cannot convert column to real.");
  Store(f, v->p.r);
}
void RealTo(const void* f, Evalue* r) { RealSet(r, Load<float>(f)); }
// Formatted into a buffer of TVX_COLUMN_TEXT bytes.
void RealFormat(const void* f, char* text) { lsprintf(text, TVX_COLUMN_TEXT, "%$G", double(Load<float>(f))); }
void RealParse(void* f, const char* text) { Store(f, float(latof(text, 1))); }

// ---- INDEX: a signed 32-bit integer ----
uint16_t IndexWidth() { return 4; }
void IndexFrom(void* f, const Evalue* v) {
  if (v->type != EV_INDEX) RunError("Cannot convert column to index.");
  Store(f, v->p.i);
}
void IndexTo(const void* f, Evalue* r) { IndexSet(r, Load<int32_t>(f)); }
void IndexFormat(const void* f, char* text) { lsprintf(text, TVX_COLUMN_TEXT, "%d", Load<int32_t>(f)); }
void IndexParse(void* f, const char* text) { Store(f, latol(text)); }

// ---- BITS: an unsigned 32-bit word ----
uint16_t BitsWidth() { return 4; }
void BitsFrom(void* f, const Evalue* v) {
  if (v->type != EV_BITS) RunError("Cannot convert column to bits.");
  Store(f, v->p.u);
}
void BitsTo(const void* f, Evalue* r) { BitsSet(r, Load<uint32_t>(f)); }
void BitsFormat(const void* f, char* text) { lsprintf(text, TVX_COLUMN_TEXT, "%x", Load<uint32_t>(f)); }
// At most 8 hex digits, the width of the 32-bit word.
void BitsParse(void* f, const char* text) { Store(f, ParseHex(text, 8)); }

// ---- STRING: 19 characters and a NUL ----
uint16_t StringWidth() { return kStringField; }
void StringFrom(void* f, const Evalue* v) {
  if (v->type != EV_STRING) RunError("Cannot convert column to string.");
  CopyField(static_cast<char*>(f), EvalueString(v));
}
void StringTo(const void* f, Evalue* r) {
  char text[kStringField];
  // Copied to a local first, so a field without a NUL in its 20 bytes still gives an ended string.
  CopyField(text, static_cast<const char*>(f));
  StringSet(r, RunStringMake(text));
}
void StringFormat(const void* f, char* text) { CopyField(text, static_cast<const char*>(f)); }
void StringParse(void* f, const char* text) { CopyField(static_cast<char*>(f), text); }

// ---- a byte, as the low 8 bits of BITS ----
uint16_t ByteWidth() { return 1; }
void ByteFrom(void* f, const Evalue* v) {
  if (v->type != EV_BITS) RunError("Cannot convert column to bits.");
  // Only the low 8 bits are kept, so 0x1FF is stored as 0xFF.
  Store(f, uint8_t(v->p.u));
}
void ByteTo(const void* f, Evalue* r) { BitsSet(r, Load<uint8_t>(f)); }
void ByteFormat(const void* f, char* text) { lsprintf(text, TVX_COLUMN_TEXT, "%x", unsigned(Load<uint8_t>(f))); }
// At most 2 hex digits, the width of the byte.
void ByteParse(void* f, const char* text) { Store(f, uint8_t(ParseHex(text, 2))); }

// The record is a ColumnConverter that receives the width, store, load, the empty slot, format and
// parse functions in that order; 1 is always returned.
int Fill(void* record, const ColumnConverter& kind) {
  *static_cast<ColumnConverter*>(record) = kind;
  return 1;
}

}  // namespace

extern "C" {

// The Evalue argument is not used by any of the five kinds.
int TableColumnReal(Evalue*, void* c) { return Fill(c, {RealWidth, RealFrom, RealTo, nullptr, RealFormat, RealParse}); }
int TableColumnIndex(Evalue*, void* c) {
  return Fill(c, {IndexWidth, IndexFrom, IndexTo, nullptr, IndexFormat, IndexParse});
}
int TableColumnBits(Evalue*, void* c) { return Fill(c, {BitsWidth, BitsFrom, BitsTo, nullptr, BitsFormat, BitsParse}); }
int TableColumnString(Evalue*, void* c) {
  return Fill(c, {StringWidth, StringFrom, StringTo, nullptr, StringFormat, StringParse});
}
int TableColumnByte(Evalue*, void* c) { return Fill(c, {ByteWidth, ByteFrom, ByteTo, nullptr, ByteFormat, ByteParse}); }

}  // extern "C"
