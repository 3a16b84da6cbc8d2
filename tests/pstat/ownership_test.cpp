// A board belongs to one runner at a time; scripts reach it through PSTAT
// objects made from its device section.
#include <cstring>

#include "host/script/values/heap.h"
#include "tests/pstat/pstat_fixture.h"

namespace tvx::test {
namespace {

// Each test gets one ISA board readied under section Pstat1 with the label "Bench cell", and a
// PSTAT class for script objects.
class Ownership : public PstatFixture {
 protected:
  void SetUp() override {
    PstatFixture::SetUp();
    Install({IsaBoard()});
    Ini("Pstat1", "Label", "Bench cell");
    driver_ = Load(sim::Bus::kIsa);
    board_ = Ready(driver_, "Pstat1");
    ASSERT_NE(board_, nullptr);
    ClassSet(&class_, ClassNew(StringMake("PSTAT"), nullptr));
  }
  // Later driver and native calls act for this runner id, which decides ownership.
  void As(uint32_t runner) { runner_.id = runner; }
  // Looks up an exported native by name and calls it through the fixture's interpreter with the
  // given arguments.
  NativeResult Native(const char* name, std::initializer_list<Evalue> args) {
    return Call(driver_.Fn<NativeFn>(name), args);
  }
  // Makes an object with tag "P" for section Pstat1 and keeps a copy in object_, so it stays
  // referenced until TearDown or a test drops it.
  Evalue Object() {
    NativeResult r = Native("ExpPstatNew", {class_, Str("P"), Str("Pstat1")});
    EXPECT_FALSE(r.error) << interp_->message;
    EvalueCopy(&object_, &r.value);
    return object_;
  }
  // The object is released before the fixture tears down the interpreter and board.
  void TearDown() override {
    NilSet(&object_);
    PstatFixture::TearDown();
  }

