// A runner with the script classes of the table library defined as the
// system script library defines them (TABLE, DATACOL and the column
// specifiers), and helpers to make tables and run code that may raise.
#pragma once
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "host/data/table.h"
#include "host/script/values/symlist.h"
#include "tarvix/table.h"
#include "tests/support/native_call.h"

extern "C" {
int ExpTableDialogRegister(Evalue* value, void* record);
int ExpDataColRegister(Evalue* value, void* record);
}

namespace tvx::test {

template <class F>
TvxAnyFn AnyFn(F* f) {
  return reinterpret_cast<TvxAnyFn>(f);
}

class TableFixture : public NativeFixture {
 protected:
  void SetUp() override {
    NativeFixture::SetUp();
    DefineClass("TABLE", {{"Dialog", AnyFn(ExpTableDialogRegister)}});
    DefineClass("DATACOL", {{"DataCol", AnyFn(ExpDataColRegister)}});
    DefineClass("REALCOL", {{"TableColumn", AnyFn(TableColumnReal)}}, {"Tag", "Label"});
    DefineClass("INDEXCOL", {{"TableColumn", AnyFn(TableColumnIndex)}}, {"Tag", "Label"});
    DefineClass("BITSCOL", {{"TableColumn", AnyFn(TableColumnBits)}}, {"Tag", "Label"});
    DefineClass("STRINGCOL", {{"TableColumn", AnyFn(TableColumnString)}}, {"Tag", "Label"});
    DefineClass("BYTECOL", {{"TableColumn", AnyFn(TableColumnByte)}}, {"Tag", "Label"});
  }
  void TearDown() override {
    for (Evalue& e : held_values_) NilSet(&e);
    NativeFixture::TearDown();
  }

  Evalue DefineClass(const char* name, std::initializer_list<std::pair<const char*, TvxAnyFn>> imethods,
                     std::initializer_list<const char*> ivars = {}) {
    Evalue cls{};
    ClassSet(&cls, ClassNew(StringMake(name), nullptr));
    for (const auto& [selector, fn] : imethods) {
      Evalue code{};
      CodeSet(&code, reinterpret_cast<NativeFn>(fn));
      ClassAddSelector(EvalueClass(&cls), selector, 1, &code);
    }
    Evalue nil{};
    for (const char* v : ivars) ClassAddSelector(EvalueClass(&cls), v, 1, &nil);
    SymListPut(runner_.globals, name, &cls);
    return cls;
  }

  // Keeps the value alive until the test ends.
  Evalue Hold(const Evalue& v) {
    held_values_.emplace_back();
    EvalueCopy(&held_values_.back(), &v);
    return held_values_.back();
  }
  Evalue Hold(ObjectRec* o) {
    Evalue v{};
    ObjectSet(&v, o);
    Evalue held = Hold(v);
    NilSet(&v);
    return held;
  }

  // A column specifier of the class named, with its Tag and Label.
  Evalue Specifier(const char* cls, const char* tag, const char* label) {
    Evalue c{};
    ClassSet(&c, FindClassByName(cls));
    Evalue o = Hold(ObjectNew(&c, nullptr, nullptr));
    Evalue t = Str(tag), l = Str(label);
    EvalueCopy(InstanceVarByName(&o, "Tag"), &t);
    EvalueCopy(InstanceVarByName(&o, "Label"), &l);
    return o;
  }

  // Runs f as a native would run; a run-time error it raises is caught.
  // f must hold nothing with a destructor when it raises.
  NativeResult Run(std::function<void()> f) {
    pending_ = std::move(f);
    return Call([](Evalue*, int, Evalue*) { pending_(); }, {});
  }

  static inline std::function<void()> pending_;
  std::vector<Evalue> held_values_;
};

}  // namespace tvx::test
