/*
 * Builds three things from one X-macro list of operations: the host-facing operation table, the
 * device record and the export list. Slot order, slot count and exported names therefore all come
 * from that one list. PstatTable holds each provided operation at its list position and a null at
 * each reserved position. Compile-time checks tie the total to kPstatTableSlots and pin the slots
 * the host indexes directly. PstatDtaqRegister searches kExports by name, runs an acquisition
 * kind's registration export and hands back the handler table that export fills.
 */
#include "pstat/pstat_table.h"

#include <cstring>
#include <string_view>

#include "pstat/handlers/handler_table.h"
#include "pstat/operations.h"
#include "pstat/natives/script_natives.h"
#include "pstat/signal_ops.h"
#include "pstat/streaming_autorange.h"
#include "tarvix/circ_buffer.h"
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

// Casts each operation's address to the common TvxAnyFn type, so operations with different
// signatures can share one array.
#define TVX_SLOT(name) reinterpret_cast<TvxAnyFn>(&name),
// A reserved entry still yields an element, a null, so every later operation keeps the index the
// list gives it: Reserved4 leaves slot 4 empty and PstatSection lands at 5.
#define TVX_NULL_SLOT(name) nullptr,
// With this macro passed for both X and N, the list becomes 0 +1 +1 ..., one term per slot.
// Reserved entries are counted too.
#define TVX_COUNT(name) +1
// Export entry for a provided operation, under its name as spelled in the list. The trailing comma
// lets the expanded list sit directly inside the kExports initialiser.
#define TVX_OP_EXPORT(name) TvxExport{#name, 0, reinterpret_cast<TvxAnyFn>(&name), 0},
// A reserved slot has no function, so it adds no export entry and leaves no gap in kExports.
#define TVX_NO_EXPORT(name)
// The same export record without a trailing comma, for entries written out one per line in
// kExports, where the comma is typed by hand.
#define TVX_EXPORT(name) TvxExport{#name, 0, reinterpret_cast<TvxAnyFn>(&name), 0}

// Adding or removing a list entry without changing kPstatTableSlots fails the build here, before
// an operation table of the wrong length could be produced.
static_assert(0 TVX_PSTAT_OPERATIONS(TVX_COUNT, TVX_COUNT) == kPstatTableSlots, "PstatTable has 161 slots");

// The slots the host's curves index (tarvix/handler_table.h) must name the
// operations they expect.
#define TVX_NAME(name) #name,
// Names are taken for reserved entries too, so each name's index in this array equals its
// operation's slot in PstatTable.
constexpr const char* kOperationNames[] = {TVX_PSTAT_OPERATIONS(TVX_NAME, TVX_NAME)};
// Linear search by exact name, run at compile time by the asserts below. It gives -1 for a name
// that is not in the list.
constexpr int SlotOf(std::string_view name) {
  // The loop stays inside kOperationNames only because the count check above makes
  // kPstatTableSlots that array's length.
  for (int i = 0; i < kPstatTableSlots; ++i)
    if (name == kOperationNames[i]) return i;
  return -1;
}
// The host indexes these eleven slots directly. Moving one of these entries, or inserting or
// deleting an entry before it, breaks the build here rather than letting the host call the wrong
// operation.
static_assert(SlotOf("PstatLabel") == PSTAT_SLOT_LABEL);
static_assert(SlotOf("PstatCtrlMode") == PSTAT_SLOT_CTRL_MODE);
static_assert(SlotOf("PstatTestIsMine") == PSTAT_SLOT_TEST_IS_MINE);
static_assert(SlotOf("PstatIchRange") == PSTAT_SLOT_ICH_RANGE);
static_assert(SlotOf("PstatVchRange") == PSTAT_SLOT_VCH_RANGE);
static_assert(SlotOf("PstatIERange") == PSTAT_SLOT_IE_RANGE);
static_assert(SlotOf("PstatPosFeedEnable") == PSTAT_SLOT_POS_FEED_ENABLE);
static_assert(SlotOf("PstatManualPoint") == PSTAT_SLOT_MANUAL_POINT);
static_assert(SlotOf("PstatOverStr") == PSTAT_SLOT_OVER_STR);
static_assert(SlotOf("PstatOverChk") == PSTAT_SLOT_OVER_CHK);
static_assert(SlotOf("PstatDtaqRegister") == PSTAT_SLOT_DTAQ_REGISTER);

