// The table's Setup widget model: its record, sizes and the callbacks that
// move values between the rows and the dialog's controls.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/data/table_widget.h"
#include "platform/controls.h"
#include "platform/window.h"
#include "tests/data/table_fixture.h"
#include "tests/platform/test_window.h"

namespace tvx::test {
namespace {

// The identifier of the widget's first control. Each control is kFirst plus an offset, the way
// Text and SetText address them.
constexpr uint32_t kFirst = 512;

class TableWidget : public TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    TableColumnReal(nullptr, &real_);
    TableColumnBits(nullptr, &bits_);
    dialog_ = plat::UniqueWindow(plat::testing::CreateTestWindow(nullptr));
  }
  // A table "Prompt" of rows {REAL, BITS} holding i / 2 and i.
  Table* Make(int rows) {
    // An 8-byte record with a REAL at offset 0 and BITS at offset 4.
    Evalue o = Hold(TableNew("W", "Prompt", 2, 8, "X", "Time", &real_, 0u, "F", "Flags", &bits_, 4u));
    Table* t = TableOf(EvalueObject(&o));
    for (int i = 0; i < rows; ++i) {
      // Each row is filled by memcpy at the column offsets. The last row is published by the
      // TableEndNRows after the loop.
      auto* row = static_cast<char*>(TableNextNRows(t, 1));
      float x = float(i) / 2;
      uint32_t f = uint32_t(i);
      std::memcpy(row, &x, 4);
      std::memcpy(row + 4, &f, 4);
    }
    TableEndNRows(t);
    return t;
  }
  SetupItem Register(Table* t) {
    SetupItem item{};
    Evalue v{};
    v.type = EV_OBJECT;
    // The object goes in as an EV_OBJECT value carrying its offset. ClassSkill with
    // TVX_DIALOG_SKILL fills item and is expected to return 1.
    v.p.u = TvxOffset(ObjectOfTable(t));
    EXPECT_EQ(ClassSkill(&v, TVX_DIALOG_SKILL, &item), 1);
    // Setting first_id after ClassSkill makes every callback number its controls from kFirst.
    item.first_id = kFirst;
    return item;
  }
  // Looks up the held value whose table is t, because Register needs the object rather than the
  // table.
  ObjectRec* ObjectOfTable(Table* t) {
    for (Evalue& e : held_values_)
      if (data::TableOfValue(&e) == t) return EvalueObject(&e);
    return nullptr;
  }
  // One static control per identifier of the widget, as the dialog's
  // template would make them.
  void MakeControls(const SetupItem& item) {
    // control_count from Register gives the number of identifiers to create, from offset 0 upward.
    for (uint32_t i = 0; i < item.control_count; ++i)
      plat::CreateWindowEx(0, plat::kStaticClass, "", WS_CHILD, 0, 0, 10, 10, dialog_.get(), kFirst + i, nullptr);
  }
  std::string Text(uint32_t offset) { return plat::GetWindowTextString(plat::GetDlgItem(dialog_.get(), kFirst + offset)); }
  void SetText(uint32_t offset, const char* text) {
    plat::SetWindowText(plat::GetDlgItem(dialog_.get(), kFirst + offset), text);
  }

  ColumnConverter real_{}, bits_{};
  plat::UniqueWindow dialog_;
};

TEST_F(TableWidget, SizesFollowTheRowsShown) {
  // The title and one label per column make 3 controls, and each shown row adds 2 cells. At most 8
  // rows are shown, so 9 rows give 3 + 2 * 8 + 1 = 20, the extra control being the scroll bar.
  // Height is 22 plus 10 per shown row, capped at 102. Width grows from 66 to 72 once the scroll
  // bar appears.
  struct Case {
    int rows;
    uint16_t controls;
    int height, width;
  };
  // unit 8, line 10: column width 30, gap 4.
  const Case cases[] = {
      {0, 3, 22, 66},
      {3, 9, 52, 66},
      {8, 19, 102, 66},
      {9, 20, 102, 72},  // a scroll bar appears, the height stops growing
      {500, 20, 102, 72},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    Table* t = Make(c.rows);
    SetupItem item = Register(t);
    EXPECT_EQ(item.object, t);
    EXPECT_EQ(item.control_count, c.controls);
    item.SetUnits(item.object, 8, 10);
    EXPECT_EQ(item.Height(item.object), c.height);
    EXPECT_EQ(item.Width(item.object), c.width);
    EXPECT_EQ(item.ShowDefault, nullptr);
    EXPECT_EQ(item.Save, nullptr);
    EXPECT_EQ(item.Restore, nullptr);
    // With other units the layout still yields one control per identifier, and the last one has
    // offset count - 1.
    std::vector<data::WidgetControl> controls = data::TableWidgetLayout(*t, 12, 40);
    ASSERT_EQ(controls.size(), c.controls);
    EXPECT_EQ(controls.back().id_offset, c.controls - 1u);
  }
}

