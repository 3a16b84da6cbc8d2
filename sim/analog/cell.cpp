/*
 * Builds the single Cell shape from a config's kind string and gives the interface's complex
 * impedance for AC use. The kind decides which config fields are read: "open" reads only Rce and
 * the open-circuit potential, while any unrecognised kind falls back to a plain resistor of at
 * least kMinRu.
 */
#include "sim/analog/cell.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tvx::sim::analog {

namespace {
// A current path needs some series resistance, or the double layer would
// charge in no time at all.
constexpr double kMinRu = 1e-3;
}  // namespace

Cell CellFromConfig(const CellConfig& config) {
  Cell c;
  c.r_ce = config.r_ce;
  c.e_oc = config.e_oc;
  const std::string& kind = config.kind;
  if (kind == "open") {
    c.open = true;
  } else if (kind == "series_rc") {
    c.interface = true;
    c.ru = std::max(config.resistance, kMinRu);
    // A series RC has no faradaic path. An infinite Rp makes InterfaceImpedance skip the parallel
    // resistor and makes the system matrix skip the leak toward e_oc.
    c.rp = std::numeric_limits<double>::infinity();
    c.cdl = config.capacitance;
  } else if (kind == "parallel_rc" || kind == "randles") {
    c.interface = true;
    c.ru = std::max(config.ru, kMinRu);
    c.rp = config.resistance;
    c.cdl = config.capacitance;
    if (kind == "randles") c.warburg = config.warburg;
  } else {
    c.ru = std::max(config.resistance, kMinRu);
  }
  return c;
}

std::complex<double> InterfaceImpedance(const Cell& cell, double omega) {
  using namespace std::complex_literals;
  if (!cell.interface) return 0.0;
  std::complex<double> admittance = 1i * omega * cell.cdl;
  if (std::isfinite(cell.rp)) {
    std::complex<double> faradaic = cell.rp;
    // The Warburg term sigma (1 - j) / sqrt(omega) is left out at omega 0, where it would divide
    // by zero.
    if (cell.warburg > 0 && omega > 0) faradaic += cell.warburg * (1.0 - 1i) / std::sqrt(omega);
    admittance += 1.0 / faradaic;
  }
  return 1.0 / admittance;
}

}  // namespace tvx::sim::analog
