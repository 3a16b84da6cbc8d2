// POTEN: a potential, given against the reference electrode or against the
// open-circuit potential Eoc. Eoc is one value of the class, shared by
// every POTEN of the script; the class's initialisation makes its place.
#include <new>

#include "host/params/param.h"
#include "host/params/param_args.h"
#include "host/script/interpreter/host_exports.h"
#include "host/script/interpreter/native_args.h"
#include "tarvix/dialog_template.h"
#include "tarvix/numtext.h"
#include "tarvix/output.h"

namespace tvx::params {
namespace {

// The class name used for lookups, parameter errors and the default tag.
constexpr const char* kClass = "POTEN";
// Control offsets.
constexpr uint32_t kEdit = 1, kVsEref = 2, kVsEoc = 3;

// Four controls: the prompt, the edit, and two auto radio buttons for "vs Eref" and "vs Eoc" that
// start one group.
class PotenParam final : public Param {
 public:
  // `created` and `created_vs_eoc` hold the constructor's arguments for `ShowDefault`.
  float value = 0, created = 0;
  bool vs_eoc = false, created_vs_eoc = false;

  uint16_t ControlCount() const override { return 4; }
  // With `unit` 8, the edit starts at 90 and is 44 wide, and the two radios are 40 wide each: 90 +
  // 44 + 80 = 214.
  int Width() const override { return unit * 45 / 4 + unit * 11 / 2 + unit * 10; }
  Layout Controls(int x, int y) const override {
    int edit_x = x + unit * 45 / 4, radio_x = edit_x + unit * 11 / 2, radio_cx = unit * 5;
    return {PromptAt(x, y, unit * 41 / 4), EditAt(edit_x, y, unit * 11 / 2),
            {Ctl::Button, kAutoRadio | kGroup | kTabStop, radio_x, y + 1, radio_cx, STATICHEIGHT},
            {Ctl::Button, kAutoRadio, radio_x + radio_cx, y + 1, radio_cx, STATICHEIGHT}};
  }
  void Init(const WidgetControls& c) override {
    Param::Init(c);
    c.SetText(kVsEref, "vs Eref");
    c.SetText(kVsEoc, "vs Eoc");
  }
  void Show(const WidgetControls& c) override { ShowValue(c, value, vs_eoc); }
  void ShowDefault(const WidgetControls& c) override { ShowValue(c, created, created_vs_eoc); }
  void Read(const WidgetControls& c) override {
    value = ParseReal(c.Text(kEdit));
    // Only the "vs Eoc" radio is read; the group keeps the two radios exclusive.
    vs_eoc = c.Checked(kVsEoc);
  }
  int Command(const WidgetControls& c, uint32_t offset, WORD code) override {
    if (offset != kEdit || code != kEditKillFocus) return 0;
    // The kill-focus of the edit rewrites it as the number it parses to; other notifications
    // return 0.
    NormaliseReal(c, kEdit);
    return 1;
  }
  // Saves the value and the flag as "number, letter"; `Restore` reads the same shape back.
  void Save(const SetFileSet& set) const override {
    char text[48];
    lsprintf(text, sizeof text, "%$G, %c", double(value), TF(vs_eoc));
    set.Write(Tag(), text);
  }
  void Restore(const SetFileSet& set) override {
    float x;
    char flag;
    // Both fields must scan, or neither changes; only 'T' restores "vs Eoc".
    if (auto text = set.Read(Tag()); text && lsscanf(text->c_str(), "%$E, %c", &x, &flag) == 2) {
      value = x;
      vs_eoc = flag == 'T';
    }
  }

 private:
  // Exactly one radio is checked, matching the flag.
  static void ShowValue(const WidgetControls& c, float x, bool eoc) {
    ShowRealIn(c, kEdit, x);
    c.SetCheck(kVsEref, !eoc);
    c.SetCheck(kVsEoc, eoc);
  }
};

// The class's Eoc: REAL or NIL, never a counted value.
Evalue* FindEoc(const Evalue* v) {
  // The search starts from a class value or from an object's class and climbs the superclasses;
  // the first class with data supplies Eoc. A subclass of POTEN therefore shares POTEN's Eoc.
  ClassRec* cls = v->type == EV_CLASS ? EvalueClass(v) : (EvalueObject(v) ? EvalueObject(v)->cls : nullptr);
  for (; cls; cls = cls->superclass)
    if (cls->data) return static_cast<Evalue*>(cls->data);
  return nullptr;
}

// Raises when no class in the chain has been initialised.
Evalue* Eoc(const Evalue* v) {
  Evalue* eoc = FindEoc(v);
  if (!eoc) RunError("Class POTEN not initialized");
  return eoc;
}

PotenParam* Self(Evalue* argv) { return SelfAs<PotenParam>(argv, kClass); }

// Returns 0 when the Evalue cannot be allocated, which fails the class initialisation.
int InitClass(ClassRec* cls) {
  auto* eoc = static_cast<Evalue*>(ChAlloc(sizeof(Evalue)));
  if (!eoc) return 0;
  ClassSetData(cls, eoc);
  return 1;
}

}  // namespace
}  // namespace tvx::params

using namespace tvx::params;
using tvx::Arg;

