// Creating a board from its device section, shutting it down and freeing
// it. The host calls these on its main thread: VEXDeviceNew, then
// PstatInitialize, and at the end PstatShutDown and PstatFree.
#include <cstring>

#include "platform/message_box.h"
#include "pstat/acquisition_thread.h"
#include "pstat/board_discovery.h"
#include "pstat/calibration.h"
#include "pstat/device_list.h"
#include "pstat/family.h"
#include "pstat/operations.h"
#include "pstat/pstat_table.h"
#include "pstat/registers.h"
#include "pstat/signal_ops.h"
#include "tarvix/devctl.h"
#include "tarvix/devices.h"
#include "tarvix/locked_memory.h"
#include "tarvix/message_boxes.h"
#include "tarvix/winapi.h"

using namespace tvx::pstat;

namespace {

constexpr uint16_t kStartControl = 0x085B;
constexpr uint16_t kStartChannel = 0x3131;
// Positive feedback off (bit 9) from the start: its DAC is not written yet.
constexpr uint16_t kStartRange = 0x0301;
constexpr uint16_t kStartMode = 0x001C;
constexpr uint8_t kStartSequence[4] = {18, 30, 2, 5};

struct Failure {
  DWORD code;
};

bool ValidIsaBase(uint32_t base) { return base == 0x120 || base == 0x140 || base == 0x220 || base == 0x240; }
bool ValidSelector(uint32_t s) { return s == 1 || s == 2 || s == 4 || s == 8; }

bool ValidModel(int model) {
  if (kBuildBus == kIsa) return model == 16 || model == 17 || model == 32 || model == 33;
  return model == 18 || model == 19 || model == 34 || model == 35;
}

// The ISA line's select field in the interrupt control register; -1 for a
// line the board cannot use.
int LineSelect(uint16_t irq) {
  switch (irq) {
    case 5: return 0x00;
    case 10: return 0x40;
    case 11: return 0x80;
    case 15: return 0xC0;
    default: return -1;
  }
}

// The nine signal tables the drivers mark with their routine ids; one set
// for the library, in locked memory so that the drivers may write them.
void* g_signal_tables = nullptr;

void SendSignalTables(HANDLE device) {
  auto* base = static_cast<uint64_t*>(SignalTables());
  if (!base) return;
  uint64_t request[TVX_SIGNAL_TYPES];
  for (int k = 0; k < TVX_SIGNAL_TYPES; ++k)
    request[k] = reinterpret_cast<uintptr_t>(base + k * kSignalTableEntries);
  DWORD returned = 0;
  DeviceIoControl(device, TVX_IOCTL_SIGNAL_TABLE, request, sizeof request, request, sizeof request, &returned, nullptr);
}

// Entered once into the host's list of interrupt levels: the entry that
// holds it already, else the first free one.
void RegisterIrqLevel(uint16_t irq) {
  IrqSlot** list = GetGIRQList();
  for (int i = 0; i < TVX_IRQ_SLOTS; ++i)
    if (list[i] && list[i]->level == irq) return;
  for (int i = 0; i < TVX_IRQ_SLOTS; ++i)
    if (list[i] && list[i]->level == 0) {
      list[i]->level = irq;
      return;
    }
}

void CopyText(char* dest, const char* src, size_t size) {
  std::strncpy(dest, src, size - 1);
  dest[size - 1] = '\0';
}

// Everything a creation made, undone in reverse. The device closes before
// the record goes, so that the driver lets go of the record first.
void Discard(Pstat* p) {
  StopAcquisitionThread(p);
  if (p->init_thread) CloseHandle(p->init_thread);
  if (p->stop_event) CloseHandle(p->stop_event);
  if (p->init_done) CloseHandle(p->init_done);
  CloseHandle(p->device);
  SystemFreeLocked(p);
}

HANDLE OpenBoard(const char* section) {
  if (kBuildBus == kIsa) {
    HANDLE h = OpenNextIsaBoard();
    if (!h) throw Failure{TVX_DEVERR_LOAD};
    return h;
  }
  DWORD error = 0;
  HANDLE h = FindPciBoard(section, &error);
  if (!h) throw Failure{error};
  return h;
}

int ReadModel(Pstat* p) {
  if (p->bus == kIsa) return (ReadWord(p, kRegStatus) >> 8) & 0x3F;
  return int((ReadProductData(p->device, 231) >> 16) & 0xFF);
}

void WriteStartValues(Pstat* p, uint16_t line_select) {
  // The shadow takes the line select too: every later write of the
  // register carries it, or the board would move to another line.
  WriteShadow(p, kRegIrq, line_select);
  WriteShadow(p, kRegControl, kStartControl);
  WriteShadow(p, kRegChannel, kStartChannel);
  WriteShadow(p, kRegRange, kStartRange);
  WriteShadow(p, kRegMode, kStartMode);
  PstatIRQDisable(p);
  std::memcpy(p->shared.seq, kStartSequence, sizeof kStartSequence);
  WriteWord(p, kRegSeqA, uint16_t(kStartSequence[1] << 8 | kStartSequence[0]));
  WriteWord(p, kRegSeqB, uint16_t(kStartSequence[3] << 8 | kStartSequence[2]));
  TvxPstatLock(&p->shared);
  p->shared.signal_running = 0;
  p->shared.signal_routine = 0;
  p->shared.signal = 0;
  p->shared.queue = 0;
  p->shared.range_count[0] = p->shared.range_count[1] = 0;
  TvxPstatUnlock(&p->shared);
}

// Takes over the device: on failure it is closed.
Pstat* Create(const char* section, HANDLE device) {
  auto* p = static_cast<Pstat*>(SystemAllocLocked(sizeof(Pstat)));
  DWORD alloc_error = kBuildBus == kIsa ? TVX_DEVERR_LOAD : TVX_DEVERR_PCI_MEMORY;
  if (!p) {
    CloseHandle(device);
    throw Failure{alloc_error};
  }
  try {
    p->device = device;
    p->bus = kBuildBus;
    p->shared.acq_mode = TVX_ACQ_MODE_UNKNOWN;
    DWORD returned = 0;
    if (!DeviceIoControl(device, TVX_IOCTL_ATTACH, p, sizeof(Pstat), p, sizeof(Pstat), &returned, nullptr))
      throw Failure{alloc_error};
    SendSignalTables(device);

    uint32_t irq = 0;
    if (!DeviceIoControl(device, TVX_IOCTL_GET_INTERRUPT, &irq, sizeof irq, &irq, sizeof irq, &returned, nullptr))
      throw Failure{TVX_DEVERR_IRQ_LEVEL};
    p->irq = uint16_t(irq);
    RegisterIrqLevel(p->irq);

    if (p->bus == kIsa) {
      if (!ValidIsaBase(p->shared.identity & 0xFFF)) throw Failure{TVX_DEVERR_IO_ADDRESS};
      if (!ValidSelector((p->shared.identity >> 12) & 0xF)) throw Failure{TVX_DEVERR_BOARD_NO};
    }
    p->owner = 0;
    CopyText(p->section, section, kNameSize);
    GetPrivateProfileString(section, "Label", p->section, p->label, kNameSize, kProfile);

    int model = ReadModel(p);
    if (!ValidModel(model)) throw Failure{TVX_DEVERR_NOT_RESPONDING};
    p->model = uint16_t(model);
    p->family = 2;
    GetPrivateProfileString(section, "SerialNo", "0", p->serial, kSerialSize, kProfile);

    int select = p->bus == kIsa ? LineSelect(p->irq) : 0;
    if (select < 0) throw Failure{TVX_DEVERR_IRQ_LEVEL};
    WriteStartValues(p, uint16_t(select));
    if (p->stuck) throw Failure{TVX_DEVERR_NOT_RESPONDING};

    p->slot = IRQFindSlot(p->bus == kIsa ? p->irq : 0);
    if (!p->slot) throw Failure{TVX_DEVERR_IRQ_LEVEL};
    InitIRQInfo(p->slot, p->bus == kIsa ? p->irq : 0);
    p->shared.slot = SystemAddressOf(p->slot);

    p->stop_event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    p->init_done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    if (!p->stop_event || !p->init_done || !StartAcquisitionThread(p)) {
      VMessageBox(0, nullptr, tvx::plat::MB_ICONERROR | tvx::plat::MB_OK, "Unable to create Pstat thread.");
      throw Failure{TVX_DEVERR_INITIALIZE};
    }

    PstatTimerPause(p);
    TvxPstatLock(&p->shared);
    p->shared.acq_mode = TVX_ACQ_MODE_UNKNOWN;
    TvxPstatUnlock(&p->shared);
    PstatSetAcqMode(p, 0);
    PstatIRQDisable(p);

    // The class list entry comes last: no entry may outlive a failure.
    if (!DeviceListAdd(p)) throw Failure{alloc_error};
    if (!DeviceClassListAdd(TVX_CLASS_PSTAT, p->section, p, const_cast<TvxAnyFn*>(PstatTable))) {
      DeviceListRemove(p);
      throw Failure{alloc_error};
    }
    return p;
  } catch (...) {
    Discard(p);
    throw;
  }
}

}  // namespace

