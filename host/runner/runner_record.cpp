#include "host/runner/runner_record.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "host/runner/runner_buttons.h"
#include "host/runner/runner_host.h"

namespace tvx {

namespace {
void StoreArguments(RunnerRec* r, RunnerHost& h, const std::vector<ScriptArg>& args) {
  h.texts.reserve(args.size());
  for (const ScriptArg& a : args) {
    h.args.push_back(a.value);
    h.texts.push_back(a.text);
  }
  for (std::string& t : h.texts) h.text_ptrs.push_back(t.data());
  r->argc = uint16_t(args.size());
  r->args = h.args.data();
  r->arg_texts = h.text_ptrs.data();
}
}  // namespace

RunnerRec* NewRunnerRecord(const std::string& full_path, int show, HWND parent, const std::vector<ScriptArg>& args,
                           std::shared_ptr<RunnerOutcome> outcome) {
  if (full_path.size() >= TVX_MAX_PATH || args.size() > 0xFFFF) return nullptr;
  auto* r = static_cast<RunnerRec*>(std::calloc(1, sizeof(RunnerRec)));
  if (!r) return nullptr;
  try {
    auto* h = new RunnerHost;
    r->host = h;
    h->labels = ReadButtonLabels();
    h->outcome = std::move(outcome);
    StoreArguments(r, *h, args);
  } catch (const std::bad_alloc&) {
    FreeRunnerRecord(r);
    return nullptr;
  }
  std::memcpy(r->script_path, full_path.c_str(), full_path.size() + 1);
  r->show = show;
  r->parent = parent;
  return r;
}

void FreeRunnerRecord(RunnerRec* r) {
  if (!r) return;
  delete static_cast<RunnerHost*>(r->host);
  std::free(r);
}

}  // namespace tvx
