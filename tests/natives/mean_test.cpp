/*
 * Drives the ExpMean native with objects of a test class that has a DataCol selector. The selector
 * describes a column as a base pointer, a byte offset, a row stride and a row count, and the
 * native averages that column between an optional first row and last row. The tests check how
 * those bounds are clamped, that an empty column gives 0, and the error text for each bad
 * argument.
 */
#include "tarvix/datacol_view.h"
#include "tests/natives/native_cases.h"

namespace tvx::test {
namespace {

// Rows of a table as a data column sees them: the column is the float at
// offset 4 of 12-byte rows.
struct Row {
  int32_t index;
  float value;
  float other;
};

// A test class whose objects offer the DataCol capability over rows_.
struct Column {
  const Row* rows;
  uint16_t count;
};

// Registered as the TESTCOL class's DataCol selector. It fills the DataColView with the object's
// Column rows and the offset of the value field, then returns 1.
int TestDataColRegister(Evalue* value, void* record) {
  auto* column = static_cast<Column*>(ObjectData(value));
  auto* view = static_cast<DataColView*>(record);
  view->base = column->rows;
  view->column_offset = offsetof(Row, value);
  view->row_stride = sizeof(Row);
  view->row_count = column->count;
  return 1;
}

class MeanNative : public NativeCaseTest {
 protected:
  void SetUp() override {
    NativeCaseTest::SetUp();
    ClassSet(&class_, ClassNew(StringMake("TESTCOL"), nullptr));
    Evalue skill{};
    CodeSet(&skill, reinterpret_cast<NativeFn>(reinterpret_cast<TvxAnyFn>(&TestDataColRegister)));
    ClassAddSelector(EvalueClass(&class_), TVX_DATACOL_SKILL, 1, &skill);
    ClassSet(&plain_class_, ClassNew(StringMake("PLAIN"), nullptr));
  }
  void TearDown() override {
    // Objects are set to NIL so the references they hold are released before the base fixture
    // tears down.
    for (Evalue& e : objects_) NilSet(&e);
    NativeCaseTest::TearDown();
  }
  Evalue Object(const Evalue& cls, Column* column) {
    objects_.emplace_back();
    ObjectSet(&objects_.back(), ObjectNew(&cls, column, nullptr));
    return objects_.back();
  }
  NativeResult Mean(std::vector<Evalue> args) { return CallVector(Native("ExpMean"), args); }

  Evalue class_{}, plain_class_{};
  std::vector<Evalue> objects_;
};

// The column holds 1, 2, 4 and 8. With no bounds all four are averaged, giving 15/4. A first row
// of 9 is clamped to row 3 and gives 8. A last row below the first is raised to it, so (2, 1)
// gives 4. A NIL first row counts as row 0, so (NIL, 1) gives 1.5.
TEST_F(MeanNative, RangesAreClampedIntoTheColumn) {
  const Row rows[] = {{0, 1, 99}, {1, 2, 99}, {2, 4, 99}, {3, 8, 99}};
  Column column{rows, 4};
  Evalue c = Object(class_, &column);
  struct Case {
    std::vector<Evalue> args;
    float mean;
  };
  const Case cases[] = {
      {{c}, 15.0f / 4},
      {{c, Index(1)}, 14.0f / 3},
      {{c, Index(1), Index(2)}, 3},
      {{c, Index(-5), Index(0)}, 1},
      {{c, Index(9)}, 8},             // first clamped to the last row
      {{c, Index(2), Index(1)}, 4},   // last not below first
      {{c, Index(0), Index(99)}, 15.0f / 4},
      {{c, Evalue{}, Index(1)}, 1.5f},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.args.size());
    NativeResult r = Mean(k.args);
    ASSERT_FALSE(r.error) << LastMessage();
    ASSERT_EQ(r.value.type, EV_REAL);
    EXPECT_FLOAT_EQ(r.value.p.r, k.mean);
  }
}

TEST_F(MeanNative, EmptyColumnGivesZero) {
  Column column{nullptr, 0};
  NativeResult r = Mean({Object(class_, &column), Index(3)});
  ASSERT_FALSE(r.error);
  EXPECT_EQ(r.value.type, EV_REAL);
  EXPECT_EQ(r.value.p.r, 0.0f);
}

// The PLAIN class has no DataCol selector, so its object is refused just as a plain INDEX is. Each
// case clears boxes_ so that messages from earlier cases do not linger.
TEST_F(MeanNative, Errors) {
  const Row rows[] = {{0, 1, 0}};
  Column column{rows, 1};
  Evalue c = Object(class_, &column);
  Evalue plain = Object(plain_class_, &column);
  struct Case {
    std::vector<Evalue> args;
    const char* message;
  };
  const Case cases[] = {
      {{}, "Incorrect argument count"},
      {{c, Index(0), Index(0), Index(0)}, "Incorrect argument count"},
      {{plain}, "DataCol- invalid type"},
      {{Index(1)}, "DataCol- invalid type"},
      {{c, Real(0)}, "FirstPoint- invalid type"},
      {{c, Index(0), Real(0)}, "LastPoint- invalid type"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.message);
    boxes_.clear();
    EXPECT_TRUE(Mean(k.args).error);
    EXPECT_EQ(LastMessage(), k.message);
  }
}

}  // namespace
}  // namespace tvx::test
