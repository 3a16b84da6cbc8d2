// tarvix run [OPTION...] SCRIPT [ARG...]   run a script without windows
// tarvix test [OPTION...] SCRIPT           compile only
#include "host/console/console_app.h"

int main(int argc, char** argv) { return tvx::ConsoleMain(argc, argv); }
