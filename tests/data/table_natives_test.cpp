// The TABLE and DATACOL script functions, called as the interpreter calls
// them (argument 0 is the receiver).
#include <gtest/gtest.h>

#include <cstring>

#include "host/data/datacol.h"
#include "tarvix/datacol_view.h"
#include "tests/data/table_fixture.h"

extern "C" {
// Each native takes the result slot, the argument count and the arguments, with argument 0 the
// receiver (a class for the New natives, an object otherwise).
void ExpTableNew(Evalue*, int, Evalue*);
void ExpTableCols(Evalue*, int, Evalue*);
void ExpTableRows(Evalue*, int, Evalue*);
void ExpTableElement(Evalue*, int, Evalue*);
void ExpTableSetElement(Evalue*, int, Evalue*);
void ExpTableAddRow(Evalue*, int, Evalue*);
void ExpTableDataCol(Evalue*, int, Evalue*);
void ExpDataColNew(Evalue*, int, Evalue*);
void ExpDataColMin(Evalue*, int, Evalue*);
void ExpDataColMax(Evalue*, int, Evalue*);
void ExpDataColAvg(Evalue*, int, Evalue*);
}

namespace tvx::test {
namespace {

class TableNatives : public TableFixture {
 protected:
  Evalue Class(const char* name) {
    Evalue c{};
    ClassSet(&c, FindClassByName(name));
    // Held so the class value outlives every call that uses it.
    return Hold(c);
  }
  // A table T1 "Results" with columns Vf (REAL), Over (label Overload,
  // BITS), Name (STRING), Pt (INDEX).
  Evalue Curve() { return Hold(NewCurve()); }
  // The same, held only by the fixture's result slot until the next call.
  Evalue NewCurve() {
    // The arguments are the receiver class, the tag, the table name and one specifier per column,
    // here four.
    NativeResult r = Call(ExpTableNew, {Class("TABLE"), Str("T1"), Str("Results"),
                                        Specifier("REALCOL", "Vf", "Vf"), Specifier("BITSCOL", "Over", "Overload"),
                                        Specifier("STRINGCOL", "Name", "Name"), Specifier("INDEXCOL", "Pt", "Pt")});
    EXPECT_FALSE(r.error) << LastMessage();
    return r.value;
  }
  void AddRows(const Evalue& t, int n) {
    for (int i = 0; i < n; ++i) {
      // Row i holds Vf = i + 0.5, Over = i, Name "row", Pt = i; row 2 therefore has Vf 2.5 and Pt
      // 2.
      NativeResult r = Call(ExpTableAddRow, {t, Real(float(i) + 0.5f), Bits(uint32_t(i)), Str("row"), Index(i)});
      ASSERT_FALSE(r.error) << LastMessage();
    }
  }
  Table* Of(const Evalue& t) { return data::TableOfValue(&t); }
};

TEST_F(TableNatives, NewLaysColumnsOutOneAfterAnother) {
  Evalue t = Curve();
  Table* table = Of(t);
  ASSERT_NE(table, nullptr);
  EXPECT_STREQ(ObjectTag(EvalueObject(&t)), "T1");
  EXPECT_STREQ(table->name, "Results");
  // The STRING column takes 20 bytes and the others 4, so the record is 32 bytes and the offsets
  // add up to 0, 4, 8, 28.
  EXPECT_EQ(TableRecordLength(table), 4 + 4 + 20 + 4);
  const uint16_t offsets[] = {0, 4, 8, 28};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(TableColOffset(table, i), offsets[i]) << i;
  EXPECT_STREQ(table->columns[1].tag, "Over");
  EXPECT_STREQ(table->columns[1].label, "Overload");
  NativeResult cols = Call(ExpTableCols, {t});
  EXPECT_EQ(cols.value.p.i, 4);
  // An empty tag makes the object take its class name as tag; a BYTE column gives a 1-byte record.
  NativeResult empty_tag = Call(ExpTableNew, {Class("TABLE"), Str(""), Str("P"), Specifier("BYTECOL", "B", "B")});
  EXPECT_STREQ(ObjectTag(EvalueObject(&empty_tag.value)), "TABLE");
  EXPECT_EQ(TableRecordLength(Of(empty_tag.value)), 1);
}

TEST_F(TableNatives, NewRefusesBadArguments) {
  Evalue no_tag_class = DefineClass("LABELONLY", {{"TableColumn", AnyFn(TableColumnReal)}}, {"Label"});
  Evalue no_skill_class = DefineClass("NOSKILL", {}, {"Tag", "Label"});
  Evalue label_only = Hold(ObjectNew(&no_tag_class, nullptr, nullptr));
  Evalue label_text = Str("L");
  EvalueCopy(InstanceVarByName(&label_only, "Label"), &label_text);
  Evalue no_skill = Hold(ObjectNew(&no_skill_class, nullptr, nullptr));
  EvalueCopy(InstanceVarByName(&no_skill, "Label"), &label_text);
  EvalueCopy(InstanceVarByName(&no_skill, "Tag"), &label_text);
  Evalue real = Specifier("REALCOL", "A", "A");
  Evalue numeric_label = Specifier("REALCOL", "A", "A");
  Evalue one = Index(1);
  EvalueCopy(InstanceVarByName(&numeric_label, "Label"), &one);
  Evalue table = Class("TABLE");

  struct Case {
    std::vector<Evalue> args;
    const char* error;
  };
  // Nine columns exceed the limit of eight; the last case fails on the second specifier, counted
  // from 0, because its class has no TableColumn selector.
  const Case cases[] = {
      {{table, Str("T"), Str("P")}, "TableNew: Three or more arguments required."},
      {{table, Str("T"), Str("P"), real, real, real, real, real, real, real, real, real},
       "Maximum 8 columns allowed- error"},
      {{table, Index(1), Str("P"), real}, "Tag- invalid type"},
      {{table, Str("T"), Real(1), real}, "Prompt- invalid type"},
      {{table, Str("T"), Str("P"), Index(3)}, "Column specifier does not contain Label"},
      {{table, Str("T"), Str("P"), numeric_label}, "Column specifier does not contain string in Label"},
      {{table, Str("T"), Str("P"), label_only}, "Column specifier does not contain Tag"},
      {{table, Str("T"), Str("P"), real, no_skill}, "Item 1- invalid type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    NativeResult r = CallV(ExpTableNew, c.args);
    EXPECT_TRUE(r.error);
    EXPECT_EQ(LastMessage(), c.error);
  }
  NativeResult eight = CallV(ExpTableNew, {table, Str("T"), Str("P"), real, real, real, real, real, real, real, real});
  EXPECT_FALSE(eight.error) << "eight columns are allowed";
}

TEST_F(TableNatives, AddRowAndReadElementsBack) {
  Evalue t = Curve();
  AddRows(t, 3);
  EXPECT_EQ(Call(ExpTableRows, {t}).value.p.i, 3);
  struct Case {
    Evalue column;
    int row;
    Evalue want;
  };
  // Columns are found by index or by label; values are compared by type and raw bits, so the REAL
  // 2.5 must match exactly.
  const Case cases[] = {
      {Index(0), 2, Real(2.5f)},
      {Str("Overload"), 1, Bits(1)},
      {Str("Pt"), 2, Index(2)},
      {Index(3), 0, Index(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    NativeResult r = Call(ExpTableElement, {t, c.column, Index(c.row)});
    ASSERT_FALSE(r.error) << LastMessage();
    EXPECT_EQ(r.value.type, c.want.type);
    EXPECT_EQ(r.value.p.u, c.want.p.u);
  }
  // The STRING column is compared by content, not by bits.
  NativeResult name = Call(ExpTableElement, {t, Str("Name"), Index(0)});
  EXPECT_STREQ(EvalueString(&name.value), "row");
}

TEST_F(TableNatives, ElementFindsLabelsNotTags) {
  Evalue t = Curve();
  AddRows(t, 1);
  EXPECT_FALSE(Call(ExpTableElement, {t, Str("Overload"), Index(0)}).error);
  NativeResult by_tag = Call(ExpTableElement, {t, Str("Over"), Index(0)});
  EXPECT_TRUE(by_tag.error);
  EXPECT_EQ(LastMessage(), "Column- invalid value");
}

TEST_F(TableNatives, ElementErrors) {
  Evalue t = Curve();
  AddRows(t, 2);
  struct Case {
    std::vector<Evalue> args;
    const char* error;
  };
  // With four columns and two rows, valid indices are 0..3 and 0..1; label lookup is
  // case-sensitive, so "overload" fails.
  const Case cases[] = {
      {{t, Index(0)}, "2 arguments required"},
      {{t, Real(0), Index(0)}, "Column- invalid type"},
      {{t, Index(4), Index(0)}, "Column- invalid value"},
      {{t, Index(-1), Index(0)}, "Column- invalid value"},
      {{t, Str("overload"), Index(0)}, "Column- invalid value"},
      {{t, Index(0), Real(0)}, "Point- invalid type"},
      {{t, Index(0), Index(2)}, "Point- invalid value"},
      {{t, Index(0), Index(-1)}, "Point- invalid value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    NativeResult r = CallV(ExpTableElement, c.args);
    EXPECT_TRUE(r.error);
    EXPECT_EQ(LastMessage(), c.error);
  }
}

TEST_F(TableNatives, SetElementWritesOneField) {
  Evalue t = Curve();
  AddRows(t, 2);
  // Sets Pt of row 1 to 77; row 0 keeps 0, so only that one field was written.
  ASSERT_FALSE(Call(ExpTableSetElement, {t, Str("Pt"), Index(1), Index(77)}).error) << LastMessage();
  EXPECT_EQ(Call(ExpTableElement, {t, Index(3), Index(1)}).value.p.i, 77);
  EXPECT_EQ(Call(ExpTableElement, {t, Index(3), Index(0)}).value.p.i, 0);
  struct Case {
    std::vector<Evalue> args;
    const char* error;
  };
  // This native reports its errors in different words from TableElement for the same kinds of
  // fault.
  const Case cases[] = {
      {{t, Index(0), Index(0)}, "Function takes three arguments."},
      {{t, Index(4), Index(0), Real(1)}, "Column index out of bounds."},
      {{t, Index(-1), Index(0), Real(1)}, "Column index out of bounds."},
      {{t, Str("Nope"), Index(0), Real(1)}, "Column specifier not found."},
      {{t, Real(0), Index(0), Real(1)}, "Argument 1: INDEX or STRING required."},
      {{t, Index(0), Real(0), Real(1)}, "Argument 2: INDEX required."},
      {{t, Index(0), Index(2), Real(1)}, "Row index out of bounds."},
      {{t, Index(0), Index(0), Index(1)}, "Cannot convert column to real."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    NativeResult r =
        CallV(ExpTableSetElement, c.args);
    EXPECT_TRUE(r.error);
    EXPECT_EQ(LastMessage(), c.error);
  }
}

TEST_F(TableNatives, AddRowErrorsLeaveTheTableAsItWas) {
  Evalue t = Curve();
  AddRows(t, 1);
  struct Case {
    std::vector<Evalue> args;
    const char* error;
  };
  // Four values must match the four columns; a REAL for the INDEX column Pt or an INDEX for the
  // REAL column Vf is refused.
  const Case cases[] = {
      {{t, Real(1), Bits(1), Str("x")}, "Argument count doesn't match number of columns- error"},
      {{t, Real(1), Bits(1), Str("x"), Real(2)}, "Cannot convert column to index."},
      {{t, Index(1), Bits(1), Str("x"), Index(2)}, "Cannot convert column to real."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    NativeResult r = CallV(ExpTableAddRow, c.args);
    EXPECT_TRUE(r.error);
    EXPECT_EQ(LastMessage(), c.error);
  }
  // The failed calls added no row, and the next row added (i = 0) reads back Pt 0 in full.
  EXPECT_EQ(TableRows(Of(t)), 1);
  AddRows(t, 1);
  EXPECT_EQ(Call(ExpTableElement, {t, Index(3), Index(1)}).value.p.i, 0) << "the next row is whole";
}

TEST_F(TableNatives, AddRowStopsAtTheRowLimit) {
  Evalue t = Curve();
  Table* table = Of(t);
  // 65535 rows are reserved and committed in one step, filling the table to its limit without
  // 65535 calls.
  TableNextNRows(table, 65535);
  TableEndNRows(table);
  NativeResult r = Call(ExpTableAddRow, {t, Real(1), Bits(1), Str("x"), Index(1)});
  EXPECT_TRUE(r.error);
  EXPECT_EQ(LastMessage(), "TABLE: Failure allocating new row.");
  EXPECT_EQ(TableRows(table), 65535);
}

TEST_F(TableNatives, CountsTakeNoArguments) {
  Evalue t = Curve();
  // Both counts refuse any argument beyond the receiver; a receiver that is not a table is refused
  // too.
  for (NativeFn fn : {ExpTableRows, ExpTableCols}) {
    NativeResult r = Call(fn, {t, Index(1)});
    EXPECT_TRUE(r.error);
    EXPECT_EQ(LastMessage(), "Function takes no arguments.");
  }
  NativeResult not_a_table = Call(ExpTableRows, {Index(1)});
  EXPECT_TRUE(not_a_table.error);
  EXPECT_EQ(LastMessage(), "Table- invalid type");
}

// ---- data columns ----

TEST_F(TableNatives, DataColumnIsASnapshotOfOneColumn) {
  Evalue t = Curve();
  AddRows(t, 3);
  NativeResult r = Call(ExpTableDataCol, {t, Index(2)});
  ASSERT_FALSE(r.error) << LastMessage();
  Evalue dc = Hold(r.value);
  // The column's tag is the table's tag with "_C" and the column number.
  EXPECT_STREQ(ObjectTag(EvalueObject(&dc)), "T1_C2");
  AddRows(t, 2);
  DataColView view{};
  ASSERT_EQ(ClassSkill(&dc, TVX_DATACOL_SKILL, &view), 1);
  // The view points into the table's own data (same base), but its row count was fixed at 3 when
  // the column was made; Name's offset is 8 and the stride is the 32-byte record.
  EXPECT_EQ(view.row_count, 3) << "rows added later are not seen";
  EXPECT_EQ(view.column_offset, 8);
  EXPECT_EQ(view.row_stride, 32);
  EXPECT_EQ(view.base, TableDataArray(Of(t)));

}

TEST_F(TableNatives, DataColumnStatistics) {
  Evalue t = Curve();
  for (float v : {1.0f, 2.0f, 4.0f}) Call(ExpTableAddRow, {t, Real(v), Bits(0), Str(""), Index(0)});
  Evalue dc = Hold(Call(ExpTableDataCol, {t, Index(0)}).value);
  struct Case {
    NativeFn fn;
    float want;
  };
  // Values 1, 2, 4 give min 1, max 4 and mean 7/3, compared exactly.
  const Case cases[] = {{ExpDataColMin, 1}, {ExpDataColMax, 4}, {ExpDataColAvg, 7.0f / 3.0f}};
  for (const Case& c : cases) {
    NativeResult r = Call(c.fn, {dc});
    ASSERT_FALSE(r.error) << LastMessage();
    EXPECT_EQ(r.value.type, EV_REAL);
    EXPECT_EQ(r.value.p.r, c.want);
  }
  // The mean native is looked up by export name and must accept the data column as well.
  auto mean = reinterpret_cast<NativeFn>(TvxHostExport("ExpMean"));
  ASSERT_NE(mean, nullptr);
  EXPECT_FLOAT_EQ(Call(mean, {dc}).value.p.r, 7.0f / 3.0f) << "the statistics natives reach it too";
}

TEST_F(TableNatives, DataColumnErrors) {
  Evalue t = Curve();
  struct Case {
    std::vector<Evalue> args;
    const char* error;
  };
  // A missing column number counts as the wrong type; valid numbers are 0..3.
  const Case cases[] = {
      {{t}, "ColumnNumber- invalid type"},
      {{t, Real(1)}, "ColumnNumber- invalid type"},
      {{t, Index(4)}, "ColumnNumber- invalid value"},
      {{t, Index(-1)}, "ColumnNumber- invalid value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    NativeResult r = CallV(ExpTableDataCol, c.args);
    EXPECT_TRUE(r.error);
    EXPECT_EQ(LastMessage(), c.error);
  }
  // Replacing the global DATACOL with held_ means the native no longer finds the class it needs to
  // make the column object.
  SymListPut(runner_.globals, "DATACOL", &held_);
  NativeResult r = Call(ExpTableDataCol, {t, Index(0)});
  EXPECT_TRUE(r.error);
  EXPECT_EQ(LastMessage(), "Unable to allocate DataCol") << "without the class DATACOL";
}

TEST_F(TableNatives, EmptyDataColumns) {
  Evalue datacol = Class("DATACOL");
  struct Case {
    std::vector<Evalue> args;
    const char* tag;
  };
  const Case cases[] = {
      {{datacol}, "DATACOL"}, {{datacol, Evalue{}}, "DATACOL"}, {{datacol, Str("")}, "DATACOL"}, {{datacol, Str("X")}, "X"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    NativeResult r = CallV(ExpDataColNew, c.args);
    ASSERT_FALSE(r.error) << LastMessage();
    Evalue dc = Hold(r.value);
    EXPECT_STREQ(ObjectTag(EvalueObject(&dc)), c.tag);
    DataColView view{};
    ClassSkill(&dc, TVX_DATACOL_SKILL, &view);
    EXPECT_EQ(view.base, nullptr);
    EXPECT_EQ(view.row_count, 0);
    // A column with no table has a null base and no rows, and each statistic returns 0.
    for (NativeFn fn : {ExpDataColMin, ExpDataColMax, ExpDataColAvg}) EXPECT_EQ(Call(fn, {dc}).value.p.r, 0.0f);
  }
  EXPECT_TRUE(Call(ExpDataColNew, {datacol, Index(1)}).error);
  EXPECT_EQ(LastMessage(), "Tag- invalid type");
}

// The column holds its table: with the table object gone, its rows are
// still there to read.
TEST_F(TableNatives, DataColumnKeepsItsTableAlive) {
  // NewCurve's value is not held by the fixture, so its only owners are t and the fixture's result
  // slot.
  Evalue t{}, made = NewCurve();
  EvalueCopy(&t, &made);
  for (float v : {1.0f, 3.0f}) Call(ExpTableAddRow, {t, Real(v), Bits(0), Str(""), Index(0)});
  Evalue dc{};
  {
    NativeResult r = Call(ExpTableDataCol, {t, Index(0)});
    EvalueCopy(&dc, &r.value);
  }
  data::DataColRecord* record = data::DataColOfValue(&dc);
  ASSERT_NE(record, nullptr);
  NilSet(&t);
  // This call replaces the result slot and the earlier call's arguments, so after t is cleared the
  // column's reference is the only one left.
  Call(ExpDataColMin, {dc});  // also drops the call stack's copies
  EXPECT_EQ(record->table->refs.load(), 1) << "only the column holds the table now";
  // Rows 1 and 3 are still readable through the column alone: their mean is 2.
  EXPECT_EQ(Call(ExpDataColAvg, {dc}).value.p.r, 2.0f);
  // Releases the last reference to the column and, through it, the table.
  NilSet(&dc);
}

}  // namespace
}  // namespace tvx::test
