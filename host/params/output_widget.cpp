// The OUTPUT object's Setup widget: the data file's name in an edit. It has
// no default to show: an OUTPUT keeps no created name.
#include "host/data/output.h"
#include "host/params/widget_kit.h"
#include "host/script/interpreter/host_exports.h"
#include "tarvix/dialog_template.h"
#include "tarvix/setup_item.h"

namespace tvx::params {
namespace {

constexpr uint32_t kEdit = 1;
constexpr int kEditLimit = TVX_MAX_PATH;  // the edit takes one more than a name keeps

// The widget's object is the script object: its tag names it in set files.
ObjectRec* ObjectOf(void* o) { return static_cast<ObjectRec*>(o); }
OutputRec* Of(void* o) { return static_cast<OutputRec*>(ObjectOf(o)->data); }
int Unit(void* o) { return Of(o)->widget_unit; }

void SetUnits(void* o, int, int text_unit) { Of(o)->widget_unit = text_unit; }
int Height(void*) { return WIDGETHEIGHT; }
int Width(void* o) { return Unit(o) * 45 / 4 + Unit(o) * 20; }

Layout Controls(void* o, int x, int y) {
  int u = Unit(o);
  return {PromptAt(x, y, u * 41 / 4), EditAt(x + u * 45 / 4, y, u * 20)};
}

void Create(void* o, void* dialog_template, uint32_t first_id, uint32_t first_item, int x, int y) {
  AddToTemplate(Controls(o, x, y), dialog_template, first_id, first_item);
}

void Init(void* o, HWND dialog, uint32_t first) { WidgetControls(dialog, first).SetText(0, Of(o)->prompt); }

void Show(void* o, HWND dialog, uint32_t first) {
  WidgetControls c(dialog, first);
  c.LimitText(kEdit, kEditLimit);
  c.SetText(kEdit, Of(o)->file_name);
}

void Read(void* o, HWND dialog, uint32_t first) {
  data::SetOutputFileName(Of(o), WidgetControls(dialog, first).Text(kEdit, TVX_OUTPUT_NAME_MAX).c_str());
}

int Command(void*, HWND, uint32_t, uint32_t offset, WPARAM wparam) {
  return offset == kEdit && HIWORD(wparam) == kEditKillFocus ? 1 : 0;
}

void Save(void* o, const char* file, const char* set) {
  SetFileSet(file, set).Write(ObjectOf(o)->tag, Of(o)->file_name);
}

void Restore(void* o, const char* file, const char* set) {
  if (auto name = SetFileSet(file, set).Read(ObjectOf(o)->tag, TVX_OUTPUT_NAME_MAX))
    data::SetOutputFileName(Of(o), name->c_str());
}

void Focus(void*, HWND dialog, uint32_t first) { WidgetControls(dialog, first).Focus(kEdit); }

}  // namespace
}  // namespace tvx::params

extern "C" {

// OUTPUT's "Dialog" capability.
int ExpOutputDialogRegister(Evalue* value, void* record) {
  auto* item = static_cast<SetupItem*>(record);
  *item = SetupItem{};
  if (!tvx::data::OutputOfValue(value)) return 0;
  namespace p = tvx::params;
  item->object = EvalueObject(value);
  item->control_count = 2;
  item->SetUnits = p::SetUnits;
  item->Height = p::Height;
  item->Width = p::Width;
  item->Create = p::Create;
  item->Show = p::Show;
  item->Read = p::Read;
  item->Restore = p::Restore;
  item->Save = p::Save;
  item->Command = p::Command;
  item->Init = p::Init;
  item->Focus = p::Focus;
  return 1;
}

}  // extern "C"

namespace {
const tvx::HostExport kOutputWidget[] = {TVX_CAPABILITY(ExpOutputDialogRegister)};
const tvx::HostExportRegistrar kRegistrar(kOutputWidget);
}  // namespace
