// The "Runner" accelerator table: F1..F4 press the runner's buttons, F5
// focuses the output selector, and a few control keys reach the main
// window's commands. Immutable, shared by all runner threads.
#pragma once
#include "platform/accelerator.h"

namespace tvx {

const plat::AcceleratorTable& RunnerAccelerators();

}  // namespace tvx
