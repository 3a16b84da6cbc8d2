// The script functions of class PSTAT that make, claim, release and print a
// potentiostat object, and its identity getters.
#pragma once
#include "tarvix/value.h"

extern "C" {
void ExpPstatNew(Evalue* result, int argc, Evalue* argv);
void ExpPstatOpen(Evalue* result, int argc, Evalue* argv);
void ExpPstatClose(Evalue* result, int argc, Evalue* argv);
void ExpPstatPrintl(Evalue* result, int argc, Evalue* argv);
void ExpPstatSprint(Evalue* result, int argc, Evalue* argv);
void ExpPstatModelNo(Evalue* result, int argc, Evalue* argv);
void ExpPstatSection(Evalue* result, int argc, Evalue* argv);
void ExpPstatLabel(Evalue* result, int argc, Evalue* argv);
void ExpPstatSerialNo(Evalue* result, int argc, Evalue* argv);
// The board this library made from the section, or none.
void* PstatFindSection(const char* section);
// The PstatTableRegister capability: stores PstatTable's address.
int ExpPstatTableRegister(Evalue* value, void* out);
}
