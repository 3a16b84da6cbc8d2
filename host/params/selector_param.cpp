// SELECTOR: one choice among the entries of a list, shown as radio buttons
// in rows of four. Entries may be marked by a style: flagged with "* " or
// disabled (a disabled entry is never the selection).
#include <algorithm>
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

// Keeps one choice among up to twelve list entries as a Param widget: a prompt at control offset 0
// and one auto radio button per entry at offsets 1 to count, four to a row. The natives create the
// object, read and set the selection, and set a style mask whose mode either marks entries with "*
// " or disables them. A selection on a disabled entry drops to kNone, both when the style is set
// and when the buttons are initialised. Show and ShowDefault check the button of selection or
// created, Read takes the checked one back, and Save and Restore carry the index through the set
// file.
constexpr const char* kClass = "SELECTOR";
constexpr int kMaxEntries = 12;
constexpr int kPerRow = 4;
// Valid rejects kNone (-1), so with no selection Value and Label give NIL and Sprint prints -1.
constexpr int32_t kNone = -1;
// Any other mode value leaves styled entries shown and enabled like the rest.
enum StyleMode : int32_t { kMarked = 1, kDisabled = 2 };

class SelectorParam final : public Param {
 public:
  // The destructor releases all twelve slots, including the unused ones past count.
  Evalue entries[kMaxEntries] = {};  // copies of the list's first entries, counted
  int count = 0;
  int32_t selection = kNone, created = kNone;
  uint32_t style_bits = 0;
  int32_t style_mode = 0;

  ~SelectorParam() override {
    for (Evalue& e : entries) NilSet(&e);
  }

  bool Valid(int32_t s) const { return s >= 0 && s < count; }
  // Bit i of style_bits styles entry i; the i < 32 test keeps the shift inside the 32-bit mask.
  bool Styled(int i) const { return i < 32 && (style_bits >> i & 1u) != 0; }
  bool Disabled(int i) const { return Styled(i) && style_mode == kDisabled; }
  // A disabled entry cannot stay chosen.
  void DropDisabledSelection() {
    if (Valid(selection) && Disabled(selection)) selection = kNone;
  }

  uint16_t ControlCount() const override { return uint16_t(count + 1); }
  // Rounds up, with at least one row: 5 entries give (5 + 3) / 4 = 2 rows, and 0 entries still
  // give 1.
  int Rows() const { return std::max(1, (count + kPerRow - 1) / kPerRow); }
  int Height() const override { return WIDGETHEIGHT * Rows(); }
  // The prompt column takes 45/4 units and each button column 5 units, for at most four columns: 6
  // entries give unit*45/4 + 4*unit*5.
  int Width() const override { return unit * 45 / 4 + std::min(count, kPerRow) * unit * 5; }
  Layout Controls(int x, int y) const override {
    Layout controls{PromptAt(x, y, unit * 41 / 4)};
    for (int i = 0; i < count; ++i) {
      // Only the first button starts a group and takes a tab stop, so all the buttons form one
      // radio group.
      DWORD style = kAutoRadio | (i == 0 ? kGroup | kTabStop : 0);
      // Entry i sits in column i % 4 and row i / 4; entry 5 lands in column 1 of the second row.
      controls.push_back({Ctl::Button, style, x + unit * 45 / 4 + (i % kPerRow) * unit * 5,
                          y + (i / kPerRow) * WIDGETHEIGHT, unit * 5, STATICHEIGHT});
    }
    return controls;
  }
  void Init(const WidgetControls& c) override {
    Param::Init(c);
    for (int i = 0; i < count; ++i) {
      char label[96];
      bool usable = true;
      // A string shows at most 80 characters and an INDEX shows its number; any other type shows
      // N/A and leaves its button disabled.
      if (const char* s = EvalueString(&entries[i])) lsprintf(label, sizeof label, "%.80s", s);
      else if (entries[i].type == EV_INDEX) lsprintf(label, sizeof label, "%d", entries[i].p.i);
      else {
        lsprintf(label, sizeof label, "N/A");
        usable = false;
      }
      // The mark is added only in kMarked mode and only to usable entries; marked has two more
      // bytes for it.
      if (usable && Styled(i) && style_mode == kMarked) {
        char marked[sizeof label + 2];
        lsprintf(marked, sizeof marked, "* %s", label);
        c.SetText(uint32_t(i + 1), marked);
      } else {
        c.SetText(uint32_t(i + 1), label);
      }
      c.Enable(uint32_t(i + 1), usable && !Disabled(i));
    }
    DropDisabledSelection();
  }
  void Show(const WidgetControls& c) override { Check(c, selection); }
  void ShowDefault(const WidgetControls& c) override { Check(c, created); }
  // Takes the first checked button; when none is checked, selection keeps its earlier value.
  void Read(const WidgetControls& c) override {
    for (int i = 0; i < count; ++i)
      if (c.Checked(uint32_t(i + 1))) {
        selection = i;
        return;
      }
  }
  int Command(const WidgetControls&, uint32_t offset, WORD code) override {
    // Returns 1 only for clicks on entry buttons (offsets 1 to count); the prompt and other
    // notifications give 0.
    return offset >= 1 && offset <= uint32_t(count) && code == kButtonClicked ? 1 : 0;
  }
  void Focus(const WidgetControls& c) override {
    // Focuses the selected button, or the first one when there is no valid selection; nothing when
    // there are no entries.
    if (count > 0) c.Focus(uint32_t((Valid(selection) ? selection : 0) + 1));
  }
  void Save(const SetFileSet& set) const override {
    char text[16];
    lsprintf(text, sizeof text, "%d", selection);
    set.Write(Tag(), text);
  }
  void Restore(const SetFileSet& set) override {
    int32_t s;
    // A missing key, unreadable text or an index outside 0 to count - 1 (including -1) leaves
    // selection unchanged.
    if (auto text = set.Read(Tag()); text && lsscanf(text->c_str(), "%d", &s) == 1 && Valid(s)) selection = s;
  }

