/*
 * Checks that Sprint writes the text forms of a run of script values into a buffer of given size
 * and ends the text at the first value that does not fit. The fixture points the global
 * TvxArenaBase at its own arena during each test, so string values can be made as offsets into it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tarvix/numtext.h"
#include "tarvix/value.h"

namespace {

// Strings live in a scratch arena that stands in for the runner pool while a
// test runs; values are laid out as a native function's arguments are.
class SprintTest : public testing::Test {
 protected:
  // std::exchange keeps the previous base so TearDown can restore it once this fixture's arena is
  // gone.
  void SetUp() override { saved_ = std::exchange(TvxArenaBase, arena_); }
  void TearDown() override { TvxArenaBase = saved_; }

  Evalue Text(const char* s) {
    size_t at = used_;
    std::strcpy(arena_ + at, s);
    used_ += std::strlen(s) + 1;
    Evalue v{EV_STRING, 0, {}};
    v.p.u = uint32_t(at);
    return v;
  }
  static Evalue Of(uint16_t type, uint32_t u) {
    Evalue v{type, 0, {}};
    v.p.u = u;
    return v;
  }
  static Evalue Real(float r) {
    Evalue v{EV_REAL, 0, {}};
    v.p.r = r;
    return v;
  }
  static Evalue Index(int32_t i) {
    Evalue v{EV_INDEX, 0, {}};
    v.p.i = i;
    return v;
  }

  // Arguments in order, stored downwards from the last element.
  std::string Run(std::vector<Evalue> args, size_t size) {
    std::vector<Evalue> stack(args.rbegin(), args.rend());
    // Eight marks past size catch any write beyond the size given.
    std::vector<char> out(size + 8, '#');
    // Sprint gets the last stack element, which holds the first argument.
    char* result = Sprint(out.data(), size, int(args.size()), stack.data() + stack.size() - 1);
    EXPECT_EQ(result, out.data());
    for (size_t i = size; i < out.size(); ++i) EXPECT_EQ(out[i], '#') << "byte " << i;
    // With size 0 nothing, not even a terminator, is expected in the buffer.
    return size ? std::string(out.data()) : std::string();
  }

  char arena_[256] = {};
  size_t used_ = 8;  // offset 0 is no block
  char* saved_ = nullptr;
};

TEST_F(SprintTest, FormsOfEachType) {
  std::vector<Evalue> args = {Of(EV_NIL, 0),     Of(EV_BOOL, 1),      Of(EV_BOOL, 0),       Real(1.5f),
                              Index(-42),        Of(EV_BITS, 0xBEEF), Text("txt"),          Of(EV_OBJECT, 8),
                              Of(EV_CLASS, 8),   Of(EV_CODE, 3),      Of(EV_LIBRARY, 8),    Of(EV_VECTOR, 8),
                              Real(1234567.0f)};
  // Object, class, code, library and vector values add no text, and 1234567 comes out with six
  // significant digits and a three-digit exponent.
  EXPECT_EQ(Run(args, 128), "NILTRUEFALSE1.5-420xBEEFtxt1.23457E+006");
}

TEST_F(SprintTest, FirstValueThatDoesNotFitEndsTheText) {
  struct Row {
    const char* name;
    std::vector<Evalue> args;
    size_t size;
    const char* expected;
  };
  // A text needs one byte past its characters for the terminator, so abc and de take 6; once a
  // value does not fit, later values are not tried even when smaller.
  const Row rows[] = {
      {"NIL needs 4", {Index(12), Of(EV_NIL, 0)}, 6, "12NIL"},
      {"NIL one short", {Index(12), Of(EV_NIL, 0)}, 5, "12"},
      {"TRUE still needs 6", {Of(EV_BOOL, 1)}, 5, ""},
      {"TRUE with 6", {Of(EV_BOOL, 1)}, 6, "TRUE"},
      {"text needs its length and 1", {Text("abc"), Text("de")}, 6, "abcde"},
      {"later smaller values are not taken", {Text("abcdef"), Text("x")}, 4, ""},
      {"nothing at all", {Text("abc")}, 0, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(Run(r.args, r.size), r.expected);
  }
}

}  // namespace
