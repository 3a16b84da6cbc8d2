// A runner with the parameter classes declared as scripts/lib/params.inc
// declares them (natives, capabilities and ivars), OUTPUT with its Dialog
// capability, a scratch directory for data and set files, and helpers to
// make objects and drive their Setup widgets.
#pragma once
#include <string>
#include <vector>

#include "tarvix/dialog_template.h"
#include "tarvix/setup_item.h"
#include "tests/output/output_fixture.h"

extern "C" {
// Declares, with C linkage, the natives and Dialog skills of the parameter classes and of OUTPUT.
// ParamsFixture then registers each class with its Dialog capability on top of OutputFixture.
// Tests make objects through Make, turn them into SetupItems through Item, read results back with
// Get and GetText, and use SetPath for the set file in the scratch directory. Each macro expands
// to one function declaration and is undefined after the list, so neither leaks into including
// files.
#define TVX_DECLARE_NATIVE(name) void name(Evalue*, int, Evalue*);
// A skill fills the target it is given and returns an int: the tests expect 1 when it accepts the
// value and 0 when the value is of another class.
#define TVX_DECLARE_SKILL(name) int name(Evalue*, void*);
TVX_DECLARE_NATIVE(ExpQuantNew)
TVX_DECLARE_NATIVE(ExpQuantValue)
TVX_DECLARE_NATIVE(ExpQuantSetValue)
TVX_DECLARE_NATIVE(ExpQuantPrintl)
TVX_DECLARE_SKILL(ExpQuantDialogRegister)
TVX_DECLARE_NATIVE(ExpIQuantNew)
TVX_DECLARE_NATIVE(ExpIQuantValue)
TVX_DECLARE_NATIVE(ExpIQuantPrintl)
TVX_DECLARE_SKILL(ExpIQuantDialogRegister)
TVX_DECLARE_NATIVE(ExpToggleNew)
TVX_DECLARE_NATIVE(ExpToggleValue)
TVX_DECLARE_NATIVE(ExpTogglePrintl)
TVX_DECLARE_SKILL(ExpToggleDialogRegister)
TVX_DECLARE_NATIVE(ExpSelectorNew)
TVX_DECLARE_NATIVE(ExpSelectorValue)
TVX_DECLARE_NATIVE(ExpSelectorSetStyle)
TVX_DECLARE_NATIVE(ExpSelectorPrintl)
TVX_DECLARE_SKILL(ExpSelectorDialogRegister)
TVX_DECLARE_NATIVE(ExpLabelNew)
TVX_DECLARE_NATIVE(ExpLabelValue)
TVX_DECLARE_NATIVE(ExpLabelPrintl)
TVX_DECLARE_SKILL(ExpLabelDialogRegister)
TVX_DECLARE_NATIVE(ExpNotesNew)
TVX_DECLARE_NATIVE(ExpNotesValue)
TVX_DECLARE_NATIVE(ExpNotesPrintl)
TVX_DECLARE_SKILL(ExpNotesDialogRegister)
TVX_DECLARE_NATIVE(ExpPotenNew)
TVX_DECLARE_NATIVE(ExpPotenValue)
TVX_DECLARE_NATIVE(ExpPotenReference)
TVX_DECLARE_NATIVE(ExpPotenPrintl)
TVX_DECLARE_SKILL(ExpPotenDialogRegister)
TVX_DECLARE_NATIVE(ExpOneparamNew)
TVX_DECLARE_NATIVE(ExpOneparamPrintl)
TVX_DECLARE_SKILL(ExpOneparamDialogRegister)
TVX_DECLARE_NATIVE(ExpTwoparamNew)
TVX_DECLARE_NATIVE(ExpTwoparamPrintl)
TVX_DECLARE_SKILL(ExpTwoparamDialogRegister)
TVX_DECLARE_SKILL(ExpOutputDialogRegister)
int POTEN(ClassRec*);
#undef TVX_DECLARE_NATIVE
#undef TVX_DECLARE_SKILL
}

