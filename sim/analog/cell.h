// The passive cells a board can be wired to, reduced to one shape: an
// uncompensated resistance Ru in series with an interface (a double layer
// Cdl across a faradaic resistance Rp), and the solution resistance Rce
// between reference and counter electrode that costs compliance only.
#pragma once
#include <complex>

#include "sim/sim_settings.h"

namespace tvx::sim::analog {

struct Cell {
  bool open = false;       // nothing joins the counter to the working electrode
  bool interface = false;  // a double layer holds a potential of its own
  double ru = 0;           // ohms
  double rp = 0;           // ohms across the interface; infinite for a series RC
  double cdl = 0;          // farads
  double warburg = 0;      // ohm s^-1/2, in series with Rp, AC only
  double r_ce = 0;         // ohms
  double e_oc = 0;         // volts
};

Cell CellFromConfig(const CellConfig& config);

// Impedance of the interface alone at angular frequency omega (0 for a
// plain resistor).
std::complex<double> InterfaceImpedance(const Cell& cell, double omega);

}  // namespace tvx::sim::analog