namespace tvx::pstat {

void* SignalTables() {
  if (!g_signal_tables) {
    g_signal_tables = SystemAllocLocked(TVX_SIGNAL_TYPES * kSignalTableEntries * sizeof(uint64_t));
    if (g_signal_tables) FillSignalOperations(static_cast<uint64_t*>(g_signal_tables));
  }
  return g_signal_tables;
}

void FreeSignalTables() {
  SystemFreeLocked(g_signal_tables);
  g_signal_tables = nullptr;
}

}  // namespace tvx::pstat

extern "C" {

void* VEXDeviceNew(const char* section) {
  try {
    if (!section) throw Failure{TVX_DEVERR_LOAD};
    return Create(section, OpenBoard(section));
  } catch (const Failure& f) {
    SetLastError(f.code);
  } catch (...) {
    SetLastError(TVX_DEVERR_LOAD);
  }
  return nullptr;
}

int PstatShutDown(Pstat* p) {
  if (!p) return 0;
  __atomic_store_n(&p->stopping, 1, __ATOMIC_RELEASE);
  if (p->stop_event) SetEvent(p->stop_event);
  if (p->init_thread) WaitForSingleObject(p->init_thread, INFINITE);
  PstatTimerPause(p);
  PstatIRQDisable(p);
  PstatSetAcqMode(p, 0);
  // Its forwarding thread must not outlive the record it reads.
  PstatSetOutputQueue(p, nullptr);
  PstatClrrupt(p);
  PstatSetCell(p, 0);
  __atomic_store_n(&p->owner, 0u, __ATOMIC_RELEASE);
  SetState(p, kShutDown);
  return 1;
}

int PstatFree(Pstat* p) {
  if (!p || !DeviceListExists()) return 0;
  if (StateOf(p) != kShutDown) PstatShutDown(p);
  DeviceListRemove(p);
  Discard(p);
  return 1;
}

}  // extern "C"
