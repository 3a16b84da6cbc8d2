// Plots over a real table: the rows and flags a curve hands them.
#include <gtest/gtest.h>

#include <array>

#include "host/plot/curve_plots.h"
#include "tests/data/table_fixture.h"
#include "tests/plot/plot_fixture.h"

namespace tvx::plot {
namespace {

// Builds a two-column float table through the table fixture and checks two things: that RowsOf
// exposes its row count, record length and values, and that painting a curve over it draws only
// the rows not hidden while marking each drawn row in the table's own control array.
class TableRowsTest : public tvx::test::TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    TableColumnReal(nullptr, &real_);
    ObjectRec* o = TableNew("T", "Points", 2, 8, "Vf", "Potential", &real_, 0u, "Im", "Current", &real_, 4u);
    object_ = Hold(o);
    table_ = TableOf(o);
    ASSERT_NE(table_, nullptr);
  }
  // Writes x at offset 0 and y at offset 4 of one new row, matching the Vf and Im columns;
  // TableEndNRows ends the row begun by TableNextNRows.
  void Append(float x, float y) {
    auto* row = static_cast<float*>(TableNextNRows(table_, 1));
    ASSERT_NE(row, nullptr);
    row[0] = x;
    row[1] = y;
    TableEndNRows(table_);
  }

  ColumnConverter real_{};
  Evalue object_{};
  Table* table_ = nullptr;
};

TEST_F(TableRowsTest, PaintsTheTablesRowsAndMarksItsControlArray) {
  EXPECT_EQ(RowsOf(nullptr).count, 0u);
  Append(0, 0);
  Append(1, 2);
  Append(2, 1);
  // Row 1 is hidden before RowsOf, so the paint draws only two stamps and leaves that flag as
  // kRowHidden, without kRowDrawn.
  TableControlArray(table_)[1] = kRowHidden;
  RowSource rows = RowsOf(table_);
  EXPECT_EQ(rows.count, 3u);
  EXPECT_EQ(rows.record_length, 8u);
  EXPECT_EQ(rows.Value(2, 4), 1);

  std::array<CurveAxis, 3> axes{};
  // Axis 1 reads the second float of each record; the other axes stay at offset 0.
  axes[1].offset = 4;
  plat::RecordingDC dc(400, 300);
  CurvePlots plots(PlotTarget{&dc, nullptr, false});
  ASSERT_TRUE(plots.SetView(1, 400, 300));
  plots.Paint(CurveData{rows, axes, ""}, true);
  EXPECT_EQ(test::StampsOf(dc.list()).size(), 2u);
  const uint8_t* flags = TableControlArray(table_);
  EXPECT_EQ(flags[0], kRowDrawn);
  EXPECT_EQ(flags[1], kRowHidden);
  EXPECT_EQ(flags[2], kRowDrawn);
}

}  // namespace
}  // namespace tvx::plot