// Adapters that give the lifecycle calls the int(void*) shape the device record holds. Each one
// passes the board pointer on, unchanged, as a Pstat*.
int InitializeEntry(void* board) { return PstatInitialize(static_cast<Pstat*>(board)); }
int ShutDownEntry(void* board) { return PstatShutDown(static_cast<Pstat*>(board)); }
int FreeEntry(void* board) { return PstatFree(static_cast<Pstat*>(board)); }

}  // namespace

extern "C" {

// Every slot is stored as TvxAnyFn, so a caller must convert a slot back to its operation's own
// function type before calling through it. A null slot must not be called at all.
const TvxAnyFn PstatTable[kPstatTableSlots] = {TVX_PSTAT_OPERATIONS(TVX_SLOT, TVX_NULL_SLOT)};

// The first three entries route initialisation, shutdown and freeing to the adapters above. The
// fourth entry is left null.
const VEXDeviceTableRec VEXDeviceTable = {InitializeEntry, ShutDownEntry, FreeEntry, nullptr};

}  // extern "C"

namespace {

// Provided operations come first, in slot order with reserved entries left out. Then come the two
// tables, the remaining exports, the script natives and the signal natives. VEXDeviceTable and
// PstatTable are data, cast to TvxAnyFn only to fit the record; const_cast is needed because
// reinterpret_cast cannot remove const. The Exp...Register natives carry TVX_EXPORT_CAPABILITY in
// the last field, where every other entry has 0.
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
    TVX_EXPORT(DtaqIVTRegister),
    TVX_EXPORT(DtaqAutoRegister),
    TVX_EXPORT(CircBufferCreate),
    TVX_EXPORT(CB_Enque),
    TVX_EXPORT(CB_Deque),
    TVX_EXPORT(CB_Tail),
    TVX_EXPORT(CB_Length),
    TVX_EXPORT(CB_MaxLength),
    TVX_EXPORT(CB_StageFull),
    TVX_EXPORT(CB_Size),
    TVX_EXPORT(CB_Reset),
    TVX_EXPORT(CB_IncrOutputCntr),
    TVX_EXPORT(CB_ResetOutputCntr),
    TVX_EXPORT(CB_OutputFreq),
    TVX_EXPORT(CB_FilterFnc),
    TVX_EXPORT(CB_NextFilterStage),
    TVX_EXPORT(CB_Delete),
    TVX_EXPORT(EsaFilterCreate),
    TVX_EXPORT(EsaFilterOrder),
    TVX_EXPORT(EsaFilterDelete),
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
    TvxExport{"ExpPstatCtrlMode", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatCtrlMode), 0},
    TvxExport{"ExpPstatCell", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatCell), 0},
    TvxExport{"ExpPstatDummy", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatDummy), 0},
    TvxExport{"ExpPstatStability", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatStability), 0},
    TvxExport{"ExpPstatLDXVRange", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatLDXVRange), 0},
    TvxExport{"ExpPstatCASpeed", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatCASpeed), 0},
    TvxExport{"ExpPstatLDXIDivisor", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatLDXIDivisor), 0},
    TvxExport{"ExpPstatConvention", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatConvention), 0},
    TvxExport{"ExpPstatGround", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatGround), 0},
    TvxExport{"ExpPstatSpeed", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSpeed), 0},
    TvxExport{"ExpPstatAchRange", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatAchRange), 0},
    TvxExport{"ExpPstatIERange", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatIERange), 0},
    TvxExport{"ExpPstatIERangeLowerLimit", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatIERangeLowerLimit), 0},
    TvxExport{"ExpPstatDDSAmplBits", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatDDSAmplBits), 0},
    TvxExport{"ExpPstatSpeedMode", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSpeedMode), 0},
    TvxExport{"ExpPstatIchRangeMode", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatIchRangeMode), 0},
    TvxExport{"ExpPstatVchRangeMode", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatVchRangeMode), 0},
    TvxExport{"ExpPstatIERangeMode", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatIERangeMode), 0},
    TvxExport{"ExpPstatIchOffsetEnable", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatIchOffsetEnable), 0},
    TvxExport{"ExpPstatVchOffsetEnable", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatVchOffsetEnable), 0},
    TvxExport{"ExpPstatDDSEnable", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatDDSEnable), 0},
    TvxExport{"ExpPstatACCouple", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatACCouple), 0},
    TvxExport{"ExpPstatPosFeedEnable", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatPosFeedEnable), 0},
    TvxExport{"ExpPstatIchOffset", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatIchOffset), 0},
    TvxExport{"ExpPstatVchOffset", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatVchOffset), 0},
    TvxExport{"ExpPstatAnalogOut", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatAnalogOut), 0},
    TvxExport{"ExpPstatDDSAmpl", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatDDSAmpl), 0},
    TvxExport{"ExpPstatDDSFreq", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatDDSFreq), 0},
    TvxExport{"ExpPstatFreqLimitUpper", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatFreqLimitUpper), 0},
    TvxExport{"ExpPstatFreqLimitLower", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatFreqLimitLower), 0},
    TvxExport{"ExpPstatPosFeedResistance", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatPosFeedResistance), 0},
    TvxExport{"ExpPstatDigitalOut", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatDigitalOut), 0},
    TvxExport{"ExpPstatDigitalIn", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatDigitalIn), 0},
    TvxExport{"ExpPstatLEDS", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatLEDS), 0},
    TvxExport{"ExpPstatIchRange", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatIchRange), 0},
    TvxExport{"ExpPstatIchFilter", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatIchFilter), 0},
    TvxExport{"ExpPstatVchRange", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatVchRange), 0},
    TvxExport{"ExpPstatVchFilter", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatVchFilter), 0},
    TvxExport{"ExpPstatScanLimitAC", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatScanLimitAC), 0},
    TvxExport{"ExpPstatSetCell", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetCell), 0},
    TvxExport{"ExpPstatSetDummy", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetDummy), 0},
    TvxExport{"ExpPstatSetStability", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetStability), 0},
    TvxExport{"ExpPstatSetLDXVRange", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetLDXVRange), 0},
    TvxExport{"ExpPstatSetCASpeed", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetCASpeed), 0},
    TvxExport{"ExpPstatSetLDXIDivisor", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetLDXIDivisor), 0},
    TvxExport{"ExpPstatSetConvention", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetConvention), 0},
    TvxExport{"ExpPstatSetGround", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetGround), 0},
    TvxExport{"ExpPstatSetSpeed", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetSpeed), 0},
    TvxExport{"ExpPstatSetSpeedMode", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetSpeedMode), 0},
    TvxExport{"ExpPstatSetIchRangeMode", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetIchRangeMode), 0},
    TvxExport{"ExpPstatSetVchRangeMode", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetVchRangeMode), 0},
    TvxExport{"ExpPstatSetIchOffset", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetIchOffset), 0},
    TvxExport{"ExpPstatSetVchOffset", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetVchOffset), 0},
    TvxExport{"ExpPstatSetIchOffsetEnable", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetIchOffsetEnable), 0},
    TvxExport{"ExpPstatSetVchOffsetEnable", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetVchOffsetEnable), 0},
    TvxExport{"ExpPstatSetDDSEnable", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetDDSEnable), 0},
    TvxExport{"ExpPstatSetAnalogOut", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetAnalogOut), 0},
    TvxExport{"ExpPstatSetDDSAmpl", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetDDSAmpl), 0},
    TvxExport{"ExpPstatSetDDSFreq", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetDDSFreq), 0},
    TvxExport{"ExpPstatSetPosFeedResistance", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetPosFeedResistance), 0},
    TvxExport{"ExpPstatSetDDSAmplBits", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetDDSAmplBits), 0},
    TvxExport{"ExpPstatSetCtrlMode", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetCtrlMode), 0},
    TvxExport{"ExpPstatSetIchRange", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetIchRange), 0},
    TvxExport{"ExpPstatSetVchRange", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetVchRange), 0},
    TvxExport{"ExpPstatSetIchFilter", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetIchFilter), 0},
    TvxExport{"ExpPstatSetVchFilter", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetVchFilter), 0},
    TvxExport{"ExpPstatSetAchRange", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetAchRange), 0},
    TvxExport{"ExpPstatSetIERange", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetIERange), 0},
    TvxExport{"ExpPstatSetIERangeMode", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetIERangeMode), 0},
    TvxExport{"ExpPstatSetIERangeLowerLimit", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetIERangeLowerLimit), 0},
    TvxExport{"ExpPstatSetDigitalOut", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetDigitalOut), 0},
    TvxExport{"ExpPstatSetLEDS", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetLEDS), 0},
    TvxExport{"ExpPstatSetVoltage", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetVoltage), 0},
    TvxExport{"ExpPstatSetScan", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetScan), 0},
    TvxExport{"ExpPstatSetScanRange", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetScanRange), 0},
    TvxExport{"ExpPstatSetBias", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetBias), 0},
    TvxExport{"ExpPstatSetIruptMode", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetIruptMode), 0},
    TvxExport{"ExpPstatSetPosFeedEnable", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetPosFeedEnable), 0},
    TvxExport{"ExpPstatSetACCouple", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetACCouple), 0},
    TvxExport{"ExpPstatSetZest", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetZest), 0},
    TvxExport{"ExpPstatSetSignal", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetSignal), 0},
    TvxExport{"ExpPstatInitSignal", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatInitSignal), 0},
    TvxExport{"ExpPstatSetCalibKey", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatSetCalibKey), 0},
    TvxExport{"ExpPstatTestIchRange", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatTestIchRange), 0},
    TvxExport{"ExpPstatTestVchRange", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatTestVchRange), 0},
    TvxExport{"ExpPstatTestIchRangeAC", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatTestIchRangeAC), 0},
    TvxExport{"ExpPstatTestVchRangeAC", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatTestVchRangeAC), 0},
    TvxExport{"ExpPstatTestAchRange", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatTestAchRange), 0},
    TvxExport{"ExpPstatTestAchRangeAC", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatTestAchRangeAC), 0},
    TvxExport{"ExpPstatTestIERange", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatTestIERange), 0},
    TvxExport{"ExpPstatTestIERangeAC", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatTestIERangeAC), 0},
    TvxExport{"ExpPstatIEResistor", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatIEResistor), 0},
    TvxExport{"ExpPstatGstatRatio", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatGstatRatio), 0},
    TvxExport{"ExpPstatIAnalMin", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatIAnalMin), 0},
    TvxExport{"ExpPstatCalibKey", 0, reinterpret_cast<TvxAnyFn>(&ExpPstatCalibKey), 0},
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

