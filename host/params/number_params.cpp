// QUANT and IQUANT: one number with a prompt, told once; the two differ
// only by the value's type and its texts.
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

// The QUANT traits: a float value, read from a REAL argument and written to the set file through
// `lsprintf`/`lsscanf` with the `$` flag.
struct RealTraits {
  using Value = float;
  static constexpr const char* kClass = "QUANT";
  static constexpr const char* kNoMemory = "Unable to allocate QUANT";
  static constexpr const char* kSprint = "%G";
  static constexpr Conv kConv = Conv::Real;
  static Value Take(Evalue* argv, int k) { return RealArg(argv, k, "Quantity"); }
  static void Set(Evalue* v, Value x) { RealSet(v, x); }
  static std::string Show(Value x) { return ShowReal(x); }
  static Value Parse(const std::string& text) { return ParseReal(text); }
  static FormatArg Arg(Value x) { return FormatArg::Real(x); }
  // The 32-character buffer holds the longest `%G` text of a float.
  static std::string SaveText(Value x) {
    char text[32];
    lsprintf(text, sizeof text, "%$G", double(x));
    return text;
  }
  // True only when exactly one value was scanned; `Restore` leaves `value` alone otherwise.
  static bool RestoreText(const std::string& text, Value* x) { return lsscanf(text.c_str(), "%$E", x) == 1; }
  static void Printl(const char* tag, Value x, const char* prompt) { OutQuantLine(tag, x, prompt); }
};

// The IQUANT traits: an `int32_t` value whose set-file text is the same text the edit shows.
struct IndexTraits {
  using Value = int32_t;
  static constexpr const char* kClass = "IQUANT";
  static constexpr const char* kNoMemory = "Unable to allocate IQUANT";
  static constexpr const char* kSprint = "%ld";
  static constexpr Conv kConv = Conv::Integer;
  static Value Take(Evalue* argv, int k) { return IndexArg(argv, k, "Quantity"); }
  static void Set(Evalue* v, Value x) { IndexSet(v, x); }
  static std::string Show(Value x) { return ShowIndex(x); }
  static Value Parse(const std::string& text) { return ParseIndex(text); }
  static FormatArg Arg(Value x) { return FormatArg::Int(x); }
  static std::string SaveText(Value x) { return ShowIndex(x); }
  static bool RestoreText(const std::string& text, Value* x) { return lsscanf(text.c_str(), "%ld", x) == 1; }
  static void Printl(const char* tag, Value x, const char* prompt) { OutIQuantLine(tag, x, prompt); }
};

// One widget of two controls: the prompt at offset 0 and the edit at offset 1.
template <class Tr>
class NumberParam final : public Param {
 public:
  using Value = typename Tr::Value;
  // `value` is the current setting; `created` is the constructor's value, which `ShowDefault` puts
  // back into the edit.
  Value value{}, created{};

  uint16_t ControlCount() const override { return 2; }
  // The prompt is 41/4 units wide, the edit starts at 45/4 units and is 11 units wide; with `unit`
  // 8 the edit starts at x + 90 and the widget is 178 wide.
  int Width() const override { return unit * 45 / 4 + unit * 11; }
  Layout Controls(int x, int y) const override {
    return {PromptAt(x, y, unit * 41 / 4), EditAt(x + unit * 45 / 4, y, unit * 11)};
  }
  void Show(const WidgetControls& c) override { ShowValue(c, value); }
  void ShowDefault(const WidgetControls& c) override { ShowValue(c, created); }
  void Read(const WidgetControls& c) override { value = Tr::Parse(c.Text(1)); }
  // The edit shows the number as it was understood once the user leaves it.
  int Command(const WidgetControls& c, uint32_t offset, WORD code) override {
    // Any other notification returns 0, so the dialog deals with it itself.
    if (offset != 1 || code != kEditKillFocus) return 0;
    // Replacing the text with the parsed value shown again makes the edit show exactly what `Read`
    // will store.
    c.SetText(1, Tr::Show(Tr::Parse(c.Text(1))).c_str());
    return 1;
  }
  void Save(const SetFileSet& set) const override { set.Write(Tag(), Tr::SaveText(value)); }
  void Restore(const SetFileSet& set) override {
    Value x;
    // A missing tag or text that does not scan keeps the current value.
    if (auto text = set.Read(Tag()); text && Tr::RestoreText(*text, &x)) value = x;
  }

 private:
  void ShowValue(const WidgetControls& c, Value x) const {
    c.SetText(1, Tr::Show(x).c_str());
    // Clears the selection that setting the text leaves in the edit.
    c.ClearSelection(1);
  }
};

