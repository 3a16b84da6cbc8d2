// The board drivers' requests: buffer, offset and port checks, the record
// check at attach, and the requests each bus answers its own way.
#include <cstring>
#include <vector>

#include "drivers/narwhaldrv/pci_board_device.h"
#include "platform/event.h"
#include "platform/wait.h"
#include "tarvix/queue.h"
#include "tests/drivers/board_fixture.h"

namespace tvx::test {
namespace {

// Packs each value as four host-order bytes; a nonzero size then truncates or zero-extends, so
// Words({0}, 2) is a two-byte buffer and Words({40, 0}) eight bytes.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words, size_t size = 0) {
  std::vector<uint8_t> b(words.size() * 4);
  size_t i = 0;
  for (uint32_t w : words) std::memcpy(b.data() + 4 * i++, &w, 4);
  if (size) b.resize(size);
  return b;
}

using RequestsTest = BoardFixture;

// The window edges follow from the cases: ISA words read at 30 and bytes at 31 but not words at
// 31, PCI words at 62 but not at 64; writes need eight bytes, so a four-byte write buffer is
// refused.
TEST_F(RequestsTest, BuffersOffsetsAndPortsAreChecked) {
  struct Case {
    const char* name;
    sim::Bus bus;
    DWORD code;
    std::vector<uint8_t> buffer;
    DWORD error;
  } cases[] = {
      {"ISA read-word, last word", sim::Bus::kIsa, TVX_IOCTL_READ_WORD, Words({30}), 0},
      {"ISA read-word across the end", sim::Bus::kIsa, TVX_IOCTL_READ_WORD, Words({31}), kInvalid},
      {"ISA read-word past the end", sim::Bus::kIsa, TVX_IOCTL_READ_WORD, Words({32}), kInvalid},
      {"ISA read-byte, last byte", sim::Bus::kIsa, TVX_IOCTL_READ_BYTE, Words({31}), 0},
      {"ISA read-word, short buffer", sim::Bus::kIsa, TVX_IOCTL_READ_WORD, Words({0}, 2), kInvalid},
      {"ISA write-word, short buffer", sim::Bus::kIsa, TVX_IOCTL_WRITE_WORD, Words({12}), kInvalid},
      {"ISA write-word past the end", sim::Bus::kIsa, TVX_IOCTL_WRITE_WORD, Words({40, 0}), kInvalid},
      {"ISA write-byte", sim::Bus::kIsa, TVX_IOCTL_WRITE_BYTE, Words({13, 8}), 0},
      {"PCI read-word, last word", sim::Bus::kPci, TVX_IOCTL_READ_WORD, Words({62}), 0},
      {"PCI read-word past the window", sim::Bus::kPci, TVX_IOCTL_READ_WORD, Words({64}), kInvalid},
      {"ISA re-arm 0x2F5", sim::Bus::kIsa, TVX_IOCTL_REARM, Words({0x2F5}), 0},
      {"ISA re-arm 0x6F0", sim::Bus::kIsa, TVX_IOCTL_REARM, Words({0x6F0}), 0},
      {"ISA re-arm below the ports", sim::Bus::kIsa, TVX_IOCTL_REARM, Words({0x2EF}), kInvalid},
      {"ISA re-arm between the ranges", sim::Bus::kIsa, TVX_IOCTL_REARM, Words({0x2F8}), kInvalid},
      {"ISA re-arm above the ports", sim::Bus::kIsa, TVX_IOCTL_REARM, Words({0x6F8}), kInvalid},
      {"ISA re-arm, short buffer", sim::Bus::kIsa, TVX_IOCTL_REARM, Words({0x2F5}, 2), kInvalid},
      {"PCI re-arm does nothing", sim::Bus::kPci, TVX_IOCTL_REARM, Words({0x1234}), 0},
      {"ISA attach, record outside held blocks", sim::Bus::kIsa, TVX_IOCTL_ATTACH,
       std::vector<uint8_t>(sizeof(PstatShared)), kInvalid},
      {"ISA set-mode before attach", sim::Bus::kIsa, TVX_IOCTL_SET_MODE, Words({0, 0}), kInvalid},
      {"PCI set-mode before attach", sim::Bus::kPci, TVX_IOCTL_SET_MODE, Words({0, 1}), kInvalid},
      {"ISA signal table of 32-bit addresses", sim::Bus::kIsa, TVX_IOCTL_SIGNAL_TABLE, std::vector<uint8_t>(36), kInvalid},
      {"ISA signal table with no tables", sim::Bus::kIsa, TVX_IOCTL_SIGNAL_TABLE, std::vector<uint8_t>(72), kInvalid},
      {"ISA event reference, no event", sim::Bus::kIsa, TVX_IOCTL_EVENT_REFERENCE, std::vector<uint8_t>(20), kInvalid},
      {"ISA event reference, short buffer", sim::Bus::kIsa, TVX_IOCTL_EVENT_REFERENCE, std::vector<uint8_t>(8), kInvalid},
      {"ISA product-data read", sim::Bus::kIsa, TVX_IOCTL_PRODUCT_READ, Words({228}), kInvalid},
      {"PCI product-data write, not allowed", sim::Bus::kPci, TVX_IOCTL_PRODUCT_WRITE, Words({228, 0}), kInvalid},
      {"host interrupt-client code", sim::Bus::kIsa, TVX_IRQ_INSTALL, Words({0, 0, 5}), kInvalid},
      {"ISA get-interrupt before attach", sim::Bus::kIsa, TVX_IOCTL_GET_INTERRUPT, Words({99}), 0},
      {"PCI get-interrupt", sim::Bus::kPci, TVX_IOCTL_GET_INTERRUPT, Words({99}), 0},
  };
  // Re-arm accepts ports such as 0x2F5 and 0x6F0 and refuses 0x2EF, 0x2F8 and 0x6F8, so two
  // separate ranges are allowed; on PCI any port succeeds and nothing happens.
  HANDLE isa = Open(IsaName(0));
  HANDLE pci = Open(PciName(0));
  // Attach from an ordinary vector, set-mode before attach, the host's TVX_IRQ_INSTALL code and an
  // ISA product read are all refused, while get-interrupt succeeds on either bus even unattached.
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Ioctl(c.bus == sim::Bus::kIsa ? isa : pci, c.code, c.buffer.data(), DWORD(c.buffer.size())), c.error);
  }
}