  Driver driver_;
  Board board_ = nullptr;
  Evalue class_{};
  Evalue object_{};
};

// An open by a non-owner returns 0, and a close by a non-owner changes nothing. The owner may open
// again (1), and only the owner's close clears the owner to 0.
TEST_F(Ownership, OnlyTheOwnerCloses) {
  struct Step {
    uint32_t runner;
    const char* op;  // "open" or "close"
    int result;      // of an open
    uint32_t owner_after;
  } steps[] = {
      {kRunnerA, "open", 1, kRunnerA},  {kRunnerB, "open", 0, kRunnerA},  {kRunnerB, "close", 0, kRunnerA},
      {kRunnerA, "open", 1, kRunnerA},  {kRunnerA, "close", 0, 0},         {kRunnerB, "open", 1, kRunnerB},
      {kRunnerA, "close", 0, kRunnerB}, {kRunnerB, "close", 0, 0},
  };
  int k = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(k++);
    As(s.runner);
    if (std::strcmp(s.op, "open") == 0)
      EXPECT_EQ(driver_.Call<int>("PstatOpen", board_), s.result);
    else
      driver_.Fn<void (*)(Board, int)>("PstatClose")(board_, 1);
    EXPECT_EQ(uint32_t(driver_.Call<int>("PstatOwner", board_)), s.owner_after);
    // This is 1 only when the board's owner is the current runner, so it is 0 for everyone once
    // the board is closed.
    EXPECT_EQ(driver_.Call<int>("PstatTestIsMine", board_), s.owner_after == s.runner ? 1 : 0);
  }
}

// A safe close leaves nothing that could drive the cell.
TEST_F(Ownership, SafeCloseTurnsTheCellAndFeedbackOff) {
  ASSERT_EQ(driver_.Call<int>("PstatOpen", board_), 1);
  driver_.Call<int>("PstatSetCell", board_, 1);
  driver_.Call<int>("PstatSetVchOffsetEnable", board_, 1);
  driver_.Call<double>("PstatSetVchOffset", board_, 0.5);
  // The second argument 1 asks for the close that turns the cell, IE range mode and voltage
  // channel offset back off.
  driver_.Fn<void (*)(Board, int)>("PstatClose")(board_, 1);
  EXPECT_EQ(driver_.Call<int>("PstatCell", board_), 0);
  EXPECT_EQ(driver_.Call<int>("PstatIERangeMode", board_), 0);
  EXPECT_EQ(driver_.Call<int>("PstatVchOffsetEnable", board_), 0);
  EXPECT_EQ(driver_.Call<double>("PstatVchOffset", board_), 0.0);
  auto board = drv::InstalledBoard(sim::Bus::kIsa, 0);
  EXPECT_EQ(board->LastWritten(20) & 0x0206, 0x0200);  // both cell switches open, feedback off
}

// Every getter runs on the script object, and the model getter returns an integer (32 for the
// default ISA board) rather than text.
TEST_F(Ownership, ScriptsOpenCloseAndNameTheBoard) {
  Evalue p = Object();
  ASSERT_EQ(p.type, EV_OBJECT);
  EXPECT_STREQ(EvalueObject(&p)->tag, "P");
  struct Getter {
    const char* name;
    const char* text;
    int index;
  } getters[] = {
      {"ExpPstatLabel", "Bench cell", 0}, {"ExpPstatSection", "Pstat1", 0}, {"ExpPstatSerialNo", "0", 0},
      {"ExpPstatSprint", "Bench cell", 0}, {"ExpPstatModelNo", nullptr, 32},
  };
  for (const Getter& g : getters) {
    SCOPED_TRACE(g.name);
    NativeResult r = Native(g.name, {p});
    ASSERT_FALSE(r.error) << interp_->message;
    if (g.text)
      EXPECT_STREQ(EvalueString(&r.value), g.text);
    else
      EXPECT_EQ(r.value.p.i, g.index);
  }

  NativeResult opened = Native("ExpPstatOpen", {p});
  ASSERT_FALSE(opened.error) << interp_->message;
  EXPECT_EQ(opened.value.type, EV_BOOL);
  EXPECT_EQ(opened.value.p.u, 1u);

  // A second runner's open returns false without a script error and shows a message naming the
  // board by its label.
  As(kRunnerB);
  boxes_.clear();
  NativeResult taken = Native("ExpPstatOpen", {p});
  ASSERT_FALSE(taken.error);
  EXPECT_EQ(taken.value.p.u, 0u);
  EXPECT_NE(LastMessage().find("Pstat Bench cell is currently in use"), std::string::npos) << LastMessage();
  Evalue no{};
  BoolSet(&no, 0);
  // Runner B's close, passing a false second argument, must leave runner A as owner.
  EXPECT_FALSE(Native("ExpPstatClose", {p, no}).error);
  EXPECT_EQ(uint32_t(driver_.Call<int>("PstatOwner", board_)), kRunnerA);

  As(kRunnerA);
  EXPECT_FALSE(Native("ExpPstatClose", {p}).error);
  EXPECT_EQ(driver_.Call<int>("PstatOwner", board_), 0);
}

// Every case must fail with a message containing the given text. Section names are matched
// case-sensitively.
TEST_F(Ownership, ScriptErrors) {
  struct Case {
    const char* name;
    std::vector<Evalue> args;
    const char* message;
  };
  Evalue index{};
  IndexSet(&index, 3);
  const Case cases[] = {
      {"one argument", {class_, Str("P")}, "2 arguments required"},
      {"section differs in case", {class_, Str("P"), Str("pstat1")}, "Section pstat1 not found on Orca device list"},
      {"section not a string", {class_, Str("P"), index}, "Section"},
      {"tag not a string", {class_, index, Str("Pstat1")}, "Tag"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NativeResult r = CallV(driver_.Fn<NativeFn>("ExpPstatNew"), c.args);
    EXPECT_TRUE(r.error);
    EXPECT_NE(std::string(interp_->message).find(c.message), std::string::npos) << interp_->message;
  }
  Evalue blank{};
  // This object is made directly from the class and never went through ExpPstatNew, so it carries
  // no board and is refused.
  ObjectSet(&blank, ObjectNew(&class_, nullptr, nullptr));
  NativeResult r = Native("ExpPstatOpen", {blank});
  EXPECT_TRUE(r.error);
  EXPECT_NE(std::string(interp_->message).find("Invalid Pstat"), std::string::npos) << interp_->message;
  NilSet(&blank);
}

// Dropping the last reference to an object whose runner holds the board
// closes the board.
TEST_F(Ownership, DestroyingTheObjectClosesTheBoard) {
  Evalue p = Object();
  ASSERT_FALSE(Native("ExpPstatOpen", {p}).error);
  ASSERT_EQ(uint32_t(driver_.Call<int>("PstatOwner", board_)), kRunnerA);
  // Every reference is dropped (the fixture copy, the stack values and held_), so the object is
  // destroyed and its owner's board is closed.
  NilSet(&object_);
  for (Evalue& e : stack_) NilSet(&e);
  NilSet(&held_);
  EXPECT_EQ(driver_.Call<int>("PstatOwner", board_), 0);
}

TEST_F(Ownership, TheTableCapabilityGivesTheOperationTable) {
  const TvxAnyFn* table = nullptr;
  // The capability fills in the exported PstatTable and returns 1.
  auto skill = driver_.Fn<ClassSkillFn>("ExpPstatTableRegister");
  EXPECT_EQ(skill(&class_, &table), 1);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(reinterpret_cast<const void*>(table),
            reinterpret_cast<const void*>(TvxLibraryExport(driver_.library, "PstatTable")));
  // Callers index it: slot 2 is the model, slot 10 the owner.
  EXPECT_EQ(reinterpret_cast<int (*)(Board)>(table[2])(board_), 32);
  // Slot 4 holds a null pointer, so callers must check a slot before calling it.
  EXPECT_EQ(table[4], nullptr);  // reserved
  EXPECT_EQ(reinterpret_cast<int (*)(Board)>(table[10])(board_), 0);
}

}  // namespace
}  // namespace tvx::test

