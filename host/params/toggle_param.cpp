// TOGGLE: a switch with a prompt; its check box reads "On" or "Off".
#include <new>

#include "host/params/param.h"
#include "host/params/param_args.h"
#include "host/script/interpreter/host_exports.h"
#include "host/script/interpreter/native_args.h"
#include "tarvix/dialog_template.h"
#include "tarvix/output.h"

namespace tvx::params {
namespace {

// Keeps one on/off switch as a Param widget, with a prompt at offset 0 and an auto check box at
// offset 1 whose label follows its state. The natives create it from a BOOL and a prompt, read and
// set the state, print it, and give it as "T" or "F". on and created start equal; Show and
// ShowDefault show one or the other, and Read takes the box's state back.
constexpr const char* kClass = "TOGGLE";
constexpr uint32_t kBox = 1;

class ToggleParam final : public Param {
 public:
  bool on = false, created = false;

  uint16_t ControlCount() const override { return 2; }
  int Width() const override { return unit * 45 / 4 + unit * 11; }
  Layout Controls(int x, int y) const override {
    return {PromptAt(x, y, unit * 41 / 4),
            {Ctl::Button, kAutoCheckBox | kTabStop | kGroup, x + unit * 45 / 4, y, unit * 11, STATICHEIGHT}};
  }
  void Show(const WidgetControls& c) override { ShowSwitch(c, on); }
  void ShowDefault(const WidgetControls& c) override { ShowSwitch(c, created); }
  void Read(const WidgetControls& c) override { on = c.Checked(kBox); }
  // A click only relabels the box; the state reaches on through Read.
  int Command(const WidgetControls& c, uint32_t offset, WORD code) override {
    if (offset != kBox || code != kButtonClicked) return 0;
    c.SetText(kBox, OnOff(c.Checked(kBox)));
    return 1;
  }
  // Saved as the single character T or F.
  void Save(const SetFileSet& set) const override { set.Write(Tag(), std::string(1, TF(on))); }
  void Restore(const SetFileSet& set) override {
    // A missing key leaves the state unchanged; an empty value, or one not starting with T, turns
    // it off.
    if (auto text = set.Read(Tag())) on = !text->empty() && (*text)[0] == 'T';
  }

 private:
  static void ShowSwitch(const WidgetControls& c, bool x) {
    c.SetCheck(kBox, x);
    c.SetText(kBox, OnOff(x));
  }
};

ToggleParam* Self(Evalue* argv) { return SelfAs<ToggleParam>(argv, kClass); }

bool SwitchArg(Evalue* argv, int k) {
  const Evalue* v = tvx::Arg(argv, k);
  // Only a BOOL is accepted, and any nonzero payload means on.
  if (v->type != EV_BOOL) ParameterError("Switch", PARAM_INVALID_TYPE);
  return v->p.u != 0;
}

}  // namespace
}  // namespace tvx::params

using namespace tvx::params;

extern "C" {

void ExpToggleNew(Evalue* result, int argc, Evalue* argv) {
  RequireArgs(argc, 3, "3 arguments required");
  const Evalue* tag = TagArg(argv);
  bool on = SwitchArg(argv, 2);
  const char* prompt = tvx::StringArg(argv, 3, "Prompt");
  // When allocation fails p stays null; a null object from AdoptParam then raises the run error.
  auto* p = new (std::nothrow) ToggleParam;
  if (p) {
    p->on = p->created = on;
    p->SetPrompt(prompt);
  }
  ObjectRec* o = AdoptParam(argv, kClass, p, tag);
  if (!o) RunError("Unable to allocate TOGGLE");
  ObjectSet(result, o);
}

void ExpToggleValue(Evalue* result, int, Evalue* argv) { BoolSet(result, Self(argv)->on); }

void ExpToggleSetValue(Evalue* result, int argc, Evalue* argv) {
  ToggleParam* p = Self(argv);
  RequireArgs(argc, 1, "1 argument required");
  // Changes only the current state; created keeps the creation value for ShowDefault.
  p->on = SwitchArg(argv, 1);
  BoolSet(result, p->on);
}

void ExpTogglePrintl(Evalue* result, int argc, Evalue* argv) {
  ToggleParam* p = Self(argv);
  OutToggleLine(OutTagArg(argc, argv), p->on, p->prompt);
  OutCommit();
  NilSet(result);
}

void ExpToggleSprint(Evalue* result, int, Evalue* argv) {
  char text[2] = {TF(Self(argv)->on), '\0'};
  tvx::SetText(result, text);
}

int ExpToggleDialogRegister(Evalue* value, void* record) { return DialogOf<ToggleParam>(value, record); }

}  // extern "C"

namespace {
const tvx::HostExport kToggleNatives[] = {
    TVX_NATIVE(ExpToggleNew),    TVX_NATIVE(ExpToggleValue),  TVX_NATIVE(ExpToggleSetValue),
    TVX_NATIVE(ExpTogglePrintl), TVX_NATIVE(ExpToggleSprint), TVX_CAPABILITY(ExpToggleDialogRegister),
};
const tvx::HostExportRegistrar kRegistrar(kToggleNatives);
}  // namespace
