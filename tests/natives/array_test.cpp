/*
 * Tests the array natives ExpArrayNew, ExpArrayGet, ExpArraySet and ExpArrayDim through the call
 * helpers of NativeCaseTest. SetUp creates an Array class, and New puts it before the script's
 * arguments: a tag (nil or a string), then one size per dimension. array_ keeps a reference to the
 * new array, which tests drop by clearing it, and TearDown clears it before the base fixture ends.
 * Reference counts of a stored string show when elements are held and released.
 */
#include "host/script/values/heap.h"
#include "tests/natives/native_cases.h"

namespace tvx::test {
namespace {

class ArrayNatives : public NativeCaseTest {
 protected:
  void SetUp() override {
    NativeCaseTest::SetUp();
    ClassSet(&class_, ClassNew(StringMake("Array"), nullptr));
  }
  void TearDown() override {
    // array_ must be released while the base fixture's heap still exists.
    NilSet(&array_);
    NativeCaseTest::TearDown();
  }

  // A new array held by the test; fails the test on an error.
  Evalue New(std::vector<Evalue> args) {
    args.insert(args.begin(), class_);
    NativeResult r = CallVector(Native("ExpArrayNew"), args);
    EXPECT_FALSE(r.error) << LastMessage();
    // The copy in array_ keeps the new array alive after the call's result is dropped.
    EvalueCopy(&array_, &r.value);
    return array_;
  }

  std::string ErrorOf(const char* native, std::vector<Evalue> args) {
    // Earlier messages are cleared so that LastMessage reports this call's error.
    boxes_.clear();
    NativeResult r = CallVector(Native(native), args);
    return r.error ? LastMessage() : "(no error)";
  }

  // Drops the references the last call left on the stack and in its result.
  void ClearStack() {
    // stack_ and held_ come from the base fixture and hold references from the last call, which
    // would otherwise hide changes in a reference count.
    for (Evalue& e : stack_) NilSet(&e);
    NilSet(&held_);
  }

  Evalue class_{};
  Evalue array_{};
};

TEST_F(ArrayNatives, EveryElementHasItsOwnPlace) {
  // A nil tag with sizes 2 and 3 makes a 2 by 3 array.
  Evalue a = New({Evalue{}, Index(2), Index(3)});
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) ASSERT_FALSE(CallVector(Native("ExpArraySet"), {a, Index(i), Index(j), Index(10 * i + j)}).error);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) {
      NativeResult r = CallVector(Native("ExpArrayGet"), {a, Index(i), Index(j)});
      EXPECT_EQ(r.value.type, EV_INDEX);
      EXPECT_EQ(r.value.p.i, 10 * i + j);
    }
  // A nil tag gives the array the tag "ARRAY".
  EXPECT_STREQ(ObjectTag(EvalueObject(&a)), "ARRAY");
  // With no index ExpArrayDim returns the number of dimensions, and with an index it returns that
  // dimension's size.
  EXPECT_EQ(CallVector(Native("ExpArrayDim"), {a}).value.p.i, 2);
  EXPECT_EQ(CallVector(Native("ExpArrayDim"), {a, Index(0)}).value.p.i, 2);
  EXPECT_EQ(CallVector(Native("ExpArrayDim"), {a, Index(1)}).value.p.i, 3);
}

TEST_F(ArrayNatives, NewElementsAreNilAndTheTagIsCopied) {
  Evalue a = New({Str("Grid"), Index(4)});
  EXPECT_STREQ(ObjectTag(EvalueObject(&a)), "Grid");
  EXPECT_EQ(CallVector(Native("ExpArrayGet"), {a, Index(3)}).value.type, EV_NIL);
}

TEST_F(ArrayNatives, Errors) {
  Evalue a = New({Evalue{}, Index(2), Index(3)});
  struct Row {
    const char* native;
    std::vector<Evalue> args;
    const char* message;
  };
  // Messages count positions after the array, so index 2 of a 2-row array is "Argument 1". Both a
  // negative size and a 65536 by 65536 array fail allocation, and a first argument that is not a
  // class fails in ObjectNew.
  const Row rows[] = {
      {"ExpArrayGet", {a, Index(2), Index(0)}, "Argument 1 out of bounds."},
      {"ExpArrayGet", {a, Index(0), Index(3)}, "Argument 2 out of bounds."},
      {"ExpArrayGet", {a, Index(-1), Index(0)}, "Argument 1 out of bounds."},
      {"ExpArrayGet", {a, Index(0), Real(1)}, "Argument 2 not INDEX"},
      {"ExpArrayGet", {a, Index(0)}, "2 arguments required"},
      {"ExpArraySet", {a, Index(0), Index(0)}, "3 arguments required"},
      {"ExpArraySet", {a, Index(0), Index(9), Index(0)}, "Argument 2 out of bounds."},
      {"ExpArrayDim", {a, Index(2)}, "Argument out of bounds."},
      {"ExpArrayDim", {a, Index(-1)}, "Argument out of bounds."},
      {"ExpArrayDim", {a, Index(0), Index(1)}, "Only 1 argument allowed"},
      {"ExpArrayGet", {class_, Index(0), Index(0)}, "Array- invalid type"},
      {"ExpArrayNew", {class_, Evalue{}}, "At least 2 arguments required"},
      {"ExpArrayNew", {class_, Evalue{}, Index(2), Real(3)}, "Argument 3 not INDEX"},
      {"ExpArrayNew", {class_, Index(1), Index(2)}, "Tag- invalid type"},
      {"ExpArrayNew", {class_, Evalue{}, Index(-2)}, "Failure allocating array."},
      {"ExpArrayNew", {class_, Evalue{}, Index(65536), Index(65536)}, "Failure allocating array."},
      {"ExpArrayNew", {Index(1), Evalue{}, Index(2)}, "ObjectNew: Class name required."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.native);
    EXPECT_EQ(ErrorOf(row.native, row.args), row.message);
  }
}

TEST_F(ArrayNatives, ElementsAreReleasedWithTheArray) {
  Evalue text = Str("kept by the array");
  // count refers to the string's live counter, so it can be read after each step.
  uint32_t& count = RefCount(TvxPtr(text.p.u));
  uint32_t before = count;
  Evalue a = New({Evalue{}, Index(3)});
  CallVector(Native("ExpArraySet"), {a, Index(0), text});
  CallVector(Native("ExpArraySet"), {a, Index(2), text});
  ClearStack();
  // Two stored copies add two references once the call's own references are cleared.
  EXPECT_EQ(count, before + 2);
  CallVector(Native("ExpArraySet"), {a, Index(2), Index(1)});  // overwriting releases
  ClearStack();
  EXPECT_EQ(count, before + 1);
  NilSet(&array_);  // the last reference: the array goes
  EXPECT_EQ(count, before);
}

TEST_F(ArrayNatives, AnArrayMayHoldItself) {
  Evalue a = New({Evalue{}, Index(1)});
  CallVector(Native("ExpArraySet"), {a, Index(0), a});
  ClearStack();
  NilSet(&array_);  // the cycle keeps it; the heap's end must free it cleanly
}

}  // namespace
}  // namespace tvx::test
