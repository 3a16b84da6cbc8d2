#include "host/data/output_record.h"

#include <new>

#include "host/data/output_open.h"
#include "host/data/table_record.h"

namespace tvx::data {

namespace {

// Destroying an OUTPUT object closes the current output only when it is
// this object; any other current output of the runner stays open.
void DestroyOutputObject(ObjectRec* object) {
  auto* o = static_cast<OutputRec*>(object->data);
  if (o->owner && o->owner->output == o) CloseOutputAtEnd(o->owner);
  delete o;
}

}  // namespace

ObjectRec* MakeOutputObject(const Evalue* cls, const char* tag, const char* file_name, const char* prompt) {
  auto* o = new (std::nothrow) OutputRec;
  if (!o) return nullptr;
  SetOutputFileName(o, file_name);
  CopyText(o->prompt, prompt, TVX_OUTPUT_PROMPT_MAX);
  ObjectRec* object = ObjectNew(cls, o, DestroyOutputObject);
  if (!object) {
    delete o;
    return nullptr;
  }
  SetTag(object->tag, tag, "OUTPUT");
  return object;
}

OutputRec* OutputOfValue(const Evalue* v) {
  ObjectRec* object = EvalueObject(v);
  return object && object->destroy == DestroyOutputObject ? static_cast<OutputRec*>(object->data) : nullptr;
}

void SetOutputFileName(OutputRec* o, const char* name) { CopyText(o->file_name, name, TVX_OUTPUT_NAME_MAX); }

}  // namespace tvx::data
