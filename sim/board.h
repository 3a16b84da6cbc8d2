// One simulated potentiostat board: its register file as the bus sees it
// (ISA offsets; the PCI window is the same file at doubled offsets), the
// sample timer, the converter sequencer and the interrupt request.
//
// Threads: any thread may read and write registers (one lock per board);
// ticks run on the board's tick engine thread or on a test's thread. The
// interrupt sink is called after a tick, outside the lock, on the thread
// that ran the tick, so an interrupt routine may access the registers.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sim/analog_model.h"
#include "sim/pci_bridge.h"
#include "sim/sim_settings.h"
#include "tarvix/board_registers.h"

namespace tvx::sim {

class TickEngine;

struct RegisterAccess {
  bool write;
  uint16_t offset;  // ISA offset (PCI window offset halved)
  uint16_t value;
  bool operator==(const RegisterAccess&) const = default;
};

enum class Pacing {
  kManual,  // ticks only when a test calls Tick()
  kClock,   // the sample timer paces ticks on the platform clock
};

// Read-side offsets.
inline constexpr uint16_t kRegOverload = TVX_REG_OVERLOAD;
inline constexpr uint16_t kRegStatus = TVX_REG_STATUS;
inline constexpr uint16_t kRegAcknowledge = TVX_REG_ACKNOWLEDGE;
inline constexpr uint16_t kRegisterSpan = TVX_REG_SPAN;

inline constexpr uint16_t kStatusBusy = 1u << 0;
inline constexpr uint16_t kStatusRequest = 1u << 1;
inline constexpr uint16_t kIrqEnable = 1u << 5;

class Board : public std::enable_shared_from_this<Board> {
 public:
  explicit Board(const BoardConfig& config, std::unique_ptr<AnalogModel> model = nullptr);
  ~Board();
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  const BoardConfig& config() const { return config_; }
  Bus bus() const { return config_.bus; }
  // The PCI bridge; null on ISA.
  PciBridge* bridge() { return bridge_.get(); }

  uint16_t ReadWord(uint16_t offset);
  void WriteWord(uint16_t offset, uint16_t value);
  uint8_t ReadByte(uint16_t offset);
  void WriteByte(uint16_t offset, uint8_t value);

  // Pending latch AND interrupt enable: what the status register's bit 1
  // shows, read without an access.
  bool Requesting() const;
  bool InterruptPending() const;
  // The ISA line that register 28 selects (5, 10, 11 or 15).
  int SelectedLine() const;

  // Sample timer period, seconds: counter 0 times counter 1 at 2 MHz.
  double TickPeriod() const;
  bool TimerRunning() const;
  // A counter's count as loaded (0 stands for 65536).
  uint16_t TimerCount(int counter) const;

  // Runs one tick now: convert, latch the status, update the DACs, raise the
  // interrupt and deliver it to the sink. Board time advances one period.
  void Tick();
  // The same, only when the timer runs (the engine's ticks: a pause that
  // came after the tick was scheduled cancels it).
  bool TickIfRunning();
  double Time() const;

  void SetInterruptSink(std::function<void()> sink);
  // False holds the timer back: the consumer of the board's records has no
  // room, and real hardware would not have lost them.
  void SetReadyForTick(std::function<bool()> ready);
  bool ReadyForTick() const;
  void SetPacing(Pacing pacing, double time_scale = 1.0);

  std::vector<RegisterAccess> Trace(bool without_status_polls = true) const;
  void ClearTrace();

  BoardFaults Faults() const;
  void SetFaults(const BoardFaults& faults);
  void SetDigitalInputs(uint8_t bits);

  // Observations for tests and logs.
  uint16_t LastWritten(uint16_t offset) const;
  uint32_t DdsFrequencyWord() const;
  uint16_t DdsAmplitude() const;
  uint64_t Overruns() const;
  uint64_t Ticks() const;
  std::vector<std::string> Notes() const;
  // Whoever drives the board (its drivers) logs here too, in order.
  void AddNote(std::string text);

 private:
  friend class TickEngine;
  struct Timer {
    std::array<uint16_t, 3> count{};  // 0 = 65536
    std::array<uint8_t, 3> low{};
    std::array<bool, 3> high_next{};  // the next data byte is the MSB
  };

  uint16_t ReadLocked(uint16_t offset);
  void WriteLocked(uint16_t offset, uint16_t value);
  // Edge-triggered registers: `old` is the value written before.
  void WriteControl(uint16_t old, uint16_t value);
  void WriteChannel(uint16_t old, uint16_t value);
  void WriteTimer(uint16_t value);
  void WriteIrqControl(uint16_t old, uint16_t value);
  // One tick under the lock; true when the interrupt request is raised.
  bool TickLocked();
  // Converts at *t and moves *t on to the next conversion's instant.
  void Convert(uint8_t code, double* t, uint16_t* overload, bool* done);
  AnalogInputs InputsLocked() const;
  uint16_t LiveOverloadLocked(double t);
  void Record(bool write, uint16_t offset, uint16_t value);
  void Note(std::string text);
  void Deliver(bool raised);

  const BoardConfig config_;
  std::unique_ptr<AnalogModel> model_;
  std::unique_ptr<PciBridge> bridge_;

  mutable std::mutex mutex_;
  // Everything below is under mutex_.
  std::array<uint16_t, kRegisterSpan / 2> written_{};
  uint16_t bias_out_ = 0, scan_out_ = 0;  // DAC outputs (the holding registers are written_)
  uint16_t scan_offset_ = 0x800;
  uint16_t analog_out_ = 0;
  Timer timer_;
  std::array<int16_t, 5> results_{};  // slot 0 newest
  uint16_t dds_prev_ = 0, dds_last_ = 0;
  uint32_t dds_frequency_ = 0;
  uint16_t dds_amplitude_ = 0;
  double dds_start_ = 0;  // board time the DDS left hold
  bool pending_ = false;
  bool latched_ = false;  // a sequence has latched the overload register
  uint16_t overload_ = 0x1F;
  bool switched_ = false;  // a switching write since the last tick
  bool line_selected_ = false;
  uint8_t digital_in_ = 0;
  BoardFaults faults_;
  double time_ = 0;
  uint64_t ticks_ = 0;
  uint64_t overruns_ = 0;
  std::deque<RegisterAccess> trace_;
  std::deque<std::string> notes_;
  std::function<void()> sink_;
  std::function<bool()> ready_;

  std::unique_ptr<TickEngine> engine_;  // last: stopped first
};

}  // namespace tvx::sim
