/*
 * Implements TextParam's cutting store and the argument helpers shared by the text parameters.
 */
#include "host/params/text_param.h"

#include "host/script/interpreter/native_args.h"

namespace tvx::params {

bool TextParam::Set(std::string_view t) noexcept {
  try {
    // Keeps at most length - 1 characters, so a Length of 1 stores the empty text.
    text.assign(t.substr(0, Max()));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

int32_t LengthArg(Evalue* argv, int k) {
  int32_t length = IndexArg(argv, k, "Length");
  if (length < 1 || length > kMaxTextLength) ParameterError("Length", PARAM_INVALID_VALUE);
  return length;
}

const char* TextOrNilArg(Evalue* argv, int k, const char* name) {
  const Evalue* v = Arg(argv, k);
  // NIL stands for the empty text.
  if (v->type == EV_NIL) return "";
  if (v->type != EV_STRING) ParameterError(name, PARAM_INVALID_TYPE);
  return EvalueString(v);
}

void SetTextCut(TextParam* p, const char* text) {
  if (!p->Set(text)) RunError("Unable to allocate string");
}

}  // namespace tvx::params
