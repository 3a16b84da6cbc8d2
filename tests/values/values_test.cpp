/*
 * Exercises the script value layer: reference-counted strings, vectors, classes, objects and
 * symbol lists, all taken from the heap that RunnerFixture keeps in runner_.heap. Each test builds
 * values with setters such as StringSet, VectorSet and ObjectSet, shares them with EvalueCopy and
 * drops them with NilSet. It then checks reference counts, destroy callbacks or the heap's free
 * bytes. Two tests also check that the heap can be destroyed and recreated mid-test, and that long
 * chains are released without deep recursion.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <vector>

#include "host/script/values/heap.h"
#include "host/script/values/symlist.h"
#include "host/script/values/value_internal.h"
#include "tests/support/runner_fixture.h"

namespace tvx {
namespace {

using ValuesTest = test::RunnerFixture;

// After the copy, a and b both hold s, so the count is 2. Clearing a leaves b's text readable at
// count 1. Overwriting b with an index drops the last reference, so free bytes must return to the
// level measured before StringMake.
TEST_F(ValuesTest, SharedStringLivesUntilLastHolderLetsGo) {
  HeapStats before = HeapStatistics(runner_.heap);
  char* s = StringMake("shared text");
  Evalue a{}, b{};
  StringSet(&a, s);
  EvalueCopy(&b, &a);
  EXPECT_EQ(RefCount(s), 2u);
  NilSet(&a);
  EXPECT_STREQ(EvalueString(&b), "shared text");
  EXPECT_EQ(RefCount(s), 1u);
  IndexSet(&b, 7);
  EXPECT_EQ(HeapStatistics(runner_.heap).free_bytes, before.free_bytes);
}

// 10000 elements is accepted and 10001 yields null. New elements start as nil, which is checked on
// the last slot. Handing the vector to hold and clearing it returns the block.
TEST_F(ValuesTest, VectorLimits) {
  VectorRec* v = VectorNew(10000);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(VectorCount(v), 10000);
  EXPECT_EQ(v->elements[9999].type, EV_NIL);
  EXPECT_EQ(VectorNew(10001), nullptr);
  Evalue hold{};
  VectorSet(&hold, v);
  NilSet(&hold);
}

// Releasing the vector must release what its elements hold, taking the string from 2 references to
// 1; str is then the only holder.
TEST_F(ValuesTest, VectorReleasesItsElements) {
  char* s = StringMake("in a vector");
  Evalue hold{}, str{};
  StringSet(&str, s);
  VectorSet(&hold, VectorNew(3));
  EvalueCopy(&EvalueVector(&hold)->elements[1], &str);
  EXPECT_EQ(RefCount(s), 2u);
  NilSet(&hold);
  EXPECT_EQ(RefCount(s), 1u);
  NilSet(&str);
}

// A 47-character text is cut to 46 characters and an empty text gives the default. CopyTag from a
// nil value also falls back to its default, replacing "DEF" with "CURVE".
TEST_F(ValuesTest, TagsAreCutAt46) {
  char tag[TVX_TAG_SIZE];
  std::string long_text(47, 'x');
  SetTag(tag, long_text.c_str(), "DEF");
  EXPECT_EQ(std::string(tag), std::string(46, 'x'));
  SetTag(tag, "", "DEF");
  EXPECT_STREQ(tag, "DEF");
  Evalue nil{};
  CopyTag(&nil, tag, "CURVE");
  EXPECT_STREQ(tag, "CURVE");
}

TEST_F(ValuesTest, ClassIdentities) {
  ClassRec* cls = ClassNew(StringMake("Thing"), nullptr);
  ASSERT_NE(cls, nullptr);
  Evalue cv{}, ov{};
  ClassSet(&cv, cls);
  ObjectSet(&ov, ObjectNew(&cv, nullptr, nullptr));
  // An object's ClassID is its class record's heap offset, and the class value reports that offset
  // plus 2. The fixed ids for plain types follow, with EV_CODE giving -1.
  EXPECT_EQ(ClassID(&ov), int32_t(TvxOffset(cls)));
  EXPECT_EQ(ClassID(&cv), ClassID(&ov) + 2);
  const std::pair<uint16_t, int32_t> plain[] = {{EV_NIL, 0}, {EV_REAL, 7}, {EV_INDEX, 8}, {EV_STRING, 260}, {EV_CODE, -1}};
  for (auto [type, id] : plain) {
    Evalue v{};
    v.type = type;
    EXPECT_EQ(ClassID(&v), id) << EvalueTypeName(type);
  }
  NilSet(&ov);
  NilSet(&cv);
}

TEST_F(ValuesTest, ClassNameOfPrimitivesIsTheTypeName) {
  Evalue v{}, name{};
  IndexSet(&v, 3);
  StringSet(&name, ClassName(&v));
  EXPECT_STREQ(EvalueString(&name), "INDEX");
  NilSet(&name);
}

// Matches the code-value callback signature; only its address is stored.
void DoNothing(Evalue*, int, Evalue*) {}

// Under the 0 flag, a real goes to cvars and a code value to cmethods. Adding an existing name
// again replaces its value.
TEST_F(ValuesTest, AddSelectorRoutesByValueType) {
  ClassRec* cls = ClassNew(StringMake("K"), nullptr);
  Evalue real{}, code{};
  RealSet(&real, 1.5f);
  CodeSet(&code, DoNothing);
  ClassAddSelector(cls, "rate", 0, &real);
  ClassAddSelector(cls, "run", 0, &code);
  EXPECT_EQ(SymListCount(cls->cvars), 1);
  EXPECT_EQ(SymListCount(cls->cmethods), 1);
  RealSet(&real, 2.5f);
  ClassAddSelector(cls, "rate", 0, &real);  // overwrites, does not append
  EXPECT_EQ(SymListCount(cls->cvars), 1);
  EXPECT_FLOAT_EQ(SymListValue(cls->cvars, 0)->p.r, 2.5f);
}

// Sub's own ivars are numbered first, then Base's follow: c is 0, a is 1 and b is 2.
TEST_F(ValuesTest, IvarIndexLooksOneLevelUp) {
  ClassRec* base = ClassNew(StringMake("Base"), nullptr);
  Evalue nil{};
  ClassAddSelector(base, "a", 1, &nil);
  ClassAddSelector(base, "b", 1, &nil);
  ClassRec* sub = ClassNew(StringMake("Sub"), base);
  ClassAddSelector(sub, "c", 1, &nil);
  EXPECT_EQ(ClassIvarIndex(sub, "c"), 0);
  EXPECT_EQ(ClassIvarIndex(sub, "b"), 2);  // 1 in Base, after Sub's own one
  EXPECT_EQ(ClassIvarIndex(sub, "zz"), TVX_NOT_FOUND);
}

int g_destroyed = 0;
void CountDestroy(ObjectRec* o) { ++g_destroyed; }

// a and b point at each other through ivar 0, so clearing the outside holders leaves each count at
// 1 and no callback runs. Only ChHeapDestroy finalizes them, once per object.
TEST_F(ValuesTest, ObjectsInACycleAreDestroyedWhenTheHeapEnds) {
  g_destroyed = 0;
  ClassRec* cls = ClassNew(StringMake("Node"), nullptr);
  Evalue nil{}, cv{};
  ClassAddSelector(cls, "next", 1, &nil);
  ClassSet(&cv, cls);
  Evalue a{}, b{};
  static int data;
  ObjectSet(&a, ObjectNew(&cv, &data, CountDestroy));
  ObjectSet(&b, ObjectNew(&cv, &data, CountDestroy));
  EvalueCopy(ObjectIvar(EvalueObject(&a), 0), &b);
  EvalueCopy(ObjectIvar(EvalueObject(&b), 0), &a);
  NilSet(&a);
  NilSet(&b);
  NilSet(&cv);
  EXPECT_EQ(g_destroyed, 0);
  ChHeapDestroy(&runner_);
  EXPECT_EQ(g_destroyed, 2);
  ASSERT_NE(ChHeapInit(&runner_), nullptr);  // TearDown destroys it again
}

// With a single holder, NilSet runs the destroy callback at once.
TEST_F(ValuesTest, DestroyRunsOnceWhenTheLastReferenceGoes) {
  g_destroyed = 0;
  static int data;
  Evalue a{};
  ObjectSet(&a, ObjectNew(nullptr, &data, CountDestroy));
  NilSet(&a);
  EXPECT_EQ(g_destroyed, 1);
}

// Runs body on a thread whose stack is far smaller than any chain the pool
// can hold: a release that recursed once per link would overflow it.
template <class Body>
void OnSmallStack(Body body) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  // A capture-free lambda converts to the function pointer pthread_create needs. body stays alive
  // because pthread_join waits before OnSmallStack returns.
  auto run = [](void* p) -> void* {
    (*static_cast<Body*>(p))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, &body), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

// One more link in front of head: a new block holding head becomes head.
// False when the pool is full.
bool PrependVector(Evalue& head, const Evalue&) {
  VectorRec* v = VectorNew(1);
  if (!v) return false;
  EvalueCopy(&v->elements[0], &head);
  VectorSet(&head, v);
  return true;
}

// Links through ivar 0, so cls must declare at least one ivar.
bool PrependObject(Evalue& head, const Evalue& cls) {
  ObjectRec* o = ObjectNew(&cls, nullptr, nullptr);
  if (!o) return false;
  EvalueCopy(&o->ivars[0], &head);
  ObjectSet(&head, o);
  return true;
}

TEST_F(ValuesTest, ChainsAsLongAsThePoolHoldsAreFreedWithoutRecursion) {
  ClassRec* cls = ClassNew(StringMake("Link"), nullptr);
  Evalue nil{}, cv{};
  ClassAddSelector(cls, "next", 1, &nil);
  ClassSet(&cv, cls);
  uint32_t free_before = HeapStatistics(runner_.heap).free_bytes;
  const struct {
    const char* name;
    bool (*prepend)(Evalue& head, const Evalue& cls);
  } cases[] = {
      {"vectors in vectors", PrependVector},
      {"objects linked through an ivar", PrependObject},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Evalue head{};
    int links = 0;
    while (c.prepend(head, cv)) ++links;
    EXPECT_GT(links, 5000);
    OnSmallStack([&] { NilSet(&head); });
    EXPECT_EQ(head.type, EV_NIL);
    EXPECT_EQ(HeapStatistics(runner_.heap).free_bytes, free_before);
  }
}

std::vector<int> g_order;
// Appends the int each object carries as data, so g_order records the destroy sequence.
void RecordDestroy(ObjectRec* o) { g_order.push_back(*static_cast<int*>(o->data)); }

// What dies with a block is destroyed in the order it died: a vector's
// elements first to last.
TEST_F(ValuesTest, ElementsAreDestroyedInTheirOrder) {
  static int ids[3] = {0, 1, 2};
  g_order.clear();
  Evalue hold{};
  VectorSet(&hold, VectorNew(3));
  for (int k = 0; k < 3; ++k) ObjectSet(&EvalueVector(&hold)->elements[k], ObjectNew(nullptr, &ids[k], RecordDestroy));
  NilSet(&hold);
  EXPECT_EQ(g_order, (std::vector<int>{0, 1, 2}));
}

TEST_F(ValuesTest, SymListFirstMatchSurvivesIndexing) {
  SymList* list = SymListNew(runner_.heap);
  Evalue v{};
  for (int k = 0; k < 300; ++k) {
    IndexSet(&v, k);
    std::string name = "n" + std::to_string(k % 100);
    // 300 adds reuse 100 names three times. The loop below requires each name to resolve to its
    // first entry, index k and value k, not to the later duplicates holding k+100 or k+200.
    SymListAdd(list, name.c_str(), EV_INDEX, &v.p.u);
  }
  for (int k = 0; k < 100; ++k) {
    std::string name = "n" + std::to_string(k);
    EXPECT_EQ(SymListIndex(list, name.c_str()), k);
    EXPECT_EQ(SymListFind(list, name.c_str())->p.i, k);
  }
  EXPECT_EQ(SymListIndex(list, "absent"), TVX_NOT_FOUND);
  SymListFree(list);
}

}  // namespace
}  // namespace tvx
