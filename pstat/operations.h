// The potentiostat operations this library implements, as exported by name
// and through PstatTable. Each takes the device record first; reals are
// 64-bit. Setters return -1 for a value outside their domain and leave the
// board unchanged.
#pragma once
#include <cstdint>

#include "pstat/pstat_record.h"

using tvx::pstat::Pstat;

extern "C" {

// lifecycle and identity
void* VEXDeviceNew(const char* section);
int PstatInitialize(Pstat* p);
int PstatShutDown(Pstat* p);
int PstatFree(Pstat* p);
// Nonzero when the calling runner now holds the board. ExpPstatOpen calls it only after
// WaitUntilReady succeeds. It turns a zero into a warning that the board is in use and a false
// result, not an error.
int PstatOpen(Pstat* p);
// safe is 1 unless a script passes false; a NIL Safe keeps 1. Dropping the last reference to a
// PSTAT object calls this with 1, but only when PstatTestIsMine answers nonzero for the board.
void PstatClose(Pstat* p, int safe);
int PstatTestIsMine(Pstat* p);
int PstatOwner(Pstat* p);
int PstatModelNo(Pstat* p);
int PstatFamily(Pstat* p);
const char* PstatSection(Pstat* p);
const char* PstatLabel(Pstat* p);
const char* PstatSerialNo(Pstat* p);
int PstatClassName(Pstat* p, const char* section, const char* key, char* buffer, int size);

// registers
unsigned PstatReadStatus(Pstat* p);
int PstatInpw(Pstat* p, int offset);
void PstatOutpw(Pstat* p, int offset, int value);
int PstatInpb(Pstat* p, int offset);
void PstatOutpb(Pstat* p, int offset, int value);
void PstatOutpwb(Pstat* p, int offset, int value);
int PstatClrrupt(Pstat* p);
void PstatLatchDacs(Pstat* p);
void PstatUpdateActual(Pstat* p);
void PstatManualPoint(Pstat* p);
double rabs(double x);
int16_t LRound(double x);
int32_t FTOL(double x);

// bias, scan and auxiliary outputs
double PstatSetBias(Pstat* p, double volts);
double PstatBias(Pstat* p);
int PstatTestBiasRange(Pstat* p, double volts);
double PstatBoundBias(Pstat* p, double volts);
double PstatBiasResolution(Pstat* p);
double PstatSetScan(Pstat* p, double volts);
int PstatSetScanRange(Pstat* p, int range);
int PstatScanRange(Pstat* p);
int PstatTestScanRange(Pstat* p, double a, double b);
double PstatScanResolution(Pstat* p, int range);
int PstatTestSignal(Pstat* p, double volts);
// ExpPstatSetAnalogOut passes the script's REAL Voltage here through SetReal. The value returned
// goes straight back to the script as its result, unchecked.
double PstatSetAnalogOut(Pstat* p, double volts);
double PstatAnalogOut(Pstat* p);
int PstatTestAnalogOut(Pstat* p, double volts);
int PstatSetAnalogOutPol(Pstat* p, int unipolar);
int PstatAnalogOutPol(Pstat* p);
double PstatSetAnalogOutRes(Pstat* p, double res);
double PstatAnalogOutRes(Pstat* p);
int PstatSetDigitalOut(Pstat* p, int value, int mask);
int PstatDigitalOut(Pstat* p);
int PstatDigitalIn(Pstat* p);
int PstatSetLEDS(Pstat* p, int value, int mask);
int PstatLEDS(Pstat* p);

// calibration and conversion
void PstatReadCalib(Pstat* p);
int PstatCalibKey(Pstat* p, const char* key, uint16_t* count, double* values);
int PstatSetCalibKey(Pstat* p, const char* key, const double* values);
void PstatUpdateVCalib(Pstat* p);
void PstatUpdateICalib(Pstat* p);
void PstatUpdateACalib(Pstat* p);
void PstatUpdateGCalib(Pstat* p);
void PstatUpdateDacCalib(Pstat* p);
double PstatConvertVch(Pstat* p, int counts);
double PstatConvertV(Pstat* p, int counts);
double PstatConvertIch(Pstat* p, int counts);
double PstatConvertI(Pstat* p, int counts);
double PstatConvertAch(Pstat* p, int counts);
double PstatIchResolution(Pstat* p, int range);
double PstatVchResolution(Pstat* p, int range);
double PstatAchResolution(Pstat* p, int range);
int PstatAchRange(Pstat* p);
int PstatSetAchRange(Pstat* p, int range);
int PstatTestAchRange(Pstat* p, double volts);

// channels
int PstatSetIchRange(Pstat* p, int range);
int PstatIchRange(Pstat* p);
int PstatSetVchRange(Pstat* p, int range);
int PstatVchRange(Pstat* p);
int PstatSetIchFilter(Pstat* p, int filter);
int PstatIchFilter(Pstat* p);
int PstatSetVchFilter(Pstat* p, int filter);
int PstatVchFilter(Pstat* p);
// Through ExpPstatSetIchRangeMode the mode comes from a script BOOL, so on that path it is 0 or 1.
// The answer passes through Accepted with the name Mode before it is returned as BOOL.
int PstatSetIchRangeMode(Pstat* p, int mode);
int PstatIchRangeMode(Pstat* p);
int PstatSetVchRangeMode(Pstat* p, int mode);
int PstatVchRangeMode(Pstat* p);
// ExpPstatSetIchOffset uses SetReal, so whatever volts this returns is the script's result as it
// stands.
double PstatSetIchOffset(Pstat* p, double volts);
double PstatIchOffset(Pstat* p);
double PstatSetVchOffset(Pstat* p, double volts);
double PstatVchOffset(Pstat* p);
int PstatSetIchOffsetEnable(Pstat* p, int on);
int PstatIchOffsetEnable(Pstat* p);
int PstatSetVchOffsetEnable(Pstat* p, int on);
int PstatVchOffsetEnable(Pstat* p);

// IE range and control
int PstatIERange(Pstat* p);
int PstatSetIERange(Pstat* p, int range);
int PstatResetIERange(Pstat* p);
int PstatIERangeLowerLimit(Pstat* p);
int PstatIERangeUpperLimit(Pstat* p);
int PstatSetIERangeLowerLimit(Pstat* p, int range);
int PstatIERangeMode(Pstat* p);
int PstatSetIERangeMode(Pstat* p, int mode);
double PstatIEResistor(Pstat* p, int range);
int PstatCtrlMode(Pstat* p);
int PstatSetCtrlMode(Pstat* p, int mode);
int PstatCell(Pstat* p);
// ExpPstatSetCell passes the script's INDEX Switch as cell. The answer passes through Accepted
// with the name Switch before it reaches the script.
int PstatSetCell(Pstat* p, int cell);
int PstatDummy(Pstat* p);
int PstatSetDummy(Pstat* p, int value);
int PstatStability(Pstat* p);
int PstatSetStability(Pstat* p, int stability);
int PstatCASpeed(Pstat* p);
int PstatSetCASpeed(Pstat* p, int speed);
int PstatLDXVRange(Pstat* p);
int PstatSetLDXVRange(Pstat* p, int range);
int PstatLDXIDivisor(Pstat* p);
int PstatSetLDXIDivisor(Pstat* p, int divisor);
int PstatSpeed(Pstat* p);
// Fed by ExpPstatSetSpeed from an INDEX argument named State, while the speed mode setter below
// takes a BOOL.
int PstatSetSpeed(Pstat* p, int speed);
int PstatSpeedMode(Pstat* p);
int PstatSetSpeedMode(Pstat* p, int mode);
int PstatConvention(Pstat* p);
int PstatSetConvention(Pstat* p, int convention);
int PstatGround(Pstat* p);
int PstatSetGround(Pstat* p, int ground);
double PstatPosFeedResistance(Pstat* p);
double PstatSetPosFeedResistance(Pstat* p, double ohms);
int PstatPosFeedEnable(Pstat* p);
int PstatSetPosFeedEnable(Pstat* p, int on);

// current interrupt
int PstatSetIruptFbMode(Pstat* p, int mode);
int PstatSetIruptEuMode(Pstat* p, int mode);
double PstatSetIruptEoc(Pstat* p, double value);
double PstatSetIruptGain(Pstat* p, double gain);
double PstatSetIruptValue(Pstat* p, double volts);
double PstatSetIruptTimer(Pstat* p, double seconds);

// timer, interrupt, acquisition mode, DDS
double PstatSetTimer(Pstat* p, double seconds);
double PstatTimer(Pstat* p);
void PstatTimerPause(Pstat* p);
void PstatTimerContinue(Pstat* p);
int PstatIRQEnable(Pstat* p);
int PstatIRQDisable(Pstat* p);
void PstatIRQRearm(Pstat* p);
int PstatSetAcqMode(Pstat* p, int mode);
int PstatAcqMode(Pstat* p);
int PstatSetDDSEnable(Pstat* p, int on);
int PstatDDSEnable(Pstat* p);
double PstatSetDDSFreq(Pstat* p, double hertz);
double PstatDDSFreq(Pstat* p);
double PstatSetDDSAmpl(Pstat* p, double volts);
double PstatDDSAmpl(Pstat* p);
// Bits arrives from the script as INDEX, and the answer goes through Accepted like the other INDEX
// setters.
int PstatSetDDSAmplBits(Pstat* p, int bits);
int PstatDDSAmplBits(Pstat* p);

// overload reporting and acquisition-type registration
const char* PstatOverStr(Pstat* p, unsigned status);
int PstatOverChk(Pstat* p, unsigned status, int which);
void* PstatDtaqRegister(Pstat* p, const char* name);
int PstatDtaqNew(Pstat* p, void* block);
void PstatDtaqDelete(Pstat* p, void* block);

}  // extern "C"

