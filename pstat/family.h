// What differs between the two builds of the library: how a board is found
// and named. Everything else reads the bus from the record, so that one
// build's operations drive the other build's boards correctly.
#pragma once
#include "pstat/pstat_record.h"

namespace tvx::pstat {

#if defined(TVX_PSTAT_ISA) == defined(TVX_PSTAT_PCI)
#error "build the driver library with exactly one of TVX_PSTAT_ISA and TVX_PSTAT_PCI"
#endif

#ifdef TVX_PSTAT_ISA
inline constexpr Bus kBuildBus = kIsa;
inline constexpr const char* kModuleName = "ORCA.DLL";
inline constexpr const char* kDeviceListName = "Orca";
inline constexpr const char* kSiblingFile = "narwhal.so";
#else
inline constexpr Bus kBuildBus = kPci;
inline constexpr const char* kModuleName = "NARWHAL.DLL";
inline constexpr const char* kDeviceListName = "Narwhal";
inline constexpr const char* kSiblingFile = "orca.so";
#endif

}  // namespace tvx::pstat
