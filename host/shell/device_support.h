// The program's devices over its life, on the main window's thread: made
// after the main window (their messages show over it) and before the first
// script runs; gone with the main window, after the last script ended.
// Front ends that run scripts call DevicesStart; MainWindowDestroy ends
// what it started.
#pragma once

namespace tvx {

// The class lists, the memory manager and, only when that opened, the
// interrupt client, the simulated boards and the device list. A failure is
// a message, and the program goes on without what failed.
void DevicesStart();
// The device list: the first thing to go when the main window goes.
void DevicesRelease();
// The interrupt client, the simulated boards and last the memory manager.
void DevicesClose();

}  // namespace tvx
