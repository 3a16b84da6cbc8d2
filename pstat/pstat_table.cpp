/*
 * Builds the board's operation table and the library's export list from one X-macro that names
 * every operation in slot order, so the two cannot list them differently. PstatTable holds each
 * provided operation's address at its fixed index and null for each reserved slot, and a
 * static_assert ties the entry count to kPstatTableSlots. VEXDeviceTable gives the host the
 * initialise, shut-down and free entries. kExports names each provided operation, plus further
 * exports, the script natives and the signal registration functions, and is published through
 * TVX_EXPORT_TABLE. PstatDtaqRegister looks names up in that same list.
 */
#include "pstat/pstat_table.h"

#include <cstring>

#include "pstat/operations.h"
#include "pstat/script_natives.h"
#include "pstat/signal_ops.h"
#include "pstat/streaming_autorange.h"
#include "tarvix/devices.h"

namespace {

// The operations in table order. X: provided; N: a slot without an
// operation (reserved, or not provided yet).
#define TVX_PSTAT_OPERATIONS(X, N)                                                                                \
  X(PstatOpen) X(PstatClose) X(PstatModelNo) X(PstatFamily) N(Reserved4) X(PstatSection) X(PstatLabel)           \
  X(PstatSerialNo) X(PstatReadStatus) X(PstatTestIsMine) X(PstatOwner) X(PstatClassName) X(PstatOutpw)           \
  X(PstatInpw) X(PstatOutpb) X(PstatInpb) X(PstatCtrlMode) X(PstatSetCtrlMode) X(PstatCell) X(PstatSetCell)     \
  X(PstatDummy) X(PstatSetDummy) X(PstatStability) X(PstatSetStability) X(PstatCASpeed) X(PstatSetCASpeed)      \
  X(PstatConvention) X(PstatSetConvention) X(PstatGround) X(PstatSetGround) X(PstatSpeed) X(PstatSetSpeed)      \
  X(PstatSetSpeedMode) X(PstatSpeedMode) X(PstatIchRange) X(PstatSetIchRange) X(PstatIncrIchRange)              \
  X(PstatDecrIchRange) X(PstatTestIchRange) X(PstatTestIchRangeAC) X(PstatIchResolution) X(PstatIchRangeMode)   \
  X(PstatSetIchRangeMode) X(PstatIchOffset) X(PstatSetIchOffset) X(PstatIchOffsetEnable)                        \
  X(PstatSetIchOffsetEnable) X(PstatIchFilter) X(PstatSetIchFilter) X(PstatTestIchFilter) X(PstatVchRange)      \
  X(PstatSetVchRange) X(PstatIncrVchRange) X(PstatDecrVchRange) X(PstatTestVchRange) X(PstatTestVchRangeAC)     \
  X(PstatVchResolution) X(PstatVchRangeMode) X(PstatSetVchRangeMode) X(PstatVchOffset) X(PstatSetVchOffset)     \
  X(PstatVchOffsetEnable) X(PstatSetVchOffsetEnable) X(PstatVchFilter) X(PstatSetVchFilter)                     \
  X(PstatTestVchFilter) X(PstatAchRange) X(PstatSetAchRange) X(PstatTestAchRange) X(PstatAchResolution)         \
  X(PstatIERange) X(PstatSetIERange) X(PstatIncrIERange) X(PstatDecrIERange) X(PstatTestIERange)                \
  X(PstatTestIERangeAC) X(PstatIERangeMode) X(PstatSetIERangeMode) X(PstatIEResolution) X(PstatIEResistor)      \
  X(PstatSetIruptFbMode) X(PstatSetIruptEuMode) X(PstatSetIruptEoc) X(PstatSetIruptTimer)                       \
  X(PstatSetIruptGain) X(PstatSetIruptValue) X(PstatGainCorrection) X(PstatIECorrection)                        \
  X(PstatFltCorrection) X(PstatSampleCorrection) X(PstatPosFeedResistance) X(PstatSetPosFeedResistance)         \
  X(PstatPosFeedEnable) X(PstatSetPosFeedEnable) X(PstatAnalogOut) X(PstatSetAnalogOut) X(PstatTestAnalogOut)   \
  X(PstatAnalogOutPol) X(PstatSetAnalogOutPol) X(PstatDigitalOut) X(PstatSetDigitalOut) X(PstatDigitalIn)      \
  X(PstatLEDS) X(PstatSetLEDS) X(PstatSetScan) X(PstatScanRange) X(PstatSetScanRange) X(PstatTestScanRange)     \
  X(PstatScanResolution) X(PstatBias) X(PstatSetBias) X(PstatLatchDacs) X(PstatTestBiasRange)                   \
  X(PstatBiasResolution) X(PstatBoundBias) X(PstatTestSignal) X(PstatManualPoint) X(PstatIRQDisable)            \
  X(PstatIRQEnable) X(PstatIRQRearm) X(PstatClrrupt) X(PstatGstatRatio) X(PstatSetTimer) X(PstatTimer)          \
  X(PstatTimerContinue) X(PstatTimerPause) X(PstatOverStr) X(PstatOverChk) X(PstatReadCalib) X(PstatCalibKey)   \
  X(PstatSetCalibKey) X(PstatSetOutputQueue) X(PstatGetOutputQueue) X(PstatSetAcqCtrl) X(PstatAcqCtrl)          \
  X(PstatNewPoint) X(PstatInitSignal) X(PstatAdvanceSignal) X(PstatSignalIsConst) X(PstatAcqMode)               \
  X(PstatSetAcqMode) X(PstatConvertI) X(PstatConvertV) X(PstatConvertIch) X(PstatConvertVch) X(PstatConvertAch) \
  X(PstatSetIERangeLowerLimit) X(PstatIERangeLowerLimit) X(PstatIERangeUpperLimit) X(PstatIEConvert)            \
  X(PstatDtaqRegister) X(PstatDtaqNew) X(PstatDtaqDelete) X(PstatSetDDSEnable) X(PstatDDSEnable)                \
  X(PstatSetDDSAmpl) X(PstatDDSAmpl) X(PstatSetDDSFreq) X(PstatDDSFreq) X(PstatSetDDSAmplBits)                  \
  X(PstatDDSAmplBits)

// Each provided entry becomes its address with a trailing comma, and each N entry becomes a null,
// so the entries after a reserved slot keep their index. PstatOpen is slot 0 and Reserved4 is slot
// 4.
#define TVX_SLOT(name) reinterpret_cast<TvxAnyFn>(&name),
#define TVX_NULL_SLOT(name) nullptr,
// Each entry, provided or not, expands to "+1", so "0 +1 +1 ..." adds up to the number of slots.
#define TVX_COUNT(name) +1
// The name string comes from #name; N entries expand to nothing here, since there is no function
// whose address could be exported.
#define TVX_OP_EXPORT(name) TvxExport{#name, 0, reinterpret_cast<TvxAnyFn>(&name), 0},
#define TVX_NO_EXPORT(name)
// This is the same as TVX_OP_EXPORT without the trailing comma, for the hand-written entries that
// each end with their own comma.
#define TVX_EXPORT(name) TvxExport{#name, 0, reinterpret_cast<TvxAnyFn>(&name), 0}

// Adding or dropping an entry without changing kPstatTableSlots stops the build here; callers
// index the table, so a silent shift would call the wrong operation.
static_assert(0 TVX_PSTAT_OPERATIONS(TVX_COUNT, TVX_COUNT) == kPstatTableSlots, "PstatTable has 161 slots");

// The host passes the board as void*; these entries cast it back to Pstat* and forward the result.
int InitializeEntry(void* board) { return PstatInitialize(static_cast<Pstat*>(board)); }
int ShutDownEntry(void* board) { return PstatShutDown(static_cast<Pstat*>(board)); }
int FreeEntry(void* board) { return PstatFree(static_cast<Pstat*>(board)); }

}  // namespace

