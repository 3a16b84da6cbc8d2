#include "host/shell/device_support.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "drivers/simulated_boards.h"
#include "host/config/settings.h"
#include "host/config/shell_link.h"
#include "host/devices/device_class_lists.h"
#include "host/devices/device_defaults.h"
#include "host/devices/device_list.h"
#include "host/devices/irq_client.h"
#include "host/devices/locked_memory.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "sim/sim_settings.h"
#include "tarvix/message_boxes.h"

namespace tvx {
namespace {

bool g_started = false;
bool g_memory_open = false;

// $TARVIX_SIM, else sim.ini beside KORVEL.INI.
std::string SimSettingsPath() {
  if (const char* env = std::getenv("TARVIX_SIM"); env && *env) return env;
  return plat::ProfilePath("sim.ini").string();
}

// Shown as the other settings files' problems are: one box for them all.
void ShowSimProblems(const std::vector<std::string>& messages) {
  std::string text;
  for (const std::string& m : messages) text += (text.empty() ? "" : "\n") + m;
  if (!text.empty())
    plat::MessageBox(0, text.c_str(), "Configuration Error", plat::MB_ICONEXCLAMATION | plat::MB_OK);
}

void StartBoards() {
  std::vector<std::string> messages;
  sim::SimSettings settings = sim::ReadSimSettings(SimSettingsPath(), &messages);
  ShowSimProblems(messages);
  drv::InstallSimulatedBoards(settings);
}

}  // namespace

void DevicesStart() {
  if (g_started) return;
  g_started = true;
  InstallDeviceDefaults();
  if (!DeviceClassListsCreate())
    VMessageBox(GhMainWnd, nullptr, plat::MB_ICONERROR | plat::MB_OK, "Unable to create device class list.");
  g_memory_open = MemoryManagerOpen(GhMainWnd);
  if (!g_memory_open) return;
  // The device list is built whatever the interrupt client says: a device
  // that needs an interrupt level reports for itself.
  IrqClientStartup(GhMainWnd, GszProfile);
  StartBoards();
  DeviceListBuild();
}

void DevicesRelease() {
  if (g_started) DeviceListFree();
}

void DevicesClose() {
  if (!g_started) return;
  if (g_memory_open) {
    IrqClientShutdown();
    drv::RemoveSimulatedBoards();
    MemoryManagerClose();
  }
  RemoveDeviceDefaults();
  g_memory_open = false;
  g_started = false;
}

}  // namespace tvx
