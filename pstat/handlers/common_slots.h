// The common operations as the handler tables hold them: the object comes
// as the untyped pointer New returned.
#pragma once
#include "pstat/handlers/acquisition.h"

namespace tvx::pstat::slots {

inline Acquisition* Of(void* object) { return static_cast<Acquisition*>(object); }

inline void Delete(void* object) { DeleteAcquisition(Of(object)); }
inline int Run(void* object, int autorun) { return RunAcquisition(Of(object), autorun); }
inline void Stop(void* object) { StopAcquisition(Of(object)); }
inline void Pause(void* object) { PauseAcquisition(Of(object)); }
inline void Resume(void* object) { ResumeAcquisition(Of(object)); }
inline void Skip(void* object) { SkipAcquisition(Of(object)); }
inline void Point(void* object) { PointAcquisition(Of(object)); }

template <class F>
TvxAnyFn Slot(F f) {
  return reinterpret_cast<TvxAnyFn>(f);
}

}  // namespace tvx::pstat::slots
