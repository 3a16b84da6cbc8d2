// ONEPARAM and TWOPARAM: a switch with one or two values that count only
// while it is on. Their state lives in the object's instance variables,
// where scripts read it; one table says where each kind keeps what.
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

// Implements two switch parameters, one with a single real value and one with two, through one
// SwitchParam class driven by a SwitchKind table. The widget holds no state of its own: the
// switch, the values, their created copies and the prompts all live in the object's instance
// variables at the positions its kind lists, so Show, Read, Save and Restore work directly on
// those slots. New checks the arguments, adopts the widget, checks that the class declares enough
// instance variables and copies each argument into both its current and its created slot. Self and
// Dialog accept an object only when its kind is the very table asked for.
constexpr uint32_t kBox = 1;
// Offset 0 is the prompt and 1 the check box; then each value has a prompt and an edit, with value
// 0 at 2 and 3 and value 1 at 4 and 5.
uint32_t ValuePrompt(int j) { return uint32_t(2 + 2 * j); }
uint32_t ValueEdit(int j) { return uint32_t(3 + 2 * j); }

// Instance variable positions of one kind.
struct SwitchKind {
  const char* cls;
  int values;  // 1 or 2
  // Instance variable indexes; the second-value entries are 0 in the one-value kind.
  uint16_t on, value[2], created_on, created_value[2], prompt, value_prompt[2];
  uint32_t ivars;  // the class must declare at least these
  const char* count_error;
  const char* save_format;     // switch, then the values
  const char* restore_format;
};

// ONEPARAM slots: switch 0, value 1, prompt 2, value prompt 3, created switch 4, created value 5,
// six in all.
constexpr SwitchKind kOneParam{"ONEPARAM", 1, 0, {1, 0}, 4, {5, 0}, 2, {3, 0}, 6, "5 arguments required",
                               "%c,%$G", "%c,%$E"};
// TWOPARAM slots: switch 0, values 1 and 2, created switch 3, created values 4 and 5, prompt 6,
// value prompts 7 and 8, nine in all.
constexpr SwitchKind kTwoParam{"TWOPARAM", 2, 0, {1, 2}, 3, {4, 5}, 6, {7, 8}, 9, "7 arguments required",
                               "%c, %$G, %$G", "%c, %$E, %$E"};

class SwitchParam final : public Param {
 public:
  explicit SwitchParam(const SwitchKind& k) : kind(k) {}
  // Refers to one of the two static tables; Self and Dialog compare its address, not its contents.
  const SwitchKind& kind;

  Evalue* Var(uint16_t k) const { return ObjectIvar(object, k); }
  // A slot that is not a BOOL reads as off, one that is not a REAL reads as 0, and one that is not
  // a string reads as the empty text.
  bool On(uint16_t k) const { return Var(k)->type == EV_BOOL && Var(k)->p.u != 0; }
  float Real(uint16_t k) const { return Var(k)->type == EV_REAL ? Var(k)->p.r : 0.0f; }
  const char* Text(uint16_t k) const {
    const char* s = EvalueString(Var(k));
    return s ? s : "";
  }

