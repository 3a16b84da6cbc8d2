// Which simulated boards exist and how each is built: read once at start-up
// from the simulator settings file (format in sim/README.md). Plain values.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tvx::sim {

enum class Bus { kIsa, kPci };

// What the board's cell connector is wired to. One resistance and one
// capacitance serve every kind: the resistor itself, the R of a series or
// parallel RC, the charge-transfer resistance of a Randles cell.
struct CellConfig {
  std::string kind = "resistor";  // resistor, series_rc, parallel_rc, randles or open
  double resistance = 1000.0;     // ohms
  double capacitance = 1e-6;      // farads: the RC's C, the Randles double layer
  double ru = 0.0;                // ohms, uncompensated resistance (parallel RC, Randles)
  double warburg = 0.0;           // ohm s^-1/2 in series with the charge transfer; AC only
  double r_ce = 0.0;              // ohms between reference and counter electrode
  double e_oc = 0.0;              // volts, rest potential of the interface
};

// Faults a board can be built with, to make the drivers' handling of them
// observable. The last two switch the kernel stand-in back to behaviour that
// is unsafe on purpose; only tests set them, the settings file never does.
struct BoardFaults {
  bool busy_stuck = false;       // status bit 0 never clears
  bool vpd_never_ready = false;  // the product-data completion flag never comes
  int vpd_latency_polls = 3;     // reads of the flag before it comes
  bool detach_on_any_cleanup = false;  // detach when any handle closes, not only the attaching one
  bool product_write_enabled = false;  // serve the product-data write request
};

struct BoardConfig {
  Bus bus = Bus::kIsa;
  int model = 32;
  std::string serial;      // PCI: "PPSSS", prefix PP and sequence SSS in the product data
  uint16_t io_base = 0x220;  // ISA
  int selector = 1;          // ISA: one of 1, 2, 4, 8
  int irq = 5;               // ISA: 5, 10, 11 or 15
  // Hardware error terms by the calibration key that corrects them
  // (e.g. "VCHPOSTOFST"), in volts; absent keys are 0.
  std::map<std::string, double> truths;
  CellConfig cell;
  double adc_noise = 0.0;     // V rms of Gaussian noise at the converter inputs
  uint64_t noise_seed = 1;
  int dds_amplitude_bits = 12;  // 12 or 16: the amplitude code's full scale is 5.12 V
  BoardFaults faults;
};

struct SimSettings {
  std::vector<BoardConfig> boards;
  std::vector<int> irq_lines = {5};  // one interrupt manager per line
  double time_scale = 1.0;  // board seconds per second of the platform clock
};

// One ISA board (model 32 at 0x220, selector 1, IRQ 5) and one PCI board
// (model 34, serial 12345), both on a 1 kOhm resistor.
SimSettings DefaultSimSettings();

// A missing file gives the defaults. A bad value gets a message naming the
// file, section and key, and the default for that value.
SimSettings ReadSimSettings(const std::string& path, std::vector<std::string>* messages);

}  // namespace tvx::sim
