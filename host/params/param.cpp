/*
 * Connects the C callbacks of a Setup dialog item to the virtual methods of `Param`, and makes and
 * recognises the script objects that own parameter records. `DialogOf` calls `FillSetupItem`,
 * which stores the `Param` itself in `item->object`. The dialog then hands that pointer back to
 * each callback. The callback casts it to `Param`, wraps the dialog handle and first identifier in
 * a `WidgetControls`, or the file and set in a `SetFileSet`, and calls the matching virtual.
 * `AdoptParam` takes ownership of a new record, and `ParamOfValue` finds it again through the
 * destroy function.
 */
#include "host/params/param.h"

#include "tarvix/dialog_template.h"

namespace tvx::params {

namespace {

// The one destroy function of every parameter object: it marks the object
// as one of ours.
void DestroyParam(ObjectRec* object) { delete static_cast<Param*>(object->data); }

// The pointer is the `Param` that `FillSetupItem` stored, not its `ObjectRec`.
Param* Of(void* o) { return static_cast<Param*>(o); }

// `Width` and `Controls` read `unit`, so this must run before them; until then `unit` is 0 and
// every width comes out as 0.
void SetUnits(void* o, int, int text_unit) { Of(o)->unit = text_unit; }
int Height(void* o) { return Of(o)->Height(); }
int Width(void* o) { return Of(o)->Width(); }
void Create(void* o, void* dialog_template, uint32_t first_id, uint32_t first_item, int x, int y) {
  AddToTemplate(Of(o)->Controls(x, y), dialog_template, first_id, first_item);
}
void Show(void* o, HWND dialog, uint32_t first) { Of(o)->Show(WidgetControls(dialog, first)); }
void ShowDefault(void* o, HWND dialog, uint32_t first) { Of(o)->ShowDefault(WidgetControls(dialog, first)); }
void Read(void* o, HWND dialog, uint32_t first) { Of(o)->Read(WidgetControls(dialog, first)); }
void Init(void* o, HWND dialog, uint32_t first) { Of(o)->Init(WidgetControls(dialog, first)); }
void Focus(void* o, HWND dialog, uint32_t first) { Of(o)->Focus(WidgetControls(dialog, first)); }
void Save(void* o, const char* file, const char* set) { Of(o)->Save(SetFileSet(file, set)); }
void Restore(void* o, const char* file, const char* set) { Of(o)->Restore(SetFileSet(file, set)); }
int Command(void* o, HWND dialog, uint32_t first, uint32_t offset, WPARAM wparam) {
  // Only the high word of `wparam`, the notification code, reaches `Param::Command`.
  return Of(o)->Command(WidgetControls(dialog, first), offset, HIWORD(wparam));
}

}  // namespace

// `prompt` has room for `kPromptMax` characters plus a terminator.
void Param::SetPrompt(const char* text) { CopyCut(prompt, text, kPromptMax); }

int Param::Height() const { return WIDGETHEIGHT; }

ObjectRec* AdoptParam(const Evalue* receiver, const char* cls_name, Param* p, const Evalue* tag) {
  if (!p) return nullptr;
  Evalue cls{};
  // A constructor called on a class value makes an object of that class, so subclasses of the kind
  // are honoured; otherwise the class is looked up by `cls_name`.
  ClassSet(&cls, receiver->type == EV_CLASS ? EvalueClass(receiver) : FindClassByName(cls_name));
  // A class value with a null pointer, from a failed lookup, gives no object.
  ObjectRec* object = cls.p.u ? ObjectNew(&cls, p, DestroyParam) : nullptr;
  if (!object) {
    // `p` is deleted on every failing path, so callers never free it after this call.
    delete p;
    return nullptr;
  }
  p->object = object;
  const char* text = EvalueString(tag);
  SetTag(object->tag, text, cls_name);
  return object;
}

Param* ParamOfValue(const Evalue* v) {
  ObjectRec* object = EvalueObject(v);
  // Sharing `DestroyParam` is what separates parameter records from other objects' data; `ParamAs`
  // then tells the kinds apart by `dynamic_cast`.
  return object && object->destroy == DestroyParam ? static_cast<Param*>(object->data) : nullptr;
}

int FillSetupItem(Param* p, SetupItem* item) {
  *item = SetupItem{};
  item->object = p;
  item->control_count = p->ControlCount();
  item->SetUnits = SetUnits;
  item->Height = Height;
  item->Width = Width;
  item->Create = Create;
  item->Show = Show;
  item->ShowDefault = ShowDefault;
  item->Read = Read;
  item->Restore = Restore;
  item->Save = Save;
  item->Command = Command;
  item->Init = Init;
  item->Focus = Focus;
  return 1;
}

}  // namespace tvx::params