namespace tvx::test {

// A value-initialized Evalue, passed where a constructor argument is NIL, such as a tag that
// should fall back to the class name.
inline Evalue Nil() { return Evalue{}; }

class ParamsFixture : public OutputFixture {
 protected:
  void SetUp() override {
    // The base SetUp runs first so that DefineClass and the runner are ready for the registrations
    // below.
    OutputFixture::SetUp();
    DefineClass("OUTPUT", {{"Dialog", AnyFn(ExpOutputDialogRegister)}});
    DefineClass("QUANT", {{"Dialog", AnyFn(ExpQuantDialogRegister)}});
    DefineClass("IQUANT", {{"Dialog", AnyFn(ExpIQuantDialogRegister)}});
    DefineClass("TOGGLE", {{"Dialog", AnyFn(ExpToggleDialogRegister)}});
    DefineClass("SELECTOR", {{"Dialog", AnyFn(ExpSelectorDialogRegister)}});
    DefineClass("LABEL", {{"Dialog", AnyFn(ExpLabelDialogRegister)}});
    DefineClass("NOTES", {{"Dialog", AnyFn(ExpNotesDialogRegister)}});
    Evalue poten = DefineClass("POTEN", {{"Dialog", AnyFn(ExpPotenDialogRegister)}});
    // POTEN's class setup must report 1, or the test stops here.
    ASSERT_EQ(POTEN(EvalueClass(&poten)), 1);
    // The instance variable lists fix the InstanceVar indices the tests use: for ONEPARAM, 0 is
    // Switch, 1 Val1 and 4 DefSwitch; for TWOPARAM, 0 is Switch, 1 Val1, 2 Val2 and 3 DefSwitch.
    DefineClass("ONEPARAM", {{"Dialog", AnyFn(ExpOneparamDialogRegister)}},
                {"Switch", "Val1", "Prompt", "PromptV1", "DefSwitch", "DefVal1"});
    DefineClass("TWOPARAM", {{"Dialog", AnyFn(ExpTwoparamDialogRegister)}},
                {"Switch", "Val1", "Val2", "DefSwitch", "DefVal1", "DefVal2", "Prompt", "PromptV1", "PromptV2"});
  }

  Evalue Class(const char* name) {
    Evalue c{};
    ClassSet(&c, FindClassByName(name));
    return c;
  }
  // A new object of the class by its constructor, held until the test ends.
  Evalue Make(const char* cls, NativeFn make, std::vector<Evalue> args) {
    // Constructors take the class value as their first argument, so it is put before the caller's
    // arguments.
    args.insert(args.begin(), Class(cls));
    NativeResult r = CallV(make, args);
    EXPECT_FALSE(r.error) << LastMessage();
    return Hold(r.value);
  }
  SetupItem Item(Evalue object, int unit = 8) {
    SetupItem item{};
    // The Dialog skill fills the item's object, counts and callbacks and must return 1. SetUnits,
    // when the item has one, gets the same unit for both axes; the default of 8 is the unit the
    // layout expectations are worked out for.
    EXPECT_EQ(ClassSkill(&object, TVX_DIALOG_SKILL, &item), 1);
    if (item.SetUnits) item.SetUnits(item.object, unit, unit);
    return item;
  }
  // A value native's result on the object.
  Evalue Get(NativeFn fn, const Evalue& object) {
    NativeResult r = Call(fn, {object});
    EXPECT_FALSE(r.error) << LastMessage();
    return r.value;
  }
  // A STRING result as text ("<not a STRING>" otherwise).
  std::string GetText(NativeFn fn, const Evalue& object) {
    Evalue v = Get(fn, object);
    const char* s = EvalueString(&v);
    // A null string pointer becomes a placeholder text instead of being used to build a
    // std::string, so a non-STRING result shows up as a readable mismatch.
    return s ? s : "<not a STRING>";
  }
  // The set file that the set-file tests write and read, inside the fixture's scratch directory.
  std::string SetPath() const { return (dir_ / "PARAMS.SET").string(); }
};

}  // namespace tvx::test