// The constructor native: `argv[1]` is the tag, `argv[2]` the quantity and `argv[3]` the prompt;
// `argc` must be 4. Every check that can longjmp runs before the allocation, so none can leak `p`.
template <class Tr>
void New(Evalue* result, int argc, Evalue* argv) {
  RequireArgs(argc, 3, "3 arguments required");
  const Evalue* tag = TagArg(argv);
  typename Tr::Value q = Tr::Take(argv, 2);
  const char* prompt = StringArg(argv, 3, "Prompt");
  // `nothrow` turns a failed allocation into null; `AdoptParam` passes that on as null, which ends
  // in the `kNoMemory` run error.
  auto* p = new (std::nothrow) NumberParam<Tr>;
  if (p) {
    p->value = p->created = q;
    p->SetPrompt(prompt);
  }
  ObjectRec* o = AdoptParam(argv, Tr::kClass, p, tag);
  if (!o) RunError("%s", Tr::kNoMemory);
  ObjectSet(result, o);
}

// The receiver must be this exact kind: a QUANT is not accepted where an IQUANT is expected,
// because `ParamAs` uses `dynamic_cast`.
template <class Tr>
NumberParam<Tr>* Self(Evalue* argv) {
  return SelfAs<NumberParam<Tr>>(argv, Tr::kClass);
}

template <class Tr>
void Value(Evalue* result, int, Evalue* argv) {
  Tr::Set(result, Self<Tr>(argv)->value);
}

// The receiver is checked before the argument count; the result is the value just stored.
template <class Tr>
void SetValue(Evalue* result, int argc, Evalue* argv) {
  NumberParam<Tr>* p = Self<Tr>(argv);
  RequireArgs(argc, 1, "1 argument required");
  p->value = Tr::Take(argv, 1);
  Tr::Set(result, p->value);
}

// Writes the tag, value and prompt as one output line and commits it; the script gets NIL.
template <class Tr>
void Printl(Evalue* result, int argc, Evalue* argv) {
  NumberParam<Tr>* p = Self<Tr>(argv);
  Tr::Printl(OutTagArg(argc, argv), p->value, p->prompt);
  OutCommit();
  NilSet(result);
}

// Without a format argument, `kSprint` is used; a script's format must have exactly one conversion
// of `kConv`.
template <class Tr>
void Sprint(Evalue* result, int argc, Evalue* argv) {
  NumberParam<Tr>* p = Self<Tr>(argv);
  const char* format = FormatArgOr(argc, argv, Tr::kSprint, {Tr::kConv});
  SetSprintResult(result, format, {Tr::Arg(p->value)});
}

}  // namespace
}  // namespace tvx::params

using tvx::params::IndexTraits;
using tvx::params::RealTraits;
namespace p = tvx::params;

extern "C" {

// C entry points by name: the QUANT and IQUANT sets differ only in their traits.
void ExpQuantNew(Evalue* r, int argc, Evalue* argv) { p::New<RealTraits>(r, argc, argv); }
void ExpQuantValue(Evalue* r, int argc, Evalue* argv) { p::Value<RealTraits>(r, argc, argv); }
void ExpQuantSetValue(Evalue* r, int argc, Evalue* argv) { p::SetValue<RealTraits>(r, argc, argv); }
void ExpQuantPrintl(Evalue* r, int argc, Evalue* argv) { p::Printl<RealTraits>(r, argc, argv); }
void ExpQuantSprint(Evalue* r, int argc, Evalue* argv) { p::Sprint<RealTraits>(r, argc, argv); }
int ExpQuantDialogRegister(Evalue* value, void* record) { return p::DialogOf<p::NumberParam<RealTraits>>(value, record); }

void ExpIQuantNew(Evalue* r, int argc, Evalue* argv) { p::New<IndexTraits>(r, argc, argv); }
void ExpIQuantValue(Evalue* r, int argc, Evalue* argv) { p::Value<IndexTraits>(r, argc, argv); }
void ExpIQuantSetValue(Evalue* r, int argc, Evalue* argv) { p::SetValue<IndexTraits>(r, argc, argv); }
void ExpIQuantPrintl(Evalue* r, int argc, Evalue* argv) { p::Printl<IndexTraits>(r, argc, argv); }
void ExpIQuantSprint(Evalue* r, int argc, Evalue* argv) { p::Sprint<IndexTraits>(r, argc, argv); }
int ExpIQuantDialogRegister(Evalue* value, void* record) { return p::DialogOf<p::NumberParam<IndexTraits>>(value, record); }

}  // extern "C"

namespace {
// `kRegistrar` registers this table during static initialisation.
const tvx::HostExport kNumberNatives[] = {
    TVX_NATIVE(ExpQuantNew),       TVX_NATIVE(ExpQuantValue),   TVX_NATIVE(ExpQuantSetValue),
    TVX_NATIVE(ExpQuantPrintl),    TVX_NATIVE(ExpQuantSprint),  TVX_CAPABILITY(ExpQuantDialogRegister),
    TVX_NATIVE(ExpIQuantNew),      TVX_NATIVE(ExpIQuantValue),  TVX_NATIVE(ExpIQuantSetValue),
    TVX_NATIVE(ExpIQuantPrintl),   TVX_NATIVE(ExpIQuantSprint), TVX_CAPABILITY(ExpIQuantDialogRegister),
};
const tvx::HostExportRegistrar kRegistrar(kNumberNatives);
}  // namespace
