// The host's own part of a runner record (RunnerRec::host): what the record's
// C fields do not hold. Owned by the runner record; written by the runner
// thread only, unless a field says otherwise.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "host/runner/runner_outcome.h"
#include "host/runner/script_args.h"
#include "tarvix/runner.h"

namespace tvx {

struct RunnerHost {
  std::array<std::string, 8> labels;  // button labels by code, read at the start
  std::vector<Evalue> args;           // RunnerRec::args points here
  std::vector<std::string> texts;     // STRING arguments
  std::vector<char*> text_ptrs;       // RunnerRec::arg_texts points here
  std::vector<InterpRec*> interps;    // live script threads
  HANDLE thread = nullptr;            // the runner thread, waited for by the runner list
  std::shared_ptr<RunnerOutcome> outcome;  // may be null
  bool finished = false;              // step 5 has run
};

inline RunnerHost& Host(RunnerRec* r) { return *static_cast<RunnerHost*>(r->host); }

}  // namespace tvx
