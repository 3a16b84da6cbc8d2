// Libraries the host itself holds, outside every runner's heap: the device
// driver libraries, loaded at start-up before any script runs and unloaded
// at exit. Found by the same rules as a script's library and counted with
// the script's loads of the same module, so a runner that binds from one
// and closes leaves the host's load intact.
#pragma once
#include "tarvix/value.h"

// None when the file cannot be found or loaded, or publishes no export
// table. Look exports up with TvxLibraryExport.
extern "C" LibraryRec* HostLibraryLoad(const char* file);
extern "C" void HostLibraryUnload(LibraryRec* library);