 private:
  void Check(const WidgetControls& c, int32_t s) const {
    for (int i = 0; i < count; ++i) c.SetCheck(uint32_t(i + 1), i == s);
  }
};

SelectorParam* Self(Evalue* argv) { return SelfAs<SelectorParam>(argv, kClass); }

}  // namespace
}  // namespace tvx::params

using namespace tvx::params;
using tvx::Arg;

extern "C" {

// More than twelve entries: the first twelve are kept.
void ExpSelectorNew(Evalue* result, int argc, Evalue* argv) {
  // The list is argument 2, the selection 3 and the prompt 4.
  RequireArgs(argc, 4, "4 arguments required");
  const Evalue* tag = TagArg(argv);
  VectorRec* list = EvalueVector(Arg(argv, 2));
  if (!list) ParameterError("List", PARAM_INVALID_TYPE);
  const Evalue* sel = Arg(argv, 3);
  if (sel->type != EV_INDEX && sel->type != EV_NIL) ParameterError("Selection", PARAM_INVALID_TYPE);
  const char* prompt = tvx::StringArg(argv, 4, "Prompt");
  int count = std::min<int>(VectorCount(list), kMaxEntries);
  // NIL picks entry 0; with an empty list even that fails the range check, so an empty list is
  // rejected.
  int32_t selection = sel->type == EV_INDEX ? sel->p.i : 0;
  if (selection < 0 || selection >= count) ParameterError("Selection", PARAM_INVALID_VALUE);
  // When allocation fails p stays null and its setup is skipped; a null object from AdoptParam
  // then raises the run error.
  auto* p = new (std::nothrow) SelectorParam;
  if (p) {
    p->count = count;
    for (int i = 0; i < count; ++i) EvalueCopy(&p->entries[i], VectorVar(list, uint16_t(i)));
    p->selection = p->created = selection;
    p->SetPrompt(prompt);
  }
  ObjectRec* o = AdoptParam(argv, kClass, p, tag);
  if (!o) RunError("Unable to allocate SELECTOR");
  ObjectSet(result, o);
}

void ExpSelectorValue(Evalue* result, int, Evalue* argv) {
  SelectorParam* p = Self(argv);
  if (p->Valid(p->selection)) IndexSet(result, p->selection);
  else NilSet(result);
}

void ExpSelectorSetValue(Evalue* result, int argc, Evalue* argv) {
  SelectorParam* p = Self(argv);
  RequireArgs(argc, 1, "1 argument required");
  int32_t s = tvx::IndexArg(argv, 1, "Selection");
  if (!p->Valid(s)) ParameterError("Selection", PARAM_INVALID_VALUE);
  p->selection = s;
  IndexSet(result, s);
}

void ExpSelectorLabel(Evalue* result, int, Evalue* argv) {
  SelectorParam* p = Self(argv);
  // Gives the stored entry, not the button text, so the "* " mark is never part of it.
  if (p->Valid(p->selection)) EvalueCopy(result, &p->entries[p->selection]);
  else NilSet(result);
}

void ExpSelectorSetStyle(Evalue* result, int argc, Evalue* argv) {
  SelectorParam* p = Self(argv);
  // Requires argc to be exactly 3, with the BITS mask at 1 and the INDEX mode at 2.
  if (argc != 3) RunError("Two arguments required (BITS and INDEX).");
  if (Arg(argv, 1)->type != EV_BITS) RunError("Argument one must be BITS.");
  if (Arg(argv, 2)->type != EV_INDEX) RunError("Argument two must be INDEX.");
  p->style_bits = Arg(argv, 1)->p.u;
  p->style_mode = Arg(argv, 2)->p.i;
  // Setting the disabled mode can clear the current selection at once, with no dialog open.
  p->DropDisabledSelection();
  NilSet(result);
}

void ExpSelectorPrintl(Evalue* result, int argc, Evalue* argv) {
  SelectorParam* p = Self(argv);
  OutSelectorLine(OutTagArg(argc, argv), p->selection, p->prompt);
  OutCommit();
  NilSet(result);
}

void ExpSelectorSprint(Evalue* result, int argc, Evalue* argv) {
  SelectorParam* p = Self(argv);
  // With no format argument the selection prints with "%d".
  const char* format = FormatArgOr(argc, argv, "%d", {Conv::Integer});
  SetSprintResult(result, format, {tvx::FormatArg::Int(p->selection)});
}

int ExpSelectorDialogRegister(Evalue* value, void* record) { return DialogOf<SelectorParam>(value, record); }

}  // extern "C"

namespace {
const tvx::HostExport kSelectorNatives[] = {
    TVX_NATIVE(ExpSelectorNew),      TVX_NATIVE(ExpSelectorValue),  TVX_NATIVE(ExpSelectorSetValue),
    TVX_NATIVE(ExpSelectorLabel),    TVX_NATIVE(ExpSelectorSetStyle), TVX_NATIVE(ExpSelectorPrintl),
    TVX_NATIVE(ExpSelectorSprint),   TVX_CAPABILITY(ExpSelectorDialogRegister),
};
const tvx::HostExportRegistrar kRegistrar(kSelectorNatives);
}  // namespace
