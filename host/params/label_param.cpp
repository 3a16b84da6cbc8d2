// LABEL: a one-line text of at most Length - 1 characters.
#include <new>

#include "host/params/param.h"
#include "host/params/param_args.h"
#include "host/params/text_param.h"
#include "host/script/interpreter/host_exports.h"
#include "host/script/interpreter/native_args.h"
#include "tarvix/output.h"

namespace tvx::params {
namespace {

// SelfAs checks argv's object against this class name, and AdoptParam records it on the new
// object.
constexpr const char* kClass = "LABEL";
// Set files give a label no more than this.
constexpr size_t kRestoreMax = 126;
// What a missing key read as; a set that holds it leaves the label alone.
constexpr const char* kMissing = "@@@@@";

// A two-control widget: a prompt (control 0) and a one-line edit (control 1). The text, created,
// length and prompt members come from TextParam.
class LabelParam final : public TextParam {
 public:
  uint16_t ControlCount() const override { return 2; }
  // The prompt is 41/4 units wide, and the edit starts at 45/4 units, one unit of gap after it.
  // With unit 8 the width is 90 + 160 = 250.
  int Width() const override { return unit * 45 / 4 + unit * 20; }
  Layout Controls(int x, int y) const override {
    return {PromptAt(x, y, unit * 41 / 4), EditAt(x + unit * 45 / 4, y, unit * 20)};
  }
  void Show(const WidgetControls& c) override { ShowText(c, text); }
  void ShowDefault(const WidgetControls& c) override { ShowText(c, created); }
  // Takes at most Max() characters from the edit, then Set applies the label's own rules.
  void Read(const WidgetControls& c) override { Set(c.Text(1, Max())); }
  void Save(const SetFileSet& set) const override { set.Write(Tag(), text); }
  void Restore(const SetFileSet& set) override {
    // Only a key that is present and is not the missing marker changes the label. At most 126
    // characters are read from it.
    if (auto t = set.Read(Tag(), kRestoreMax); t && *t != kMissing) Set(*t);
  }

 private:
  void ShowText(const WidgetControls& c, const std::string& t) const {
    // The limit is set before the text, so the edit never holds more than length characters.
    c.LimitText(1, length);
    c.SetText(1, t.c_str());
  }
};

LabelParam* Self(Evalue* argv) { return SelfAs<LabelParam>(argv, kClass); }

}  // namespace
}  // namespace tvx::params

using namespace tvx::params;
using tvx::Arg;

extern "C" {

void ExpLabelNew(Evalue* result, int argc, Evalue* argv) {
  // The four arguments are tag, length, text or NIL, and prompt.
  RequireArgs(argc, 4, "4 arguments required");
  const Evalue* tag = TagArg(argv);
  int32_t length = LengthArg(argv, 2);
  const char* text = TextOrNilArg(argv, 3, "Text");
  if (Arg(argv, 4)->type != EV_STRING) RunError("Prompt must be STRING");
  LabelParam* p = MakeText<LabelParam>(length, text, EvalueString(Arg(argv, 4)));
  ObjectRec* o = AdoptParam(argv, kClass, p, tag);
  // A failed adoption raises an error and returns no object.
  if (!o) RunError("Unable to allocate label");
  ObjectSet(result, o);
}

void ExpLabelValue(Evalue* result, int, Evalue* argv) { tvx::SetText(result, Self(argv)->text.c_str()); }

// Returns the argument, whole, whatever the label kept of it.
void ExpLabelSetValue(Evalue* result, int argc, Evalue* argv) {
  LabelParam* p = Self(argv);
  RequireArgs(argc, 1, "1 argument required");
  const char* text = tvx::StringArg(argv, 1, "Text");
  // The label keeps what SetTextCut leaves of the text, while the result below is the argument as
  // passed.
  SetTextCut(p, text);
  EvalueCopy(result, Arg(argv, 1));
}

void ExpLabelPrintl(Evalue* result, int argc, Evalue* argv) {
  LabelParam* p = Self(argv);
  OutLabelLine(OutTagArg(argc, argv), p->text.c_str(), p->prompt);
  OutCommit();
  NilSet(result);
}

void ExpLabelSprint(Evalue* result, int argc, Evalue* argv) {
  LabelParam* p = Self(argv);
  // With no format argument, at most 127 characters of the text are printed.
  const char* format = FormatArgOr(argc, argv, "%.127s", {Conv::Text});
  SetSprintResult(result, format, {tvx::FormatArg::Text(p->text.c_str())});
}

int ExpLabelDialogRegister(Evalue* value, void* record) { return DialogOf<LabelParam>(value, record); }

}  // extern "C"

namespace {
const tvx::HostExport kLabelNatives[] = {
    TVX_NATIVE(ExpLabelNew),    TVX_NATIVE(ExpLabelValue),  TVX_NATIVE(ExpLabelSetValue),
    TVX_NATIVE(ExpLabelPrintl), TVX_NATIVE(ExpLabelSprint), TVX_CAPABILITY(ExpLabelDialogRegister),
};
const tvx::HostExportRegistrar kRegistrar(kLabelNatives);
}  // namespace