TEST_F(RequestsTest, ReadsAnswerInPlaceAtTheBoardsOffsets) {
  HANDLE isa = Open(IsaName(0));
  HANDLE pci = Open(PciName(0));
  // The status word's high byte carries the model; the PCI driver addresses each board register at
  // twice its ISA offset, so status is at 44 and offset 16 reaches register 8.
  EXPECT_EQ(ReadWord(isa, 22) >> 8, 32) << "ISA status carries the model";
  EXPECT_EQ(ReadWord(pci, 44) >> 8, 34) << "PCI status at twice the offset";
  WriteWord(pci, 16, 0x1E12);  // board register 8
  EXPECT_EQ(drv::InstalledBoard(sim::Bus::kPci, 0)->LastWritten(8), 0x1E12);
  std::vector<sim::RegisterAccess> expected = {{true, 8, 0x1E12}};
  auto trace = drv::InstalledBoard(sim::Bus::kPci, 0)->Trace();
  ASSERT_FALSE(trace.empty());
  // The trace records the board-side register, not the request offset.
  EXPECT_EQ(trace.back(), expected.back()) << "the trace names board offsets";
  uint32_t number = 77;
  // Get-interrupt on PCI overwrites the buffer with 0 in place of the 77 put there.
  EXPECT_EQ(Ioctl(pci, TVX_IOCTL_GET_INTERRUPT, &number, 4), 0u);
  EXPECT_EQ(number, 0u);
}

TEST_F(RequestsTest, AttachTakesTheRecordFromItsBlocksHeader) {
  HANDLE isa = Open(IsaName(0));
  // Inside a held block, but not where the memory manager put a header.
  auto* block = static_cast<uint8_t*>(Locked(2 * sizeof(PstatShared) + 64));
  // The driver locates a record by the memory manager's header of its block, so an address 64
  // bytes into a held block is refused though the memory is held.
  EXPECT_EQ(Ioctl(isa, TVX_IOCTL_ATTACH, block + 64, sizeof(PstatShared)), kInvalid);
  // Longer than its block.
  PstatShared* record = NewRecord();
  // A stated size that runs past the block is refused too, even from the block's own start.
  EXPECT_EQ(Ioctl(isa, TVX_IOCTL_ATTACH, record, sizeof(PstatShared) + 64), kInvalid);
  EXPECT_EQ(Attach(isa, record), 0u);
  EXPECT_EQ(record->identity, 0x1220u) << "port base | selector << 12";
  uint32_t number = 0;
  // After attach the ISA driver reports interrupt 5.
  EXPECT_EQ(Ioctl(isa, TVX_IOCTL_GET_INTERRUPT, &number, 4), 0u);
  EXPECT_EQ(number, 5u);

  HANDLE pci = Open(PciName(0));
  PstatShared* pci_record = NewRecord();
  EXPECT_EQ(Attach(pci, pci_record), 0u);
  EXPECT_NE(pci_record->identity, 0u);
}

