// Gains, resistors and filter corners of the front end's switched ranges.
#include <cmath>

#include "sim/analog_model.h"

namespace tvx::sim {

double ChannelGain(int range) {
  switch (range) {
    case 0: return 0.01;
    case 1: return 0.1;
    case 3: return 10.0;
    default: return 1.0;
  }
}

double IeResistor(int model, int range) {
  double base = (model == 33 || model == 35) ? 4e11 : 1e12;
  return base * std::pow(10.0, -range);
}

// The corners the library's default filter corrections assume, so that
// those corrections undo the filters exactly.
double FilterCorner(int filter) {
  switch (filter) {
    case 1: return 200e3;
    case 2: return 1e3;
    case 3: return 5.0;
    default: return 0.0;
  }
}

}  // namespace tvx::sim
