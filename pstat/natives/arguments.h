// What every PSTAT native shares: the board of the receiver, the ownership
// rule of the setters, typed arguments and results.
//
// Natives run on the calling runner's thread and leave through RunError or
// ParameterError by longjmp, so these helpers hold nothing with a
// destructor either. An argument the call left out reads as NIL, so a
// missing argument fails as one of the wrong type, naming it.
#pragma once
#include "pstat/pstat_record.h"
#include "tarvix/value.h"

namespace tvx::pstat::natives {

inline Evalue* Arg(Evalue* argv, int k) { return argv - k; }

// Argument k, or NIL when the call has fewer (argc counts the receiver).
const Evalue* ArgOrNil(int argc, Evalue* argv, int k);

// "Invalid Pstat" when the object names no board.
Pstat* BoardOf(Evalue* argv);
// The board, when the calling runner owns it; else "Pstat %s not open.".
Pstat* OwnedBoard(Evalue* argv);

// The value, or a parameter error of kind 1 naming the argument.
int IndexArg(int argc, Evalue* argv, int k, const char* name);
int BoolArg(int argc, Evalue* argv, int k, const char* name);
double RealArg(int argc, Evalue* argv, int k, const char* name);
const char* StringArg(int argc, Evalue* argv, int k, const char* name);

// A library setter's answer: -1 means it refused the value (kind 2).
int Accepted(int answer, const char* name);

void PutIndex(Evalue* result, int value);
void PutBool(Evalue* result, int value);
void PutReal(Evalue* result, double value);
void PutBits(Evalue* result, int value);
void PutText(Evalue* result, const char* text);
// A channel range or filter: 0 ... 3 as INDEX, 4 (none) as FALSE.
void PutRangeOrFalse(Evalue* result, int value);

}  // namespace tvx::pstat::natives