extern "C" {
int PstatIncrIchRange(Pstat* p);
int PstatDecrIchRange(Pstat* p);
int PstatTestIchRange(Pstat* p, double volts);
int PstatTestIchRangeAC(Pstat* p, double volts, double hertz);
int PstatTestIchFilter(Pstat* p, double hertz);
int PstatIncrVchRange(Pstat* p);
int PstatDecrVchRange(Pstat* p);
int PstatTestVchRange(Pstat* p, double volts);
int PstatTestVchRangeAC(Pstat* p, double volts, double hertz);
int PstatTestVchFilter(Pstat* p, double hertz);
int PstatIncrIERange(Pstat* p);
int PstatDecrIERange(Pstat* p);
int PstatTestIERange(Pstat* p, double amperes);
double PstatIEResolution(Pstat* p, int ich_range, int ie_range);
double PstatGstatRatio(Pstat* p, int range);
double PstatIEConvert(Pstat* p, int range, double amperes);
void PstatGainCorrection(Pstat* p, double corner, double hertz, double* re, double* im);
void PstatFltCorrection(Pstat* p, double hertz, double* re, double* im);
void PstatSampleCorrection(Pstat* p, double hertz, double* re, double* im);
void PstatIECorrection(Pstat* p, double hertz, double* re, double* im);
int PstatTestIERangeAC(Pstat* p, double iac, double eac, double idc, double edc, double hertz);
double PstatFreqLimitUpper(Pstat* p);
double PstatFreqLimitLower(Pstat* p);
int PstatTestAchRangeAC(Pstat* p, double volts, double hertz);
// Takes a frequency as well as the switch, unlike the one-value BOOL setters; its native is listed
// among the setters with their own rules.
int PstatSetACCouple(Pstat* p, int on, double hertz);
int PstatACCouple(Pstat* p);

// current-interrupt arithmetic, per sample
int PstatIruptAdjust(Pstat* p, double a, double b);
double PstatEfCalc(Pstat* p, double x, double y, double z);

// acquisition control block and output queue
int PstatSetAcqCtrl(Pstat* p, void* block);
void* PstatAcqCtrl(Pstat* p);
// Returns 0 for a null board or a failed bind, and then nothing is bound and the drivers hold no
// queue. A null queue only unbinds and returns 1. The unbind waits for the previous queue's
// forwarding thread to end, so this can block.
int PstatSetOutputQueue(Pstat* p, void* queue);
// Reads the binding with the same acquire load the forwarding thread uses to see whether its queue
// is still bound. Returns null for a null board.
void* PstatGetOutputQueue(Pstat* p);
}  // extern "C"