TEST_F(TableWidget, InitShowsTitleLabelsAndCells) {
  Table* t = Make(3);
  SetupItem item = Register(t);
  MakeControls(item);
  // Init fills the controls from the table: the title at offset 0, then the column labels, then
  // the cells.
  item.Init(item.object, dialog_.get(), kFirst);
  EXPECT_EQ(Text(0), "Prompt");
  EXPECT_EQ(Text(1), "Time");
  EXPECT_EQ(Text(2), "Flags");
  // Cell of row j, column i: 1 + i + N * (j + 1).
  EXPECT_EQ(Text(3), "0");
  // Row 2, column 0 is offset 1 + 0 + 2 * 3 = 7 and holds 2 / 2 = 1.
  EXPECT_EQ(Text(1 + 0 + 2 * 3), "1");
  // Row 2, column 1 is offset 8 and holds the BITS value 2.
  EXPECT_EQ(Text(1 + 1 + 2 * 3), "2");
  // Row 1, column 0 is offset 5 and holds 1 / 2 = 0.5.
  EXPECT_EQ(Text(1 + 0 + 2 * 2), "0.5");
}

TEST_F(TableWidget, ReadParsesEveryShownCell) {
  Table* t = Make(2);
  SetupItem item = Register(t);
  MakeControls(item);
  item.Init(item.object, dialog_.get(), kFirst);
  SetText(3, "7.25");
  // Offset 6 is 1 + 1 + 2 * 2, the BITS cell of row 1. Its text "ff" is read as 0xFF.
  SetText(6, "ff");
  item.Read(item.object, dialog_.get(), kFirst);
  Evalue v{};
  TableDataValue(t, 0, 0, &v);
  EXPECT_EQ(v.p.r, 7.25f);
  TableDataValue(t, 1, 1, &v);
  EXPECT_EQ(v.p.u, 0xFFu);
  // The cell is changed after Read so the test can show that Show overwrites it from the row.
  SetText(3, "1");
  item.Show(item.object, dialog_.get(), kFirst);
  EXPECT_EQ(Text(3), "7.25") << "Show writes the rows back";
}

TEST_F(TableWidget, LeavingACellShowsItsNormalisedValue) {
  Table* t = Make(1);
  SetupItem item = Register(t);
  MakeControls(item);
  // The cells are edited without Init. The row from Make(1) holds 0 and 0.
  SetText(3, "2.50");
  SetText(4, "1FG");
  // The kill-focus notification is carried in the high word of the command's WPARAM.
  const WPARAM kill_focus = MAKEWPARAM(0, data::kEditNotifyKillFocus);
  EXPECT_EQ(item.Command(item.object, dialog_.get(), kFirst, 3, kill_focus), 1);
  EXPECT_EQ(item.Command(item.object, dialog_.get(), kFirst, 4, kill_focus), 1);
  EXPECT_EQ(Text(3), "2.5");
  // "1FG" in the BITS cell is normalised to 0.
  EXPECT_EQ(Text(4), "0");
  Evalue v{};
  TableDataValue(t, 0, 0, &v);
  EXPECT_EQ(v.p.r, 0.0f) << "the row changes only on Read";
  EXPECT_EQ(item.Command(item.object, dialog_.get(), kFirst, 3, MAKEWPARAM(0, 0x0300)), 0) << "other notifications";
  // Offset 1 is a column label, not a cell, so the command is not handled.
  EXPECT_EQ(item.Command(item.object, dialog_.get(), kFirst, 1, kill_focus), 0) << "a label";
}

TEST_F(TableWidget, FocusGoesToTheFirstCell) {
  Table* t = Make(2);
  SetupItem item = Register(t);
  MakeControls(item);
  item.Focus(item.object, dialog_.get(), kFirst);
  // Offset 3 is the first cell of row 0; the title and labels come before it.
  EXPECT_EQ(plat::GetFocus(), plat::GetDlgItem(dialog_.get(), kFirst + 3));
}

}  // namespace
}  // namespace tvx::test