  uint16_t ControlCount() const override { return uint16_t(2 + 2 * kind.values); }
  // The width leaves room for two value columns whatever the kind.
  int Width() const override { return unit * 90 / 8 + unit * 25 / 8 + 2 * (unit * 30 / 8) + 2 * unit * 5; }
  Layout Controls(int x, int y) const override {
    int box_x = x + unit * 90 / 8, box_cx = unit * 25 / 8;
    Layout controls{{Ctl::Static, kGroup, x, y + 1, unit * 82 / 8, STATICHEIGHT},
                    {Ctl::Button, kAutoCheckBox | kTabStop | kGroup, box_x, y + 1, box_cx, STATICHEIGHT}};
    int vx = box_x + box_cx, prompt_cx = unit * 5, edit_cx = unit * 30 / 8;
    for (int j = 0; j < kind.values; ++j) {
      controls.push_back({Ctl::Static, kGroup, vx, y + 2, prompt_cx, STATICHEIGHT});
      controls.push_back(EditAt(vx + prompt_cx, y, edit_cx));
      vx += prompt_cx + edit_cx;
    }
    return controls;
  }
  void Init(const WidgetControls& c) override {
    c.SetText(0, Text(kind.prompt));
    for (int j = 0; j < kind.values; ++j) c.SetText(ValuePrompt(j), Text(kind.value_prompt[j]));
  }
  void Show(const WidgetControls& c) override { ShowFrom(c, kind.on, kind.value); }
  void ShowDefault(const WidgetControls& c) override { ShowFrom(c, kind.created_on, kind.created_value); }
  void Read(const WidgetControls& c) override {
    // Writes straight into the instance variables; the values are stored even while the switch is
    // off.
    BoolSet(Var(kind.on), c.Checked(kBox));
    for (int j = 0; j < kind.values; ++j) RealSet(Var(kind.value[j]), ParseReal(c.Text(ValueEdit(j))));
  }
  int Command(const WidgetControls& c, uint32_t offset, WORD code) override {
    if (offset == kBox && code == kButtonClicked) {
      // A click relabels the box and enables or disables the value controls at once, before Read
      // runs.
      ShowSwitch(c, c.Checked(kBox));
      return 1;
    }
    for (int j = 0; j < kind.values; ++j)
      if (offset == ValueEdit(j) && code == kEditKillFocus) {
        // Leaving a value edit rewrites its text in ShowReal's form of the parsed number.
        NormaliseReal(c, offset);
        return 1;
      }
    return 0;
  }
  void Focus(const WidgetControls& c) override { c.Focus(kBox); }
  void Save(const SetFileSet& set) const override {
    char text[80];
    // Both values are always passed; the one-value format uses only the first.
    lsprintf(text, sizeof text, kind.save_format, TF(On(kind.on)), double(Real(kind.value[0])),
             double(Real(kind.value[1])));
    set.Write(Tag(), text);
  }
  void Restore(const SetFileSet& set) override {
    char flag = 0;
    float v[2] = {};
    auto text = set.Read(Tag());
    // Applies the set only when the switch and every value parse, 2 fields for ONEPARAM and 3 for
    // TWOPARAM; otherwise nothing changes.
    if (!text || lsscanf(text->c_str(), kind.restore_format, &flag, &v[0], &v[1]) != 1 + kind.values) return;
    // Only 'T' turns the switch on.
    BoolSet(Var(kind.on), flag == 'T');
    for (int j = 0; j < kind.values; ++j) RealSet(Var(kind.value[j]), v[j]);
  }

 private:
  void ShowFrom(const WidgetControls& c, uint16_t on, const uint16_t* values) const {
    for (int j = 0; j < kind.values; ++j) ShowRealIn(c, ValueEdit(j), Real(values[j]));
    c.SetCheck(kBox, On(on));
    ShowSwitch(c, On(on));
  }
  // The values count only while the switch is on.
  void ShowSwitch(const WidgetControls& c, bool on) const {
    c.SetText(kBox, OnOff(on));
    for (int j = 0; j < kind.values; ++j) {
      c.Enable(ValuePrompt(j), on);
      c.Enable(ValueEdit(j), on);
    }
  }
};

