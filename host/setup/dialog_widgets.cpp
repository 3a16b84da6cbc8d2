// The two simplest Setup widgets: DLGSPACE, an empty band of a given height
// between others, and DLGSTAT, one line of static text. They keep no value,
// so they have nothing to read, show or keep in a set file.
#include <new>
#include <string>

#include "host/script/interpreter/host_exports.h"
#include "host/script/interpreter/native_args.h"
#include "platform/window.h"
#include "tarvix/dialog_template.h"
#include "tarvix/native.h"
#include "tarvix/setup_item.h"

using tvx::Arg;

namespace {

constexpr uint16_t kStaticClass = 0x82;
constexpr DWORD kStaticNoWrap = 0x000C;  // SS_LEFTNOWORDWRAP

// Owned by its script object; used on the script thread that runs a dialog.
struct DlgSpace {
  // The band's height, which SpaceHeight returns as it is.
  int space;
};
struct DlgStat {
  std::string text;
  int width = 0;  // set by SetUnits
};

// The destroy function also tags the native type: SpaceOf and StatOf compare o->destroy with it
// before casting o->data.
void DestroySpace(ObjectRec* o) { delete static_cast<DlgSpace*>(o->data); }
void DestroyStat(ObjectRec* o) { delete static_cast<DlgStat*>(o->data); }

// Null for a value that is no object, or whose object another widget's constructor made.
DlgSpace* SpaceOf(const Evalue* v) {
  ObjectRec* o = EvalueObject(v);
  return o && o->destroy == DestroySpace ? static_cast<DlgSpace*>(o->data) : nullptr;
}
DlgStat* StatOf(const Evalue* v) {
  ObjectRec* o = EvalueObject(v);
  return o && o->destroy == DestroyStat ? static_cast<DlgStat*>(o->data) : nullptr;
}

// When the native is called on a class, the object takes that class; otherwise the class found by
// name. If neither exists, cls stays nil and the Make functions below fail.
Evalue ClassOf(Evalue* receiver, const char* name) {
  Evalue cls{};
  ClassRec* c = receiver->type == EV_CLASS ? EvalueClass(receiver) : FindClassByName(name);
  if (c) ClassSet(&cls, c);
  return cls;
}

// Raise nothing: the caller raises when they fail, with nothing to undo.
ObjectRec* MakeSpace(const Evalue* cls, int space) {
  auto* s = new (std::nothrow) DlgSpace{space};
  if (!s) return nullptr;
  // Without a class, or when ObjectNew fails, no object owns s, so it is deleted here.
  ObjectRec* o = cls->type == EV_CLASS ? ObjectNew(cls, s, DestroySpace) : nullptr;
  if (!o) delete s;
  return o;
}

ObjectRec* MakeStat(const Evalue* cls, const char* text) {
  DlgStat* s = nullptr;
  try {
    // Copying the text into std::string may throw; the throw becomes a null return, as a failed
    // allocation does in MakeSpace.
    s = new DlgStat{text, 0};
  } catch (...) {
    return nullptr;
  }
  ObjectRec* o = cls->type == EV_CLASS ? ObjectNew(cls, s, DestroyStat) : nullptr;
  if (!o) delete s;
  return o;
}

int SpaceHeight(void* o) { return static_cast<DlgSpace*>(o)->space; }
int NoWidth(void*) { return 0; }
void NoUnits(void*, int, int) {}

// Multiplying before dividing keeps precision: a text unit of 7 gives 7 * 82 / 3 = 191, where 7 *
// (82 / 3) would give 189.
void StatUnits(void* o, int, int text_unit) { static_cast<DlgStat*>(o)->width = text_unit * 82 / 3; }
int StatHeight(void*) { return WIDGETHEIGHT - 2; }
int StatWidth(void* o) { return static_cast<DlgStat*>(o)->width; }
void StatCreate(void* o, void* t, uint32_t first_id, uint32_t first_item, int x, int y) {
  // One static control in the item's first slot, with the width that SetUnits computed.
  DialogSetWidget(t, int(first_item), int(first_id), kStaticClass, kStaticNoWrap, x, y, StatWidth(o), STATICHEIGHT);
}
void StatInit(void* o, HWND dialog, uint32_t first_id) {
  // The text shown is the copy made when the object was built.
  tvx::plat::SetWindowText(tvx::plat::GetDlgItem(dialog, int(first_id)), static_cast<DlgStat*>(o)->text.c_str());
}

}  // namespace

extern "C" {

void ExpDlgspaceNew(Evalue* result, int argc, Evalue* argv) {
  // argv[0] is the receiver, so one script argument makes argc 2.
  if (argc != 2) RunError("1 argument required");
  int32_t space = tvx::IndexArg(argv, 1, "Space");
  Evalue cls = ClassOf(argv, "DLGSPACE");
  ObjectRec* o = MakeSpace(&cls, space);
  if (!o) RunError("Unable to allocate DLGSPACE");
  ObjectSet(result, o);
}

void ExpDlgstatNew(Evalue* result, int argc, Evalue* argv) {
  if (argc != 2) RunError("1 argument required");
  const char* text = tvx::StringArg(argv, 1, "String");
  Evalue cls = ClassOf(argv, "DLGSTAT");
  ObjectRec* o = MakeStat(&cls, text);
  if (!o) RunError("Unable to allocate DLGSTAT");
  ObjectSet(result, o);
}

// The record is cleared first, so every field left unset stays empty: a space has no controls, no
// Create or Init, and only takes up height. A value that is not a DLGSPACE gives 0.
int ExpDlgspaceDialogRegister(Evalue* value, void* record) {
  auto* item = static_cast<SetupItem*>(record);
  *item = SetupItem{};
  DlgSpace* s = SpaceOf(value);
  if (!s) return 0;
  item->object = s;
  item->SetUnits = NoUnits;
  item->Height = SpaceHeight;
  item->Width = NoWidth;
  return 1;
}

int ExpDlgstatDialogRegister(Evalue* value, void* record) {
  auto* item = static_cast<SetupItem*>(record);
  *item = SetupItem{};
  DlgStat* s = StatOf(value);
  if (!s) return 0;
  item->object = s;
  // The single control is the static text that StatCreate places and StatInit fills.
  item->control_count = 1;
  item->SetUnits = StatUnits;
  item->Height = StatHeight;
  item->Width = StatWidth;
  item->Create = StatCreate;
  item->Init = StatInit;
  return 1;
}

}  // extern "C"

namespace {
const tvx::HostExport kWidgetNatives[] = {
    TVX_NATIVE(ExpDlgspaceNew),
    TVX_NATIVE(ExpDlgstatNew),
    TVX_CAPABILITY(ExpDlgspaceDialogRegister),
    TVX_CAPABILITY(ExpDlgstatDialogRegister),
};
// The registrar is handed this table of two natives and two capabilities.
const tvx::HostExportRegistrar kRegistrar(kWidgetNatives);
}  // namespace
