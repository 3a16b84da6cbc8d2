// Scripts the main window runs: asked for by a front end (the command line)
// or chosen by the user (Named Script, the recent list). Each runs with the
// main window as its parent, so it goes to the top of the EXPT list.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "host/runner/runner_start.h"
#include "tarvix/wintypes.h"

namespace tvx {

struct ScriptStart {
  std::string path;
  std::vector<ScriptArg> args;
  std::shared_ptr<RunnerOutcome> outcome;  // optional
};

// Any thread: queues the script for the main window and wakes it. False
// when there is no main window to run it.
bool PostRunScript(ScriptStart start);

// Any thread: keeps the path in a new atom and posts the main window
// command 290 with it, as a second program start does with its script.
// False when there is no main window or the path is empty or too long.
bool PostRunScriptCommand(const std::string& path);
// Main thread: the path of an atom, which is deleted; empty when unknown.
std::string TakeScriptAtom(LPARAM atom);

// Main thread: starts the queued scripts (on the main window's kRunScript).
void RunQueuedScripts();
// Main thread: forgets queued scripts (the main window is going).
void DropQueuedScripts();
// Main thread: starts a runner for the script now.
void RunScript(const ScriptStart& start);
// Main thread: asks the user for a script ("Select a script to run") and
// runs it.
void RunNamedScript();

}  // namespace tvx