extern "C" {

// The initialiser runs in list order, so a slot's index is its position in TVX_PSTAT_OPERATIONS.
const TvxAnyFn PstatTable[kPstatTableSlots] = {TVX_PSTAT_OPERATIONS(TVX_SLOT, TVX_NULL_SLOT)};

// The order is initialise, shut down, free; the fourth entry is null.
const VEXDeviceTableRec VEXDeviceTable = {InitializeEntry, ShutDownEntry, FreeEntry, nullptr};

}  // extern "C"

namespace {

// The provided operations come first, in table order, then the hand-written entries.
// VEXDeviceTable and PstatTable are data, cast to TvxAnyFn, with const removed, so that they fit
// the same entry type.
const TvxExport kExports[] = {
    TVX_PSTAT_OPERATIONS(TVX_OP_EXPORT, TVX_NO_EXPORT)
    TvxExport{"VEXDeviceNew", 0, reinterpret_cast<TvxAnyFn>(&VEXDeviceNew), 0},
    TvxExport{"VEXDeviceTable", 0, reinterpret_cast<TvxAnyFn>(const_cast<VEXDeviceTableRec*>(&VEXDeviceTable)), 0},
    TvxExport{"PstatTable", 0, reinterpret_cast<TvxAnyFn>(const_cast<TvxAnyFn*>(PstatTable)), 0},
    TVX_EXPORT(PstatInitialize),
    TVX_EXPORT(PstatShutDown),
    TVX_EXPORT(PstatFree),
    TVX_EXPORT(PstatResetIERange),
    TVX_EXPORT(PstatOutpwb),
    TVX_EXPORT(PstatUpdateActual),
    TVX_EXPORT(PstatUpdateVCalib),
    TVX_EXPORT(PstatUpdateICalib),
    TVX_EXPORT(PstatUpdateACalib),
    TVX_EXPORT(PstatUpdateGCalib),
    TVX_EXPORT(PstatUpdateDacCalib),
    TVX_EXPORT(PstatSetAnalogOutRes),
    TVX_EXPORT(PstatAnalogOutRes),
    TVX_EXPORT(PstatLDXVRange),
    TVX_EXPORT(PstatSetLDXVRange),
    TVX_EXPORT(PstatLDXIDivisor),
    TVX_EXPORT(PstatSetLDXIDivisor),
    TVX_EXPORT(rabs),
    TVX_EXPORT(LRound),
    TVX_EXPORT(FTOL),
    TVX_EXPORT(PstatFindSection),
    TVX_EXPORT(PstatFreqLimitUpper),
    TVX_EXPORT(PstatFreqLimitLower),
    TVX_EXPORT(PstatTestAchRangeAC),
    TVX_EXPORT(PstatSetACCouple),
    TVX_EXPORT(PstatACCouple),
    TVX_EXPORT(PstatIruptAdjust),
    TVX_EXPORT(PstatEfCalc),
    TVX_EXPORT(Autorange),
    TVX_EXPORT(AR_ResetSpoofCounters),
    TVX_EXPORT(OffsetGain),
    TVX_EXPORT(OG_ResetVars),
    // The script natives are spelled out, so that the check of natives'
    // frames finds them.
    TvxExport{"ExpPstatNew", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatNew), 0},
    TvxExport{"ExpPstatOpen", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatOpen), 0},
    TvxExport{"ExpPstatClose", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatClose), 0},
    TvxExport{"ExpPstatPrintl", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatPrintl), 0},
    TvxExport{"ExpPstatSprint", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSprint), 0},
    TvxExport{"ExpPstatModelNo", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatModelNo), 0},
    TvxExport{"ExpPstatSection", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSection), 0},
    TvxExport{"ExpPstatLabel", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatLabel), 0},
    TvxExport{"ExpPstatSerialNo", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSerialNo), 0},
    TvxExport{"ExpPstatTableRegister", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatTableRegister), TVX_EXPORT_CAPABILITY},
    // signals
    TvxExport{"ExpVconstNew", 0, reinterpret_cast<TvxAnyFn>(&ExpVconstNew), 0},
    TvxExport{"ExpIconstNew", 0, reinterpret_cast<TvxAnyFn>(&ExpIconstNew), 0},
    TvxExport{"ExpVstepNew", 0, reinterpret_cast<TvxAnyFn>(&ExpVstepNew), 0},
    TvxExport{"ExpIstepNew", 0, reinterpret_cast<TvxAnyFn>(&ExpIstepNew), 0},
    TvxExport{"ExpVdstepNew", 0, reinterpret_cast<TvxAnyFn>(&ExpVdstepNew), 0},
    TvxExport{"ExpIdstepNew", 0, reinterpret_cast<TvxAnyFn>(&ExpIdstepNew), 0},
    TvxExport{"ExpVmstepNew", 0, reinterpret_cast<TvxAnyFn>(&ExpVmstepNew), 0},
    TvxExport{"ExpImstepNew", 0, reinterpret_cast<TvxAnyFn>(&ExpImstepNew), 0},
    TvxExport{"ExpVrampNew", 0, reinterpret_cast<TvxAnyFn>(&ExpVrampNew), 0},
    TvxExport{"ExpIrampNew", 0, reinterpret_cast<TvxAnyFn>(&ExpIrampNew), 0},
    TvxExport{"ExpVupdnNew", 0, reinterpret_cast<TvxAnyFn>(&ExpVupdnNew), 0},
    TvxExport{"ExpIupdnNew", 0, reinterpret_cast<TvxAnyFn>(&ExpIupdnNew), 0},
    TvxExport{"ExpVrupdnNew", 0, reinterpret_cast<TvxAnyFn>(&ExpVrupdnNew), 0},
    TvxExport{"ExpIrupdnNew", 0, reinterpret_cast<TvxAnyFn>(&ExpIrupdnNew), 0},
    TvxExport{"ExpEpvNew", 0, reinterpret_cast<TvxAnyFn>(&ExpEpvNew), 0},
    TvxExport{"ExpIpvNew", 0, reinterpret_cast<TvxAnyFn>(&ExpIpvNew), 0},
    TvxExport{"ExpVcalNew", 0, reinterpret_cast<TvxAnyFn>(&ExpVcalNew), 0},
    TvxExport{"ExpSignalConstTweak", 0, reinterpret_cast<TvxAnyFn>(&ExpSignalConstTweak), 0},
    TvxExport{"ExpSignalStepTweak", 0, reinterpret_cast<TvxAnyFn>(&ExpSignalStepTweak), 0},
    TvxExport{"ExpSignalDstepTweak", 0, reinterpret_cast<TvxAnyFn>(&ExpSignalDstepTweak), 0},
    TvxExport{"ExpSignalMstepTweak", 0, reinterpret_cast<TvxAnyFn>(&ExpSignalMstepTweak), 0},
    TvxExport{"ExpSignalRampTweak", 0, reinterpret_cast<TvxAnyFn>(&ExpSignalRampTweak), 0},
    TvxExport{"ExpSignalUpdnTweak", 0, reinterpret_cast<TvxAnyFn>(&ExpSignalUpdnTweak), 0},
    TvxExport{"ExpSignalRUpdnTweak", 0, reinterpret_cast<TvxAnyFn>(&ExpSignalRUpdnTweak), 0},
    TvxExport{"ExpSignalCalTweak", 0, reinterpret_cast<TvxAnyFn>(&ExpSignalCalTweak), 0},
    TvxExport{"ExpSignalPVTweak", 0, reinterpret_cast<TvxAnyFn>(&ExpSignalPVTweak), 0},
    TvxExport{"ExpSignalCalRegister", 0, reinterpret_cast<TvxAnyFn>(&ExpSignalCalRegister), TVX_EXPORT_CAPABILITY},
    TvxExport{"ExpSignalConstRegister", 0, reinterpret_cast<TvxAnyFn>(&ExpSignalConstRegister), TVX_EXPORT_CAPABILITY},
    TvxExport{"ExpSignalDstepRegister", 0, reinterpret_cast<TvxAnyFn>(&ExpSignalDstepRegister), TVX_EXPORT_CAPABILITY},
    TvxExport{"ExpSignalMstepRegister", 0, reinterpret_cast<TvxAnyFn>(&ExpSignalMstepRegister), TVX_EXPORT_CAPABILITY},
    TvxExport{"ExpSignalPVRegister", 0, reinterpret_cast<TvxAnyFn>(&ExpSignalPVRegister), TVX_EXPORT_CAPABILITY},
    TvxExport{"ExpSignalRampRegister", 0, reinterpret_cast<TvxAnyFn>(&ExpSignalRampRegister), TVX_EXPORT_CAPABILITY},
    TvxExport{"ExpSignalRUpdnRegister", 0, reinterpret_cast<TvxAnyFn>(&ExpSignalRUpdnRegister), TVX_EXPORT_CAPABILITY},
    TvxExport{"ExpSignalStepRegister", 0, reinterpret_cast<TvxAnyFn>(&ExpSignalStepRegister), TVX_EXPORT_CAPABILITY},
    TvxExport{"ExpSignalUpdnRegister", 0, reinterpret_cast<TvxAnyFn>(&ExpSignalUpdnRegister), TVX_EXPORT_CAPABILITY},
};

}  // namespace