// PstatDtaqRegister below searches this same kExports array, so a Dtaq...Register export has to be
// listed in it to be found.
TVX_EXPORT_TABLE(kExports)

// The acquisition kinds register themselves by name: the export is called
// with a slot for its handler table. Only those exports ("Dtaq...Register")
// are called so; any other name gives none.
void* PstatDtaqRegister(Pstat*, const char* name) {
  // A null name, or a name without the Dtaq prefix, is turned away here, before strlen, which must
  // not be given a null pointer.
  if (!name || std::strncmp(name, "Dtaq", 4) != 0) return nullptr;
  // The prefix check has passed, so length is at least 4 here.
  size_t length = std::strlen(name);
  // Twelve characters is the prefix plus the suffix, so a shorter name is refused before name +
  // length - 8 could point in front of the string. For DtaqIVTRegister, the length of 15 puts the
  // compared tail at offset 7, which reads Register.
  if (length < 12 || std::strcmp(name + length - 8, "Register") != 0) return nullptr;
  // Linear search by exact name. In the list above, only DtaqIVTRegister and DtaqAutoRegister pass
  // both the prefix and the suffix checks.
  for (const TvxExport& e : kExports)
    if (std::strcmp(e.name, name) == 0) {
      // Starts as null, so an export that leaves the slot untouched makes this call return null.
      void* table = nullptr;
      // The cast assumes each matching export takes a void** and returns a pointer. The export's
      // own return value is dropped; only what it writes through the slot is handed back.
      reinterpret_cast<void* (*)(void**)>(e.address)(&table);
      // The first entry whose name matches wins; the search stops there and does not look at later
      // entries.
      return table;
    }
  // A name that passes both checks but has no entry in kExports also gives null.
  return nullptr;
}

// Kept for callers that pair them with PstatDtaqRegister: the objects are
// made and freed through the handler tables.
int PstatDtaqNew(Pstat*, void*) { return 0; }
// Does nothing with either argument, just as PstatDtaqNew always returns 0 without touching its
// arguments.
void PstatDtaqDelete(Pstat*, void*) {}

}  // extern "C"