// Arguments after Tag: Switch, the values, Prompt, then a prompt per value.
void New(const SwitchKind& k, Evalue* result, int argc, Evalue* argv) {
  // ONEPARAM needs 5 arguments (switch 2, value 3, prompt 4, value prompt 5); TWOPARAM needs 7
  // (switch 2, values 3 and 4, prompt 5, value prompts 6 and 7).
  RequireArgs(argc, 2 + 2 * k.values + 1, k.count_error);
  const Evalue* tag = TagArg(argv);
  static constexpr const char* kValueNames[] = {"Val1", "Val2"};
  static constexpr const char* kPromptNames[] = {"PromptV1", "PromptV2"};
  if (Arg(argv, 2)->type != EV_BOOL) ParameterError("Switch", PARAM_INVALID_TYPE);
  // These calls only check types; the values are copied from argv once the object exists.
  for (int j = 0; j < k.values; ++j) RealArg(argv, 3 + j, kValueNames[j]);
  int prompt_arg = 3 + k.values;
  StringArg(argv, prompt_arg, "Prompt");
  for (int j = 0; j < k.values; ++j) StringArg(argv, prompt_arg + 1 + j, kPromptNames[j]);

  ObjectRec* o = AdoptParam(argv, k.cls, new (std::nothrow) SwitchParam(k), tag);
  // An object whose class has fewer instance variables than the kind needs is deleted and fails
  // like an allocation failure.
  if (o && o->nivars < k.ivars) {
    ObjectDelete(o);
    o = nullptr;
  }
  if (!o) RunError("Unable to create object");
  // Current and created slots get the same values, so ShowDefault first shows the creation state.
  EvalueCopy(ObjectIvar(o, k.on), Arg(argv, 2));
  EvalueCopy(ObjectIvar(o, k.created_on), Arg(argv, 2));
  for (int j = 0; j < k.values; ++j) {
    EvalueCopy(ObjectIvar(o, k.value[j]), Arg(argv, 3 + j));
    EvalueCopy(ObjectIvar(o, k.created_value[j]), Arg(argv, 3 + j));
    EvalueCopy(ObjectIvar(o, k.value_prompt[j]), Arg(argv, prompt_arg + 1 + j));
  }
  EvalueCopy(ObjectIvar(o, k.prompt), Arg(argv, prompt_arg));
  ObjectSet(result, o);
}

SwitchParam* Self(const SwitchKind& k, Evalue* argv) {
  SwitchParam* p = ParamAs<SwitchParam>(argv);
  // A ONEPARAM object passed where TWOPARAM is expected, or the reverse, raises a parameter error.
  if (!p || &p->kind != &k) ParameterError(k.cls, PARAM_INVALID_TYPE);
  return p;
}

template <const SwitchKind& K>
int Dialog(Evalue* value, void* record) {
  SwitchParam* p = ParamAs<SwitchParam>(value);
  // A widget of the other kind counts as none: the setup item is cleared and 0 is returned.
  if (p && &p->kind != &K) p = nullptr;
  auto* item = static_cast<SetupItem*>(record);
  if (!p) {
    *item = SetupItem{};
    return 0;
  }
  return FillSetupItem(p, item);
}

}  // namespace
}  // namespace tvx::params

using namespace tvx::params;

extern "C" {

void ExpOneparamNew(Evalue* result, int argc, Evalue* argv) { New(kOneParam, result, argc, argv); }

void ExpOneparamPrintl(Evalue* result, int argc, Evalue* argv) {
  SwitchParam* p = Self(kOneParam, argv);
  const SwitchKind& k = p->kind;
  OutOneParamLine(OutTagArg(argc, argv), p->On(k.on), p->Real(k.value[0]), p->Text(k.prompt),
                  p->Text(k.value_prompt[0]));
  OutCommit();
  NilSet(result);
}

int ExpOneparamDialogRegister(Evalue* value, void* record) { return Dialog<kOneParam>(value, record); }

void ExpTwoparamNew(Evalue* result, int argc, Evalue* argv) { New(kTwoParam, result, argc, argv); }

void ExpTwoparamPrintl(Evalue* result, int argc, Evalue* argv) {
  SwitchParam* p = Self(kTwoParam, argv);
  const SwitchKind& k = p->kind;
  OutTwoParamLine(OutTagArg(argc, argv), p->On(k.on), p->Real(k.value[0]), p->Real(k.value[1]), p->Text(k.prompt),
                  p->Text(k.value_prompt[0]), p->Text(k.value_prompt[1]));
  OutCommit();
  NilSet(result);
}

int ExpTwoparamDialogRegister(Evalue* value, void* record) { return Dialog<kTwoParam>(value, record); }

}  // extern "C"

namespace {
const tvx::HostExport kSwitchNatives[] = {
    TVX_NATIVE(ExpOneparamNew), TVX_NATIVE(ExpOneparamPrintl), TVX_CAPABILITY(ExpOneparamDialogRegister),
    TVX_NATIVE(ExpTwoparamNew), TVX_NATIVE(ExpTwoparamPrintl), TVX_CAPABILITY(ExpTwoparamDialogRegister),
};
const tvx::HostExportRegistrar kRegistrar(kSwitchNatives);
}  // namespace
