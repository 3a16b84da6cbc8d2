// The script functions of class PSTAT, as the export table names them.
// Argument 0 is the PSTAT object; the setters act only for the runner that
// owns the board.
#pragma once
#include "tarvix/value.h"

// Each use declares one native with the signature the host calls: result is the slot to fill, and
// argc counts argument 0, the PSTAT object, besides the script's own arguments. ExpPstatNew, for
// one, refuses any argc but 3 with "2 arguments required". Inside extern "C" the names stay
// unmangled. The macro is undefined again at the end of the header, so the definitions in
// simple_setters.cpp expand their own macro instead.
#define TVX_PSTAT_NATIVE(name) void name(Evalue* result, int argc, Evalue* argv);

extern "C" {

// object, ownership, output
TVX_PSTAT_NATIVE(ExpPstatNew)
TVX_PSTAT_NATIVE(ExpPstatOpen)
TVX_PSTAT_NATIVE(ExpPstatClose)
TVX_PSTAT_NATIVE(ExpPstatPrintl)
TVX_PSTAT_NATIVE(ExpPstatSprint)
// The board this library made from the section, or none.
void* PstatFindSection(const char* section);
// The PstatTableRegister capability: stores PstatTable's address.
int ExpPstatTableRegister(Evalue* value, void* out);

// getters
TVX_PSTAT_NATIVE(ExpPstatModelNo)
TVX_PSTAT_NATIVE(ExpPstatSection)
TVX_PSTAT_NATIVE(ExpPstatLabel)
TVX_PSTAT_NATIVE(ExpPstatSerialNo)
TVX_PSTAT_NATIVE(ExpPstatCtrlMode)
TVX_PSTAT_NATIVE(ExpPstatCell)
TVX_PSTAT_NATIVE(ExpPstatDummy)
TVX_PSTAT_NATIVE(ExpPstatStability)
TVX_PSTAT_NATIVE(ExpPstatLDXVRange)
TVX_PSTAT_NATIVE(ExpPstatCASpeed)
TVX_PSTAT_NATIVE(ExpPstatLDXIDivisor)
TVX_PSTAT_NATIVE(ExpPstatConvention)
TVX_PSTAT_NATIVE(ExpPstatGround)
TVX_PSTAT_NATIVE(ExpPstatSpeed)
TVX_PSTAT_NATIVE(ExpPstatAchRange)
TVX_PSTAT_NATIVE(ExpPstatIERange)
TVX_PSTAT_NATIVE(ExpPstatIERangeLowerLimit)
TVX_PSTAT_NATIVE(ExpPstatDDSAmplBits)
TVX_PSTAT_NATIVE(ExpPstatSpeedMode)
TVX_PSTAT_NATIVE(ExpPstatIchRangeMode)
TVX_PSTAT_NATIVE(ExpPstatVchRangeMode)
TVX_PSTAT_NATIVE(ExpPstatIERangeMode)
TVX_PSTAT_NATIVE(ExpPstatIchOffsetEnable)
TVX_PSTAT_NATIVE(ExpPstatVchOffsetEnable)
TVX_PSTAT_NATIVE(ExpPstatDDSEnable)
TVX_PSTAT_NATIVE(ExpPstatACCouple)
TVX_PSTAT_NATIVE(ExpPstatPosFeedEnable)
TVX_PSTAT_NATIVE(ExpPstatIchOffset)
TVX_PSTAT_NATIVE(ExpPstatVchOffset)
TVX_PSTAT_NATIVE(ExpPstatAnalogOut)
TVX_PSTAT_NATIVE(ExpPstatDDSAmpl)
TVX_PSTAT_NATIVE(ExpPstatDDSFreq)
TVX_PSTAT_NATIVE(ExpPstatFreqLimitUpper)
TVX_PSTAT_NATIVE(ExpPstatFreqLimitLower)
TVX_PSTAT_NATIVE(ExpPstatPosFeedResistance)
TVX_PSTAT_NATIVE(ExpPstatDigitalOut)
TVX_PSTAT_NATIVE(ExpPstatDigitalIn)
TVX_PSTAT_NATIVE(ExpPstatLEDS)
TVX_PSTAT_NATIVE(ExpPstatIchRange)
TVX_PSTAT_NATIVE(ExpPstatIchFilter)
TVX_PSTAT_NATIVE(ExpPstatVchRange)
TVX_PSTAT_NATIVE(ExpPstatVchFilter)
TVX_PSTAT_NATIVE(ExpPstatScanLimitAC)

// simple setters
TVX_PSTAT_NATIVE(ExpPstatSetCell)
TVX_PSTAT_NATIVE(ExpPstatSetDummy)
TVX_PSTAT_NATIVE(ExpPstatSetStability)
TVX_PSTAT_NATIVE(ExpPstatSetLDXVRange)
TVX_PSTAT_NATIVE(ExpPstatSetCASpeed)
TVX_PSTAT_NATIVE(ExpPstatSetLDXIDivisor)
TVX_PSTAT_NATIVE(ExpPstatSetConvention)
TVX_PSTAT_NATIVE(ExpPstatSetGround)
TVX_PSTAT_NATIVE(ExpPstatSetSpeed)
TVX_PSTAT_NATIVE(ExpPstatSetSpeedMode)
TVX_PSTAT_NATIVE(ExpPstatSetIchRangeMode)
TVX_PSTAT_NATIVE(ExpPstatSetVchRangeMode)
TVX_PSTAT_NATIVE(ExpPstatSetIchOffset)
TVX_PSTAT_NATIVE(ExpPstatSetVchOffset)
TVX_PSTAT_NATIVE(ExpPstatSetIchOffsetEnable)
TVX_PSTAT_NATIVE(ExpPstatSetVchOffsetEnable)
TVX_PSTAT_NATIVE(ExpPstatSetDDSEnable)
TVX_PSTAT_NATIVE(ExpPstatSetAnalogOut)
TVX_PSTAT_NATIVE(ExpPstatSetDDSAmpl)
TVX_PSTAT_NATIVE(ExpPstatSetDDSFreq)
TVX_PSTAT_NATIVE(ExpPstatSetPosFeedResistance)
TVX_PSTAT_NATIVE(ExpPstatSetDDSAmplBits)

// setters with their own rules
TVX_PSTAT_NATIVE(ExpPstatSetCtrlMode)
TVX_PSTAT_NATIVE(ExpPstatSetIchRange)
TVX_PSTAT_NATIVE(ExpPstatSetVchRange)
TVX_PSTAT_NATIVE(ExpPstatSetIchFilter)
TVX_PSTAT_NATIVE(ExpPstatSetVchFilter)
TVX_PSTAT_NATIVE(ExpPstatSetAchRange)
TVX_PSTAT_NATIVE(ExpPstatSetIERange)
TVX_PSTAT_NATIVE(ExpPstatSetIERangeMode)
TVX_PSTAT_NATIVE(ExpPstatSetIERangeLowerLimit)
TVX_PSTAT_NATIVE(ExpPstatSetDigitalOut)
TVX_PSTAT_NATIVE(ExpPstatSetLEDS)
TVX_PSTAT_NATIVE(ExpPstatSetVoltage)
TVX_PSTAT_NATIVE(ExpPstatSetScan)
TVX_PSTAT_NATIVE(ExpPstatSetScanRange)
TVX_PSTAT_NATIVE(ExpPstatSetBias)
TVX_PSTAT_NATIVE(ExpPstatSetIruptMode)
TVX_PSTAT_NATIVE(ExpPstatSetPosFeedEnable)
TVX_PSTAT_NATIVE(ExpPstatSetACCouple)
TVX_PSTAT_NATIVE(ExpPstatSetZest)
TVX_PSTAT_NATIVE(ExpPstatSetSignal)
TVX_PSTAT_NATIVE(ExpPstatInitSignal)
TVX_PSTAT_NATIVE(ExpPstatSetCalibKey)

// tests and conversions
TVX_PSTAT_NATIVE(ExpPstatTestIchRange)
TVX_PSTAT_NATIVE(ExpPstatTestVchRange)
TVX_PSTAT_NATIVE(ExpPstatTestIchRangeAC)
TVX_PSTAT_NATIVE(ExpPstatTestVchRangeAC)
TVX_PSTAT_NATIVE(ExpPstatTestAchRange)
TVX_PSTAT_NATIVE(ExpPstatTestAchRangeAC)
TVX_PSTAT_NATIVE(ExpPstatTestIERange)
TVX_PSTAT_NATIVE(ExpPstatTestIERangeAC)
TVX_PSTAT_NATIVE(ExpPstatIEResistor)
TVX_PSTAT_NATIVE(ExpPstatGstatRatio)
TVX_PSTAT_NATIVE(ExpPstatIAnalMin)
TVX_PSTAT_NATIVE(ExpPstatCalibKey)

}  // extern "C"

#undef TVX_PSTAT_NATIVE