namespace tvx::test {
namespace {

// One PSTAT class serves both families: the ISA build's functions find and
// drive a PCI board that the host made with the other build.
TEST_F(PstatFixture, EitherBuildDrivesTheOtherBuildsBoards) {
  // Both buses have a board, and each build readies its own section before objects are made.
  Install({IsaBoard(), PciBoard(35)});
  Ini("Pci", "SerialNo", "12345");
  Ini("Pci", "Label", "PCI cell");
  Driver isa = Load(sim::Bus::kIsa);
  Driver pci = Load(sim::Bus::kPci);
  ASSERT_NE(Ready(isa, "Isa"), nullptr);
  Board board = Ready(pci, "Pci");
  ASSERT_NE(board, nullptr);
  Evalue cls{};
  ClassSet(&cls, ClassNew(StringMake("PSTAT"), nullptr));
  // The ISA build's constructor finds section Pci, which the PCI build created, and ownership set
  // through it shows in the PCI build's PstatOwner.
  NativeResult made = Call(isa.Fn<NativeFn>("ExpPstatNew"), {cls, Str("P"), Str("Pci")});
  ASSERT_FALSE(made.error) << interp_->message;
  Evalue object{};
  EvalueCopy(&object, &made.value);
  NativeResult model = Call(isa.Fn<NativeFn>("ExpPstatModelNo"), {object});
  EXPECT_EQ(model.value.p.i, 35);
  NativeResult opened = Call(isa.Fn<NativeFn>("ExpPstatOpen"), {object});
  EXPECT_EQ(opened.value.p.u, 1u);
  EXPECT_EQ(uint32_t(pci.Call<int>("PstatOwner", board)), kRunnerA);
  // Register access through the ISA build reaches the PCI board's window.
  auto hardware = drv::InstalledBoard(sim::Bus::kPci, 0);
  isa.Call<int>("PstatSetCell", board, 1);
  // Cell on sets bits 1 and 2 of register 20 in the PCI board's registers.
  EXPECT_EQ(hardware->LastWritten(20) & 0x0006, 0x0006);
  // The cell is turned off again before the close, so no test leaves the cell driven.
  isa.Call<int>("PstatSetCell", board, 0);
  EXPECT_FALSE(Call(isa.Fn<NativeFn>("ExpPstatClose"), {object}).error);
  EXPECT_EQ(pci.Call<int>("PstatOwner", board), 0);
  NilSet(&object);

  // A missing section fails through the PCI build too, and its message names the device list
  // differently from the ISA build's.
  NativeResult missing = Call(pci.Fn<NativeFn>("ExpPstatNew"), {cls, Str("P"), Str("Nowhere")});
  EXPECT_TRUE(missing.error);
  EXPECT_NE(std::string(interp_->message).find("Section Nowhere not found on Narwhal device list"), std::string::npos)
      << interp_->message;
}

}  // namespace
}  // namespace tvx::test
