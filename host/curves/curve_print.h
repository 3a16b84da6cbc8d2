// Printing a curve (the runner's print request reaching the curve window):
// its plots drawn again on one printer page, with the runner's headline as
// the print title above them. Curve window's thread.
#pragma once
#include "tarvix/curve.h"

namespace tvx::curves {

// `request` is the runner's PrintJobRequest; the runner keeps ownership.
void PrintCurve(HWND window, CurveHeader* c, LPARAM request);

}  // namespace tvx::curves