TEST_F(RequestsTest, SignalTableGetsTheRoutineIdsInEntryFifteen) {
  HANDLE isa = Open(IsaName(0));
  uint64_t tables[TVX_SIGNAL_TYPES][16] = {};
  uint64_t request[TVX_SIGNAL_TYPES];
  // The request is TVX_SIGNAL_TYPES 64-bit addresses, one per table; the driver writes into the
  // tables they point at.
  for (int i = 0; i < TVX_SIGNAL_TYPES; ++i) request[i] = reinterpret_cast<uintptr_t>(tables[i]);
  ASSERT_EQ(Ioctl(isa, TVX_IOCTL_SIGNAL_TABLE, request, sizeof request), 0u);
  for (int i = 0; i < TVX_SIGNAL_TYPES; ++i) {
    // Table i gets i + 1 at TVX_SIGNAL_ROUTINE_ENTRY and the entry before it stays zero, so only
    // that slot is written.
    EXPECT_EQ(tables[i][TVX_SIGNAL_ROUTINE_ENTRY], uint64_t(i + 1)) << "table " << i;
    EXPECT_EQ(tables[i][TVX_SIGNAL_ROUTINE_ENTRY - 1], 0u);
  }
}

TEST_F(RequestsTest, EventReferenceReplacesAndANonEventLeavesNone) {
  HANDLE pci = Open(PciName(0));
  PstatShared* record = NewRecord();
  ASSERT_EQ(Attach(pci, record), 0u);
  auto* queue = static_cast<Queue*>(Locked(sizeof(Queue)));
  // The record names a held queue with data ready, and bit 0x20 at offset 56 turns interrupts on,
  // so each tick raises an interrupt the driver serves.
  record->queue = reinterpret_cast<uintptr_t>(queue);
  queue->data_ready = 1;
  auto board = drv::InstalledBoard(sim::Bus::kPci, 0);
  WriteWord(pci, 56, 0x20);  // interrupt enable

  plat::UniqueHandle event(plat::CreateEvent(true, false));
  uint8_t buffer[20] = {};
  HANDLE h = event.get();
  // The handle goes in the first bytes of a 20-byte buffer.
  std::memcpy(buffer, &h, sizeof h);
  ASSERT_EQ(Ioctl(pci, TVX_IOCTL_EVENT_REFERENCE, buffer, sizeof buffer), 0u);
  event.reset();  // the driver's reference outlives the handle
  // The driver took its own reference, so closing the handle does not stop it serving the tick.
  board->Tick();
  EXPECT_FALSE(board->InterruptPending()) << "served";

  plat::UniqueHandle second(plat::CreateEvent(true, false));
  h = second.get();
  std::memcpy(buffer, &h, sizeof h);
  // A second reference replaces the first; the next tick signals the new event.
  ASSERT_EQ(Ioctl(pci, TVX_IOCTL_EVENT_REFERENCE, buffer, sizeof buffer), 0u);
  board->Tick();
  EXPECT_EQ(plat::WaitForSingleObject(second.get(), 0), WAIT_OBJECT_0);

  plat::ResetEvent(second.get());
  std::memset(buffer, 0, sizeof buffer);
  // A zeroed buffer names no event: the request fails, and the reference held before is released
  // rather than kept.
  EXPECT_EQ(Ioctl(pci, TVX_IOCTL_EVENT_REFERENCE, buffer, sizeof buffer), kInvalid);
  board->Tick();
  EXPECT_EQ(plat::WaitForSingleObject(second.get(), 0), WAIT_TIMEOUT) << "the old reference was dropped";
}