extern "C" {

// Arguments: tag, quantity (REAL), VsEoc (BOOL) and prompt, so `argc` must be 5; each is checked
// before the allocation.
void ExpPotenNew(Evalue* result, int argc, Evalue* argv) {
  RequireArgs(argc, 4, "4 arguments required");
  const Evalue* tag = TagArg(argv);
  float q = tvx::RealArg(argv, 2, "Quantity");
  if (Arg(argv, 3)->type != EV_BOOL) ParameterError("VsEoc", PARAM_INVALID_TYPE);
  bool vs_eoc = Arg(argv, 3)->p.u != 0;
  const char* prompt = tvx::StringArg(argv, 4, "Prompt");
  auto* p = new (std::nothrow) PotenParam;
  if (p) {
    p->value = p->created = q;
    p->vs_eoc = p->created_vs_eoc = vs_eoc;
    p->SetPrompt(prompt);
  }
  ObjectRec* o = AdoptParam(argv, kClass, p, tag);
  if (!o) RunError("Unable to allocate POTEN");
  ObjectSet(result, o);
}

void ExpPotenValue(Evalue* result, int, Evalue* argv) { RealSet(result, Self(argv)->value); }

// NIL keeps the part it stands for.
void ExpPotenSetValue(Evalue* result, int argc, Evalue* argv) {
  PotenParam* p = Self(argv);
  RequireArgs(argc, 2, "3 arguments required");
  const Evalue* q = Arg(argv, 1);
  const Evalue* flag = Arg(argv, 2);
  if (q->type != EV_REAL && q->type != EV_NIL) ParameterError("Quantity", PARAM_INVALID_TYPE);
  if (flag->type != EV_BOOL && flag->type != EV_NIL) ParameterError("vsEoc", PARAM_INVALID_TYPE);
  if (q->type == EV_REAL) p->value = q->p.r;
  if (flag->type == EV_BOOL) p->vs_eoc = flag->p.u != 0;
  RealSet(result, p->value);
}

// A value given vs Eoc is shifted by Eoc: 0.2 with Eoc −0.45 gives −0.25. It raises when Eoc is
// still NIL.
void ExpPotenVsEref(Evalue* result, int, Evalue* argv) {
  PotenParam* p = Self(argv);
  if (!p->vs_eoc) {
    RealSet(result, p->value);
    return;
  }
  const Evalue* eoc = Eoc(argv);
  if (eoc->type != EV_REAL) RunError("Eoc not determined");
  RealSet(result, p->value + eoc->p.r);
}

// No `Self` check: the receiver may be the class or any object of it, since only the class's
// shared Eoc changes. The result is a copy of the argument.
void ExpPotenSetEoc(Evalue* result, int argc, Evalue* argv) {
  RequireArgs(argc, 1, "1 argument required");
  const Evalue* v = Arg(argv, 1);
  if (v->type != EV_REAL && v->type != EV_NIL) ParameterError("Eoc", PARAM_INVALID_TYPE);
  Evalue* eoc = Eoc(argv);
  EvalueCopy(eoc, v);
  EvalueCopy(result, v);
}

// Gives the shared Eoc, either REAL or NIL.
void ExpPotenEoc(Evalue* result, int, Evalue* argv) { EvalueCopy(result, Eoc(argv)); }

void ExpPotenReference(Evalue* result, int, Evalue* argv) { BoolSet(result, Self(argv)->vs_eoc); }

// Returns the previous flag, not the new one.
void ExpPotenSetReference(Evalue* result, int argc, Evalue* argv) {
  PotenParam* p = Self(argv);
  if (argc != 2 || Arg(argv, 1)->type != EV_BOOL) RunError("Argument must be BOOL.");
  bool old = p->vs_eoc;
  p->vs_eoc = Arg(argv, 1)->p.u != 0;
  BoolSet(result, old);
}

void ExpPotenPrintl(Evalue* result, int argc, Evalue* argv) {
  PotenParam* p = Self(argv);
  OutPotenLine(OutTagArg(argc, argv), p->value, p->vs_eoc, p->prompt);
  OutCommit();
  NilSet(result);
}

// The default format takes a real and then a character; a script's format must have those two
// conversions in that order.
void ExpPotenSprint(Evalue* result, int argc, Evalue* argv) {
  PotenParam* p = Self(argv);
  const char* format = FormatArgOr(argc, argv, "%$G, %c", {Conv::Real, Conv::Char});
  SetSprintResult(result, format, {tvx::FormatArg::Real(p->value), tvx::FormatArg::Int(TF(p->vs_eoc))});
}

int ExpPotenDialogRegister(Evalue* value, void* record) { return DialogOf<PotenParam>(value, record); }

// The class initialisation of POTEN: the place of Eoc, NIL at first.
int POTEN(ClassRec* cls) { return InitClass(cls); }

}  // extern "C"

namespace {
const tvx::HostExport kPotenNatives[] = {
    TVX_NATIVE(ExpPotenNew),          TVX_NATIVE(ExpPotenValue),     TVX_NATIVE(ExpPotenSetValue),
    TVX_NATIVE(ExpPotenVsEref),       TVX_NATIVE(ExpPotenSetEoc),    TVX_NATIVE(ExpPotenEoc),
    TVX_NATIVE(ExpPotenReference),    TVX_NATIVE(ExpPotenSetReference), TVX_NATIVE(ExpPotenPrintl),
    TVX_NATIVE(ExpPotenSprint),       TVX_CAPABILITY(ExpPotenDialogRegister),
};
const tvx::HostExportRegistrar kRegistrar(kPotenNatives);
// Binds `POTEN` to the class of that name as its initialiser, which makes the Eoc slot that `Eoc`
// requires.
const tvx::ClassHookEntry kHooks[] = {{"POTEN", &POTEN}};
const tvx::ClassHookRegistrar kHookRegistrar(kHooks);
}  // namespace
