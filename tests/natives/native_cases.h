// Table rows for natives: arguments and results written as literals, the
// native named by its export (so every row also checks the export table).
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tarvix/native.h"
#include "tests/support/native_call.h"

namespace tvx::test {

// A value written in a table; strings are made when the row runs.
struct Val {
  // type picks which field holds the value. u keeps the bits of an INDEX, BITS or BOOL, with an
  // INDEX stored as its two's-complement pattern. r holds a REAL and s the text of a STRING. A
  // default Val is NIL.
  uint16_t type = EV_NIL;
  uint32_t u = 0;
  float r = 0;
  const char* s = nullptr;
};

inline Val I(int32_t i) { return {EV_INDEX, uint32_t(i), 0, nullptr}; }
inline Val R(float r) { return {EV_REAL, 0, r, nullptr}; }
inline Val Bi(uint32_t u) { return {EV_BITS, u, 0, nullptr}; }
inline Val Bo(bool b) { return {EV_BOOL, b ? 1u : 0u, 0, nullptr}; }
inline Val S(const char* s) { return {EV_STRING, 0, 0, s}; }
inline Val Nil() { return {}; }

// A row with no error passes when the native returns want and shows no message box. If warning is
// set, exactly one warning box must appear as well. When error is set, want is ignored.
struct Case {
  const char* native;
  std::vector<Val> args;
  Val want = {};                 // the result, when no error is expected
  const char* error = nullptr;   // the run-time error's text
  const char* warning = nullptr; // a warning shown before the result
};

// Builds the trace text shown when a row fails, for example ExpAbs(-5,), with a comma after every
// argument.
inline std::string Describe(const Case& c) {
  std::string d = c.native;
  d += "(";
  for (const Val& v : c.args) {
    switch (v.type) {
      case EV_INDEX: d += std::to_string(int32_t(v.u)); break;
      case EV_REAL: d += std::to_string(v.r); break;
      case EV_BITS: d += "0x" + std::to_string(v.u); break;
      case EV_BOOL: d += v.u ? "TRUE" : "FALSE"; break;
      case EV_STRING: d += std::string("\"") + v.s + "\""; break;
      default: d += "NIL";
    }
    d += ",";
  }
  return d + ")";
}

class NativeCaseTest : public NativeFixture {
 protected:
  // STRING and REAL values go through the fixture's Str and Real builders. Every other type is
  // written straight into the Evalue as its type and raw bits.
  Evalue Make(const Val& v) {
    if (v.type == EV_STRING) return Str(v.s);
    if (v.type == EV_REAL) return Real(v.r);
    Evalue e{};
    e.type = v.type;
    e.p.u = v.u;
    return e;
  }

  static NativeFn Native(const char* name) { return reinterpret_cast<NativeFn>(TvxHostExport(name)); }

  // A name missing from the host's export table fails the test and returns an error result without
  // calling anything.
  NativeResult Run(const char* native, const std::vector<Val>& args) {
    NativeFn fn = Native(native);
    EXPECT_NE(fn, nullptr) << native << " is not exported";
    if (!fn) return {Evalue{}, true};
    std::vector<Evalue> values;
    for (const Val& v : args) values.push_back(Make(v));
    return CallVector(fn, values);
  }

  // Call takes a braced list, so the vector is spread into one according to its size. Seven values
  // is the most that are passed.
  NativeResult CallVector(NativeFn fn, const std::vector<Evalue>& values) {
    switch (values.size()) {
      case 0: return Call(fn, {});
      case 1: return Call(fn, {values[0]});
      case 2: return Call(fn, {values[0], values[1]});
      case 3: return Call(fn, {values[0], values[1], values[2]});
      case 4: return Call(fn, {values[0], values[1], values[2], values[3]});
      case 5: return Call(fn, {values[0], values[1], values[2], values[3], values[4]});
      case 6: return Call(fn, {values[0], values[1], values[2], values[3], values[4], values[5]});
      default: return Call(fn, {values[0], values[1], values[2], values[3], values[4], values[5], values[6]});
    }
  }

  static void ExpectValue(const Evalue& got, const Val& want) {
    ASSERT_EQ(got.type, want.type) << "type " << EvalueTypeName(got.type);
    if (want.type == EV_REAL) EXPECT_FLOAT_EQ(got.p.r, want.r);
    else if (want.type == EV_STRING) EXPECT_STREQ(EvalueString(&got), want.s);
    else EXPECT_EQ(got.p.u, want.u);
  }

  // Each row clears boxes_ first. An expected error must be the newest box, prefixed with the
  // runtime-error header. A success must show no box, or exactly one box with the warning header,
  // and only then is its value compared.
  void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(Describe(c));
      boxes_.clear();
      NativeResult r = Run(c.native, c.args);
      if (c.error) {
        EXPECT_TRUE(r.error);
        ASSERT_FALSE(boxes_.empty());
        EXPECT_EQ(boxes_.back(), std::string("Runtime Error -- TEST.EXP (0):\n") + c.error);
        continue;
      }
      EXPECT_FALSE(r.error) << LastMessage();
      if (c.warning) {
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_.back(), std::string("Runtime Warning -- TEST.EXP (0):\n") + c.warning);
      } else {
        EXPECT_TRUE(boxes_.empty()) << boxes_.back();
      }
      if (!r.error) ExpectValue(r.value, c.want);
    }
  }
};

}  // namespace tvx::test
