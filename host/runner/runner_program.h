// The runner's part of program start and exit: the thread-local slots, the
// window classes ("Runner", "VEX_CURVE", our copy of "Static" and the wait
// windows) and the compiler's window check. Start may be called again; it
// does its work once.
#pragma once

namespace tvx {

// False (after a message box) when the slots cannot be had.
bool RunnerProgramStart();
void RunnerProgramEnd();

}  // namespace tvx