extern "C" {

// This publishes kExports, the array PstatDtaqRegister searches below.
TVX_EXPORT_TABLE(kExports)

// The acquisition types register themselves by name: the export is called
// with a slot for its handler table. Only those exports ("Dtaq...") are
// called so.
void* PstatDtaqRegister(Pstat*, const char* name) {
  // The prefix check keeps any export outside the "Dtaq" family, whose signatures differ, from
  // being called as void(void**). A null name returns null before strncmp is reached.
  if (!name || std::strncmp(name, "Dtaq", 4) != 0) return nullptr;
  // This is a linear scan in array order, matching the whole name exactly; the first match wins.
  for (const TvxExport& e : kExports)
    if (std::strcmp(e.name, name) == 0) {
      // The slot starts null, so an export that stores nothing yields null.
      void* table = nullptr;
      // The export is called as a function that takes the address of the slot and fills it with
      // its handler table.
      reinterpret_cast<void (*)(void**)>(e.address)(&table);
      return table;
    }
  // An unknown name returns null, the same as a rejected prefix.
  return nullptr;
}

// Both ignore their arguments: New returns 0, and Delete does nothing.
int PstatDtaqNew(Pstat*, void*) { return 0; }
void PstatDtaqDelete(Pstat*, void*) {}

}  // extern "C"
