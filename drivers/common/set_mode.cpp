/*
 * Switches the board to an acquisition mode. It stops the timer, disables and acknowledges the
 * interrupt, finds the mode's setup row, checks the control-mode and positive-feedback condition,
 * writes the four sequence bytes and re-enables the interrupt. A mode that is unknown or whose
 * condition fails gets mode 0's row instead, with an error code and a board note. The returned
 * routine is chosen from the mode actually set, so the interrupt never runs a refused mode's
 * routine.
 */
#include "drivers/common/set_mode.h"

#include <array>
#include <optional>

namespace tvx::drv {

namespace {

// Each value names the control mode (0 galvanostat, 1 potentiostat, 2 ZRA, as Holds tests them)
// and the positive-feedback state a mode needs.
enum class Condition { kNone, kPotentiostat, kGalvanostatNoPf, kZra, kNotGalvanostatNoPf, kNoPf, kPotOrGalv };

// One mode's set-up. A byte with two values takes the first while the
// current-interrupt calculation mode is 0, the second otherwise.
struct ModeSetup {
  // b0 and b1 are the low and high bytes of sequence register A, b2 and b3 those of register B;
  // Apply also keeps them in r.seq.
  int mode;
  Condition condition;
  uint8_t b0;
  std::array<uint8_t, 2> b1;
  uint8_t b2;
  std::array<uint8_t, 2> b3;
  bool clears_range_counters;
  bool marks_signal_running;
};

constexpr ModeSetup kSetups[] = {
    {0, Condition::kNone, 18, {30, 30}, 2, {7, 7}, false, false},
    {1, Condition::kPotentiostat, 18, {30, 30}, 2, {19, 0}, false, false},
    {2, Condition::kGalvanostatNoPf, 18, {30, 30}, 2, {19, 0}, false, false},
    {3, Condition::kNone, 18, {30, 30}, 2, {19, 0}, false, false},
    {4, Condition::kNone, 30, {2, 2}, 2, {19, 19}, false, false},
    {5, Condition::kZra, 18, {30, 30}, 2, {19, 0}, false, false},
    {6, Condition::kNone, 18, {30, 30}, 2, {19, 0}, false, false},
    {7, Condition::kPotentiostat, 18, {18, 18}, 2, {19, 0}, false, false},
    {8, Condition::kNotGalvanostatNoPf, 18, {18, 18}, 2, {19, 0}, true, false},
    {9, Condition::kNoPf, 18, {2, 2}, 2, {19, 0}, true, false},
    {10, Condition::kNoPf, 18, {18, 18}, 2, {19, 0}, true, false},
    {11, Condition::kNone, 18, {2, 2}, 19, {18, 18}, false, false},
    {12, Condition::kNoPf, 18, {2, 2}, 7, {6, 6}, false, false},
    {16, Condition::kNone, 18, {30, 30}, 2, {19, 19}, false, false},
    // Mode 17 in galvanostat mode; the other control modes are the next row.
    {17, Condition::kNone, 18, {2, 18}, 2, {19, 0}, false, true},
    {18, Condition::kNone, 18, {30, 30}, 2, {19, 0}, false, false},
    {19, Condition::kPotOrGalv, 18, {30, 30}, 2, {19, 0}, false, false},
    {20, Condition::kPotentiostat, 18, {30, 30}, 2, {19, 0}, false, false},
    {21, Condition::kNone, 18, {30, 30}, 2, {19, 19}, false, false},
    {22, Condition::kNone, 18, {2, 2}, 19, {18, 18}, false, false},
};
constexpr ModeSetup kMode17NotGalvanostat = {17, Condition::kNone, 18, {18, 18}, 2, {19, 0}, false, true};

bool Holds(Condition c, const PstatShared& r) {
  bool pf_off = r.pos_feed_enable == 0;
  switch (c) {
    case Condition::kNone: return true;
    case Condition::kPotentiostat: return r.ctrl_mode == 1;
    case Condition::kGalvanostatNoPf: return r.ctrl_mode == 0 && pf_off;
    case Condition::kZra: return r.ctrl_mode == 2;
    case Condition::kNotGalvanostatNoPf: return r.ctrl_mode != 0 && pf_off;
    case Condition::kNoPf: return pf_off;
    case Condition::kPotOrGalv: return r.ctrl_mode == 0 || r.ctrl_mode == 1;
  }
  // Reached only with a value outside the enum, which refuses the mode.
  return false;
}

std::optional<ModeSetup> Find(int32_t mode, const PstatShared& r) {
  // This check comes before the table, so the table's mode-17 row serves galvanostat only.
  if (mode == 17 && r.ctrl_mode != 0) return kMode17NotGalvanostat;
  for (const ModeSetup& s : kSetups)
    if (s.mode == mode) return s;
  return std::nullopt;
}

void Apply(BoardPort& port, PstatShared& r, const ModeSetup& s) {
  // Example: irupt_calc_mode 2 picks index 1, so mode 1 writes 0 as b3 instead of 19.
  int pick = r.irupt_calc_mode == 0 ? 0 : 1;
  r.seq[0] = s.b0;
  r.seq[1] = s.b1[pick];
  r.seq[2] = s.b2;
  r.seq[3] = s.b3[pick];
  // Mode 1 with calculation mode 0 writes 18 | 30<<8 to A and 2 | 19<<8 to B.
  port.Write(kRegSequenceA, static_cast<uint16_t>(r.seq[0] | (r.seq[1] << 8)));
  port.Write(kRegSequenceB, static_cast<uint16_t>(r.seq[2] | (r.seq[3] << 8)));
  r.acq_mode = s.mode;
  if (s.clears_range_counters) r.range_count[0] = r.range_count[1] = 0;
  if (s.marks_signal_running) r.signal_running = 1;
}

}  // namespace

void EnableBoardInterrupt(BoardPort& port, PstatShared& r) {
  // The acknowledge read comes before the enable bit is set.
  port.Read(kRegAcknowledge);
  r.shadow_irq |= kIrqEnableBit;
  port.Write(kRegIrqControl, r.shadow_irq);
}

SetModeOutcome SetMode(BoardPort& port, PstatShared& r, int32_t mode) {
  // The timer is stopped first, even when the mode is unchanged.
  r.shadow_channel &= static_cast<uint16_t>(~kTimerRunBit);
  port.Write(kRegChannel, r.shadow_channel);
  // Same mode: a default outcome is returned, and the interrupt and sequence stay as they were.
  if (mode == r.acq_mode) return {};

  // The interrupt is off and any pending tick acknowledged before the sequence changes, so no
  // routine runs on a half-set mode.
  r.shadow_irq &= static_cast<uint16_t>(~kIrqEnableBit);
  port.Write(kRegIrqControl, r.shadow_irq);
  port.Read(kRegAcknowledge);

  uint32_t error = 0;
  std::optional<ModeSetup> setup = Find(mode, r);
  if (!setup) {
    error = kErrorUnknownMode;
  } else if (!Holds(setup->condition, r)) {
    error = kErrorModeCondition;
    setup.reset();
  }
  // Both failure paths apply mode 0's row, and the error stays in set_mode_error.
  if (!setup) setup = kSetups[0];
  Apply(port, r, *setup);
  r.set_mode_error = error;
  if (error)
    port.board().AddNote("set-mode " + std::to_string(mode) + " refused (" + (error == kErrorUnknownMode ? "unknown mode" : "condition not met") +
                         "): mode 0 set");

  EnableBoardInterrupt(port, r);
  // setup->mode is 0 after a refusal, so the routine returned is AcknowledgeOnly's mode 0.
  return {true, SamplingRoutine(setup->mode, r.ctrl_mode)};
}

}  // namespace tvx::drv
