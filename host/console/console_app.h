// `tarvix run` and `tarvix test`: the program with the console front end.
// Standard output carries exactly the runner's STDOUT lines; standard error
// the message boxes (caption line, then text). Exit status: 0 when the
// script ran and its result is not BOOL FALSE, 1 when it is FALSE (a
// run-time error, an abort, or Main returning FALSE), 2 when it could not
// run (bad command line, no such file, compile error).
#pragma once

namespace tvx {

int ConsoleMain(int argc, char** argv);

}  // namespace tvx
