/*
 * Keeps one process-wide registry of simulated boards, interrupt managers and the device names
 * registered for them, all under a single mutex. Install first tears down whatever was there. It
 * then creates a manager per configured line and binds it to that line. After that it creates a
 * board and driver per configuration and wires the board's interrupt and tick-readiness callbacks
 * to the driver. Removal clears those callbacks, unbinds and shuts down the managers, and
 * unregisters every name. The lookup functions serve tests.
 */
#include "drivers/simulated_boards.h"

#include <mutex>
#include <string>
#include <vector>

#include "drivers/irqdrv/interrupt_lines.h"
#include "drivers/narwhaldrv/pci_board_device.h"
#include "drivers/orcadrv/isa_board_device.h"
#include "platform/device_io.h"

namespace tvx::drv {

namespace {

// Where the PCI windows would be mapped: the attach writes it as identity.
constexpr uint32_t kWindowTokenBase = 0xFE000000u;
// The n-th PCI board gets base + n * stride: board 2 gets 0xFE002000.
constexpr uint32_t kWindowTokenStride = 0x1000u;

// The registry keeps the boards and managers alive, and it records the names it must unregister.
struct Installed {
  std::mutex mutex;
  std::vector<std::string> devices;
  std::vector<std::shared_ptr<sim::Board>> isa, pci;
  std::vector<std::shared_ptr<InterruptManager>> managers;
};

Installed& TheInstalled() {
  static Installed installed;
  return installed;
}

void RemoveLocked(Installed& in) {
  for (auto* list : {&in.isa, &in.pci}) {
    for (auto& board : *list) {
      // Callbacks are cleared first, so a board stops calling into drivers that are being removed.
      board->SetInterruptSink(nullptr);
      board->SetReadyForTick(nullptr);
    }
  }
  for (auto& manager : in.managers) {
    // The line is cleared only while it still points at this manager.
    if (LineManager(manager->line()) == manager) SetLineManager(manager->line(), nullptr);
    manager->Shutdown();
  }
  for (const auto& name : in.devices) plat::UnregisterDevice(name);
  in.devices.clear();
  in.isa.clear();
  in.pci.clear();
  in.managers.clear();
}

}  // namespace

void InstallSimulatedBoards(const sim::SimSettings& settings) {
  Installed& in = TheInstalled();
  std::lock_guard lock(in.mutex);
  RemoveLocked(in);

  for (size_t i = 0; i < settings.irq_lines.size(); ++i) {
    auto manager = std::make_shared<InterruptManager>(settings.irq_lines[i]);
    std::string name = "irqdrvDevice" + std::to_string(i);
    // Managers are registered without a link name, unlike the boards.
    plat::ReplaceDevice(name, "", manager);
    SetLineManager(manager->line(), manager);
    in.devices.push_back(name);
    in.managers.push_back(manager);
  }
  for (const sim::BoardConfig& config : settings.boards) {
    auto board = std::make_shared<sim::Board>(config);
    if (config.bus == sim::Bus::kIsa) {
      auto device = std::make_shared<IsaBoardDevice>(board);
      // The callbacks hold weak pointers, so a board never keeps its driver alive. Once the driver
      // is gone, interrupts are dropped and the board is reported ready, so ticks go on.
      std::weak_ptr<IsaBoardDevice> weak = device;
      board->SetInterruptSink([weak] {
        if (auto d = weak.lock()) d->RaiseLine();
      });
      board->SetReadyForTick([weak] {
        auto d = weak.lock();
        return !d || d->QueueHasRoom();
      });
      // ISA and PCI boards are numbered separately: each counts only boards of its own bus.
      std::string name = "orcadrvDevice" + std::to_string(in.isa.size());
      plat::ReplaceDevice(name, name, device);
      in.devices.push_back(name);
      in.isa.push_back(board);
    } else {
      uint32_t token = kWindowTokenBase + kWindowTokenStride * static_cast<uint32_t>(in.pci.size());
      auto device = std::make_shared<PciBoardDevice>(board, token);
      std::weak_ptr<PciBoardDevice> weak = device;
      board->SetInterruptSink([weak] {
        if (auto d = weak.lock()) d->Interrupt();
      });
      board->SetReadyForTick([weak] {
        auto d = weak.lock();
        return !d || d->QueueHasRoom();
      });
      std::string name = "narwhaldrvDevice" + std::to_string(in.pci.size());
      plat::ReplaceDevice(name, name, device);
      in.devices.push_back(name);
      in.pci.push_back(board);
    }
    board->SetPacing(sim::Pacing::kClock, settings.time_scale);
  }
}

void RemoveSimulatedBoards() {
  Installed& in = TheInstalled();
  std::lock_guard lock(in.mutex);
  RemoveLocked(in);
}

std::shared_ptr<sim::Board> InstalledBoard(sim::Bus bus, unsigned n) {
  Installed& in = TheInstalled();
  std::lock_guard lock(in.mutex);
  auto& list = bus == sim::Bus::kIsa ? in.isa : in.pci;
  // An index past the end gives null.
  return n < list.size() ? list[n] : nullptr;
}

std::shared_ptr<InterruptManager> InstalledInterruptManager(unsigned i) {
  Installed& in = TheInstalled();
  std::lock_guard lock(in.mutex);
  return i < in.managers.size() ? in.managers[i] : nullptr;
}

}  // namespace tvx::drv