TEST_F(RequestsTest, TheInterruptWakesTheReaderOnlyForAHeldQueueWithAFlag) {
  HANDLE pci = Open(PciName(0));
  PstatShared* record = NewRecord();
  ASSERT_EQ(Attach(pci, record), 0u);
  plat::UniqueHandle event(plat::CreateEvent(true, false));
  uint8_t buffer[20] = {};
  HANDLE h = event.get();
  std::memcpy(buffer, &h, sizeof h);
  ASSERT_EQ(Ioctl(pci, TVX_IOCTL_EVENT_REFERENCE, buffer, sizeof buffer), 0u);
  WriteWord(pci, 56, 0x20);
  auto board = drv::InstalledBoard(sim::Bus::kPci, 0);

  Queue outside{};
  // The stack queue has its flag set, so only its address outside held blocks keeps it from waking
  // the reader.
  outside.data_ready = 1;
  auto* queue = static_cast<Queue*>(Locked(sizeof(Queue)));
  struct Case {
    const char* name;
    Queue* queue;
    bool flag;
    bool woken;
  } cases[] = {
      {"no queue", nullptr, false, false},
      {"queue outside held blocks", &outside, true, false},
      {"held queue, no flag", queue, false, false},
      {"held queue, data ready", queue, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    plat::ResetEvent(event.get());
    record->queue = reinterpret_cast<uintptr_t>(c.queue);
    // The flag is always written into the held queue, whichever queue the record names.
    queue->data_ready = c.flag;
    board->Tick();
    // Every case clears the pending interrupt and sets bit 0x20 in the record's shadow_irq,
    // whether or not the event is signalled.
    EXPECT_FALSE(board->InterruptPending());
    EXPECT_EQ(plat::WaitForSingleObject(event.get(), 0), c.woken ? WAIT_OBJECT_0 : WAIT_TIMEOUT);
    EXPECT_EQ(record->shadow_irq & 0x20, 0x20) << "re-enabled through the shadow";
  }
}

TEST_F(RequestsTest, ProductDataReadAndTheFlagThatNeverComes) {
  HANDLE pci = Open(PciName(0));
  auto read = [&](uint32_t address) {
    uint32_t buffer = address;
    EXPECT_EQ(Ioctl(pci, TVX_IOCTL_PRODUCT_READ, &buffer, 4), 0u);
    return buffer;
  };
  // Answers land in the high bits of the 32-bit buffer: addresses 228, 230 and 231 give 345 << 16,
  // 12 << 24 and 34 << 16; bit 15 of the address is ignored.
  EXPECT_EQ(read(228), 345u << 16);
  EXPECT_EQ(read(230), 12u << 24);
  EXPECT_EQ(read(231 | 0x8000), 34u << 16) << "only the low 15 bits address";

  auto board = drv::InstalledBoard(sim::Bus::kPci, 0);
  sim::BoardFaults f = board->Faults();
  f.vpd_never_ready = true;
  board->SetFaults(f);
  uint64_t before = board->bridge()->FlagReads();
  // With the ready flag never set, the read gives up after exactly kReadPolls flag reads, 99999,
  // and returns 0 while the request still reports success.
  EXPECT_EQ(read(231), 0u);
  EXPECT_EQ(board->bridge()->FlagReads() - before, uint64_t(drv::PciBoardDevice::kReadPolls));
  EXPECT_EQ(drv::PciBoardDevice::kReadPolls, 99999);
}

TEST_F(RequestsTest, ProductDataWriteOnlyWhenTheBoardAllowsIt) {
  HANDLE pci = Open(PciName(0));
  auto board = drv::InstalledBoard(sim::Bus::kPci, 0);
  auto buffer = Words({230, 7u << 24});
  // The write is refused and the word at 230 keeps 12 << 24 until the board's
  // product_write_enabled fault flag is set.
  EXPECT_EQ(Ioctl(pci, TVX_IOCTL_PRODUCT_WRITE, buffer.data(), 8), kInvalid);
  EXPECT_EQ(board->bridge()->ProductWord(230), 12u << 24);
  sim::BoardFaults f = board->Faults();
  f.product_write_enabled = true;
  board->SetFaults(f);
  EXPECT_EQ(Ioctl(pci, TVX_IOCTL_PRODUCT_WRITE, buffer.data(), 8), 0u);
  EXPECT_EQ(board->bridge()->ProductWord(230), 7u << 24);
}

TEST_F(RequestsTest, PciOpenProgramsTheBridgeButLeavesARunningBoardAlone) {
  auto board = drv::InstalledBoard(sim::Bus::kPci, 0);
  HANDLE first = Open(PciName(0));
  // Opening programs two bridge local registers, at 76 and 80.
  EXPECT_EQ(board->bridge()->ReadLocal(76), 0x53u);
  EXPECT_EQ(board->bridge()->ReadLocal(80), 0x18780000u);
  PstatShared* record = NewRecord();
  ASSERT_EQ(Attach(first, record), 0u);
  WriteWord(first, 56, 0x20);
  // With no sink the tick's interrupt stays pending, giving the second open a running board to
  // leave alone.
  board->SetInterruptSink(nullptr);  // hold the interrupt pending
  board->Tick();
  ASSERT_TRUE(board->InterruptPending());
  Open(PciName(0));
  EXPECT_TRUE(board->InterruptPending()) << "a second open must not drop the running board's interrupt";
}

}  // namespace
}  // namespace tvx::test
