// The end of a runner, on its window's end message: the window is torn
// down, the parent told, and the runner thread's message loop ends.
#pragma once
#include "tarvix/runner.h"

namespace tvx {

void EndRunner(RunnerRec* r);

}  // namespace tvx
