// The signal operations this library exports: the board-level ones of the
// operation table, the type tables' capabilities, and the script natives
// that build and change signals.
#pragma once
#include <cstdint>

#include "pstat/pstat_record.h"
#include "tarvix/value.h"

using tvx::pstat::Pstat;

extern "C" {

// The signal attached to the board (none: 0, with the last error set where
// the operation reports one).
int PstatInitSignal(Pstat* p);
int PstatNewPoint(Pstat* p);
int PstatAdvanceSignal(Pstat* p);
int PstatSignalIsConst(Pstat* p);

// The "Signal" capability of each signal class: stores the address of its
// type's operation table.
int ExpSignalCalRegister(Evalue* value, void* out);
int ExpSignalConstRegister(Evalue* value, void* out);
int ExpSignalDstepRegister(Evalue* value, void* out);
int ExpSignalMstepRegister(Evalue* value, void* out);
int ExpSignalPVRegister(Evalue* value, void* out);
int ExpSignalRampRegister(Evalue* value, void* out);
int ExpSignalRUpdnRegister(Evalue* value, void* out);
int ExpSignalStepRegister(Evalue* value, void* out);
int ExpSignalUpdnRegister(Evalue* value, void* out);

void ExpVconstNew(Evalue* result, int argc, Evalue* argv);
void ExpIconstNew(Evalue* result, int argc, Evalue* argv);
void ExpVstepNew(Evalue* result, int argc, Evalue* argv);
void ExpIstepNew(Evalue* result, int argc, Evalue* argv);
void ExpVdstepNew(Evalue* result, int argc, Evalue* argv);
void ExpIdstepNew(Evalue* result, int argc, Evalue* argv);
void ExpVmstepNew(Evalue* result, int argc, Evalue* argv);
void ExpImstepNew(Evalue* result, int argc, Evalue* argv);
void ExpVrampNew(Evalue* result, int argc, Evalue* argv);
void ExpIrampNew(Evalue* result, int argc, Evalue* argv);
void ExpVupdnNew(Evalue* result, int argc, Evalue* argv);
void ExpIupdnNew(Evalue* result, int argc, Evalue* argv);
void ExpVrupdnNew(Evalue* result, int argc, Evalue* argv);
void ExpIrupdnNew(Evalue* result, int argc, Evalue* argv);
void ExpEpvNew(Evalue* result, int argc, Evalue* argv);
void ExpIpvNew(Evalue* result, int argc, Evalue* argv);
void ExpVcalNew(Evalue* result, int argc, Evalue* argv);

void ExpSignalConstTweak(Evalue* result, int argc, Evalue* argv);
void ExpSignalStepTweak(Evalue* result, int argc, Evalue* argv);
void ExpSignalDstepTweak(Evalue* result, int argc, Evalue* argv);
void ExpSignalMstepTweak(Evalue* result, int argc, Evalue* argv);
void ExpSignalRampTweak(Evalue* result, int argc, Evalue* argv);
void ExpSignalUpdnTweak(Evalue* result, int argc, Evalue* argv);
void ExpSignalRUpdnTweak(Evalue* result, int argc, Evalue* argv);
void ExpSignalCalTweak(Evalue* result, int argc, Evalue* argv);
void ExpSignalPVTweak(Evalue* result, int argc, Evalue* argv);

}  // extern "C"

namespace tvx::pstat {

inline constexpr int kSignalTableEntries = 16;

// Writes entries 0-14 of the nine type tables (in type order, 16 entries
// each); entry 15 is the drivers'.
void FillSignalOperations(uint64_t* tables);

// The operation table of a type, in the tables the boards were given; none
// when they could not be allocated.
const uint64_t* SignalTableOf(uint32_t type);

}  // namespace tvx::pstat
