/*
 * Checks the column converters that each kind's fill function sets up, and drives every converter
 * through its function slots. Text goes through parse and then format, so each case shows what a
 * kind keeps of its input. Values go in and out through fields that are deliberately misaligned.
 * Values of the wrong type must raise the kind's run-time error, which is checked through the
 * table fixture's Run and LastMessage.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/data/table_fixture.h"

namespace tvx::test {
namespace {

using Kind = int (*)(Evalue*, void*);

// Pairs a kind's name, used in traces, with its fill function and the field width its converter
// must report.
struct KindInfo {
  const char* name;
  Kind fill;
  uint16_t width;
};
const KindInfo kReal{"REAL", TableColumnReal, 4}, kIndex{"INDEX", TableColumnIndex, 4},
    kBits{"BITS", TableColumnBits, 4}, kString{"STRING", TableColumnString, 20}, kByte{"BYTE", TableColumnByte, 1};

// The fill function gets no value and must return 1 after filling c. c starts zeroed, so the
// reserved-slot check sees only what fill wrote.
ColumnConverter Conv(const KindInfo& k) {
  ColumnConverter c{};
  EXPECT_EQ(k.fill(nullptr, &c), 1);
  return c;
}

// Parses the text into a field and formats the field again.
std::string RoundTrip(const KindInfo& k, const char* text) {
  ColumnConverter c = Conv(k);
  alignas(8) char field[32];
  // Field and output are pre-filled with a non-zero byte, so a byte the converter leaves unwritten
  // never reads as zero. The strlen check then shows that format wrote a terminator within
  // TVX_COLUMN_TEXT.
  std::memset(field, 0x5A, sizeof field);
  c.ColumnParse(field, text);
  char out[TVX_COLUMN_TEXT + 8];
  std::memset(out, 0x5A, sizeof out);
  c.ColumnFormat(field, out);
  EXPECT_LT(std::strlen(out), size_t(TVX_COLUMN_TEXT));
  return out;
}

TEST(ColumnConverters, WidthsAndTheReservedSlot) {
  for (const KindInfo& k : {kReal, kIndex, kBits, kString, kByte}) {
    SCOPED_TRACE(k.name);
    ColumnConverter c = Conv(k);
    EXPECT_EQ(c.ColumnWidth(), k.width);
    EXPECT_EQ(c.reserved, nullptr);
  }
}

TEST(ColumnConverters, ParseThenFormat) {
  struct Case {
    const KindInfo& kind;
    const char* text;
    const char* shown;
  };
  // Bits reads at most eight hex digits and gives 0 on any bad digit or leading blank. Byte reads
  // at most two digits, so "1ff" shows "1f". String keeps 19 characters of its 20-byte field,
  // leaving room for the terminator.
  const Case cases[] = {
      {kReal, "1.5", "1.5"},
      {kReal, "-2.5e3", "-2500"},
      {kReal, "0.000125", "0.000125"},
      {kReal, "1e-5", "1E-005"},
      {kReal, "3.4e38", "3.4E+038"},
      {kReal, "junk", "0"},
      {kIndex, "42", "42"},
      {kIndex, "  -7", "-7"},
      {kIndex, "12abc", "12"},
      {kIndex, "abc", "0"},
      {kBits, "1f", "1f"},
      {kBits, "1F", "1f"},
      {kBits, "12G4", "0"},
      {kBits, "FFFFFFFF", "ffffffff"},
      {kBits, "123456789", "12345678"},  // at most 8 digits are read
      {kBits, " 1", "0"},
      {kBits, "", "0"},
      {kByte, "7f", "7f"},
      {kByte, "1ff", "1f"},
      {kByte, "g", "0"},
      {kString, "hello", "hello"},
      {kString, "", ""},
      {kString, "abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind.name) + " \"" + c.text + "\"");
    EXPECT_EQ(RoundTrip(c.kind, c.text), c.shown);
  }
}

TEST(ColumnConverters, BitsFieldsHoldTheParsedWord) {
  ColumnConverter bits = Conv(kBits), byte = Conv(kByte);
  uint32_t word = 1;
  bits.ColumnParse(&word, "1f");
  EXPECT_EQ(word, 0x1Fu);
  bits.ColumnParse(&word, "12G4");
  EXPECT_EQ(word, 0u);
  uint8_t b[2] = {0, 0x77};
  byte.ColumnParse(b, "ab");
  EXPECT_EQ(b[0], 0xAB);
  EXPECT_EQ(b[1], 0x77) << "a byte column writes one byte";
}

class ColumnValues : public TableFixture {};

TEST_F(ColumnValues, ValuesGoInAndComeOut) {
  struct Case {
    const KindInfo& kind;
    Evalue in;
    Evalue out;
  };
  const Case cases[] = {
      {kReal, Real(2.5f), Real(2.5f)},
      {kIndex, Index(-9), Index(-9)},
      {kBits, Bits(0xDEADBEEF), Bits(0xDEADBEEF)},
      {kByte, Bits(0x1234), Bits(0x34)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind.name);
    ColumnConverter conv = Conv(c.kind);
    // The byte kind keeps only the low byte, so Bits(0x1234) comes back as Bits(0x34).
    alignas(8) char field[8] = {};
    conv.ColumnFromValue(field + 1, &c.in);  // fields need not be aligned
    Evalue v{};
    conv.ColumnToValue(field + 1, &v);
    EXPECT_EQ(v.type, c.out.type);
    EXPECT_EQ(v.p.u, c.out.p.u);
  }
  ColumnConverter s = Conv(kString);
  char field[20];
  // The 20-byte field keeps the first 19 characters plus the terminator.
  Evalue long_text = Str("a text of more than nineteen characters");
  s.ColumnFromValue(field, &long_text);
  EXPECT_STREQ(field, "a text of more than");
  Evalue v{};
  // ColumnToValue runs under the fixture's Run so that any run-time error is reported; none is
  // expected. NilSet then releases the string value.
  NativeResult r = Run([&] { s.ColumnToValue(field, &v); });
  ASSERT_FALSE(r.error);
  EXPECT_STREQ(EvalueString(&v), "a text of more than");
  NilSet(&v);
}

TEST_F(ColumnValues, WrongTypesAreRunTimeErrors) {
  struct Case {
    const KindInfo& kind;
    Evalue value;
    const char* error;
  };
  const Case cases[] = {
      {kReal, Index(1), "Cannot convert column to real."},
      {kIndex, Real(1), "Cannot convert column to index."},
      {kBits, Index(1), "Cannot convert column to bits."},
      {kByte, Real(1), "Cannot convert column to bits."},
      {kString, Bits(1), "Cannot convert column to string."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind.name);
    ColumnConverter conv = Conv(c.kind);
    // The lambda captures nothing, so each case reaches it through statics that are reassigned on
    // every pass.
    static char field[20];
    static Evalue value;
    value = c.value;
    static ColumnConverter* current;
    current = &conv;
    NativeResult r = Run([] { current->ColumnFromValue(field, &value); });
    EXPECT_TRUE(r.error);
    // The byte kind reports the same message as bits.
    EXPECT_EQ(LastMessage(), c.error);
  }
}

}  // namespace
}  // namespace tvx::test
