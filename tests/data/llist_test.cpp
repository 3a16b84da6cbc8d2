/*
 * Tests the locked LList calls and the NodePool beneath them. The first group covers the order of
 * adds, removes and pops, duplicates, and the refusal to free a list that still has items. It also
 * covers null lists, callback walks, iterators, and several threads sharing one list. The second
 * group builds a pool on a counting allocator that can be made to fail. It checks that the pool
 * grows in 32-node blocks, hands freed nodes back cleared, and on exhaustion fails every caller
 * without keeping either lock held.
 */
#include "tarvix/llist.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "host/data/llist.h"
#include "platform/last_error.h"

namespace tvx::data {
namespace {

// Three distinct addresses to store; the values 1, 2 and 3 let callbacks tell the items apart.
int a = 1, b = 2, c = 3;

// Copies the list by index, from 0 up to the length.
std::vector<void*> Items(LList* list) {
  std::vector<void*> out;
  for (uint32_t i = 0; i < LListGetLength(list); ++i) out.push_back(LListGetIth(list, i));
  return out;
}

TEST(LList, AddsRemovesAndPopsInOrder) {
  LList* list = LListNew();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(LListTop(list), nullptr);
  EXPECT_EQ(LListPopTop(list), nullptr);
  ASSERT_TRUE(LListAddItemBottom(list, &b));
  ASSERT_TRUE(LListAddItemBottom(list, &c));
  ASSERT_TRUE(LListAddItemTop(list, &a));
  // The same pointer can be held twice; RemoveItem below takes out only the first.
  ASSERT_TRUE(LListAddItemBottom(list, &a));
  EXPECT_EQ(Items(list), (std::vector<void*>{&a, &b, &c, &a}));
  EXPECT_EQ(LListGetIth(list, 0), &a);
  EXPECT_EQ(LListGetIth(list, 4), nullptr) << "an index equal to the length";
  EXPECT_EQ(LListTop(list), &a);

  EXPECT_TRUE(LListRemoveItem(list, &a)) << "only the first of two";
  EXPECT_EQ(Items(list), (std::vector<void*>{&b, &c, &a}));
  EXPECT_FALSE(LListRemoveItem(list, nullptr));
  int absent = 0;
  EXPECT_FALSE(LListRemoveItem(list, &absent));

  EXPECT_EQ(LListPopTop(list), &b);
  EXPECT_EQ(LListGetLength(list), 2u);
  // Empties the list first, since LListFree refuses a list that still holds items.
  while (LListPopTop(list)) {
  }
  EXPECT_TRUE(LListFree(list));
}

TEST(LList, FreeRefusesAListWithItems) {
  LList* list = LListNew();
  LListAddItemBottom(list, &a);
  plat::SetLastError(0);
  // A refused free returns 0 and sets ERROR_INVALID_FUNCTION.
  EXPECT_EQ(LListFree(list), 0);
  EXPECT_EQ(plat::GetLastError(), DWORD(ERROR_INVALID_FUNCTION));
  EXPECT_EQ(Items(list), std::vector<void*>{&a}) << "the list stays usable";
  EXPECT_TRUE(LListRemoveItem(list, &a));
  EXPECT_EQ(LListFree(list), 1);
  EXPECT_EQ(LListFree(nullptr), 0);
}

TEST(LList, NoListIsHarmless) {
  EXPECT_FALSE(LListAddItemBottom(nullptr, &a));
  EXPECT_FALSE(LListAddItemTop(nullptr, &a));
  EXPECT_FALSE(LListRemoveItem(nullptr, &a));
  EXPECT_EQ(LListTop(nullptr), nullptr);
  EXPECT_EQ(LListPopTop(nullptr), nullptr);
  EXPECT_EQ(LListGetIth(nullptr, 0), nullptr);
  EXPECT_EQ(LListGetLength(nullptr), 0u);
  EXPECT_EQ(LListIterNew(nullptr), nullptr);
  EXPECT_EQ(LListIterate(nullptr, [](void*, void*) { return 1; }, nullptr), nullptr);
}

TEST(LList, IterateStopsWhereTheCallbackSaysSo) {
  LList* list = LListNew();
  for (int* p : {&a, &b, &c}) LListAddItemBottom(list, p);
  struct Case {
    int stop_at;  // the value whose item stops the walk; 0 visits all
    void* result;
    int visited;
  };
  // A callback returning 0 stops the walk, and LListIterate returns that item; when every call
  // returns 1 the result is null. For example, stop_at 2 visits a, then b, and returns &b.
  const Case cases[] = {{0, nullptr, 3}, {1, &a, 1}, {2, &b, 2}, {3, &c, 3}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.stop_at);
    struct Walk {
      int stop_at, visited = 0;
    } walk{k.stop_at};
    void* r = LListIterate(
        list,
        [](void* item, void* ctx) {
          auto* w = static_cast<Walk*>(ctx);
          ++w->visited;
          return *static_cast<int*>(item) == w->stop_at ? 0 : 1;
        },
        &walk);
    EXPECT_EQ(r, k.result);
    EXPECT_EQ(walk.visited, k.visited);
  }
  // The lock is re-entrant: the callback may use the list.
  EXPECT_EQ(LListIterate(list, [](void*, void* l) { return LListGetLength(static_cast<LList*>(l)) == 3 ? 1 : 0; }, list),
            nullptr);
  // IterateFast stops at the first item whose callback returns 0. a (1 < 2) returns 1 and the walk
  // goes on; b (2) returns 0, so &b is the result.
  EXPECT_EQ(LListIterateFast(list, [](void* item) { return *static_cast<int*>(item) < 2 ? 1 : 0; }), &b);
  while (LListPopTop(list)) {
  }
  LListFree(list);
}

TEST(LList, IteratorsWalkAndReset) {
  LList* list = LListNew();
  for (int* p : {&a, &b}) LListAddItemBottom(list, p);
  // The iterator is itself an LList*. It starts on the first item and stays at the end once past
  // it.
  LList* it = LListIterNew(list);
  ASSERT_NE(it, nullptr);
  EXPECT_EQ(LListIterCurrent(it), &a);
  EXPECT_FALSE(LListIterAtEnd(it));
  EXPECT_EQ(LListIterNext(it), &b);
  EXPECT_EQ(LListIterNext(it), nullptr);
  EXPECT_TRUE(LListIterAtEnd(it));
  EXPECT_EQ(LListIterNext(it), nullptr) << "stays at the end";
  LListIterReset(it);
  EXPECT_EQ(LListIterCurrent(it), &a);
  LListIterFree(it);
  LList* empty = LListNew();
  LList* at_end = LListIterNew(empty);
  EXPECT_TRUE(LListIterAtEnd(at_end));
  LListIterFree(at_end);
  LListFree(empty);
  while (LListPopTop(list)) {
  }
  LListFree(list);
}

TEST(LList, ThreadsShareOneList) {
  constexpr int kThreads = 4, kEach = 5000;
  LList* list = LListNew();
  std::vector<int> values(kThreads * kEach);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        int* v = &values[t * kEach + i];
        LListAddItemBottom(list, v);
        // Each thread removes its odd-numbered items, keeping 2500 of 5000. Four threads leave
        // 10000.
        if (i % 2) LListRemoveItem(list, v);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(LListGetLength(list), uint32_t(kThreads * kEach / 2));
  while (LListPopTop(list)) {
  }
  EXPECT_TRUE(LListFree(list));
}

// ---- the pool ----

// A block allocator that counts and can be told to fail.
struct Blocks {
  // made counts the blocks handed out. Once it reaches limit, Alloc returns null. SetUp resets
  // both, because the statics outlive each test.
  static inline int made = 0, limit = 1 << 30;
  static void* Alloc(size_t n) { return made < limit ? (++made, std::calloc(1, n)) : nullptr; }
};

class Pool : public ::testing::Test {
 protected:
  void SetUp() override {
    Blocks::made = 0;
    Blocks::limit = 1 << 30;
  }
  // The pool allocates its blocks through the counting Alloc and releases them with free.
  NodePool pool_{Blocks::Alloc, std::free};
};

TEST_F(Pool, GrowsThirtyTwoNodesAtATime) {
  LList* list = ListNew(pool_);
  // The list's head takes a node too, so the head plus 31 items fill the first block of 32.
  for (int i = 0; i < 31; ++i) ASSERT_TRUE(ListAdd(pool_, list, &a, false));
  EXPECT_EQ(pool_.blocks(), 1u);
  ASSERT_TRUE(ListAdd(pool_, list, &a, false)) << "the 33rd node";
  EXPECT_EQ(pool_.blocks(), 2u);
  while (ListPopTop(pool_, list)) {
  }
  ListFree(pool_, list);
}

TEST_F(Pool, FreedNodesComeBackCleared) {
  LList* list = ListNew(pool_);
  ListAdd(pool_, list, &a, false);
  // The head's next is the node holding &a.
  LList* node = list->next;
  ListRemove(pool_, list, &a);
  // The node just given back is the next one taken, with next and data cleared.
  LList* again = pool_.Take();
  EXPECT_EQ(again, node);
  EXPECT_EQ(again->next, nullptr);
  EXPECT_EQ(again->data, nullptr);
  pool_.Give(again);
  ListFree(pool_, list);
}

TEST_F(Pool, ExhaustionFailsEveryCallerAndReleasesTheLocks) {
  // Only one block may be made: the head and 31 items fill it, so the next add, a new list and a
  // new iterator all fail.
  Blocks::limit = 1;
  LList* list = ListNew(pool_);
  for (int i = 0; i < 31; ++i) ASSERT_TRUE(ListAdd(pool_, list, &a, false));
  plat::SetLastError(0);
  EXPECT_FALSE(ListAdd(pool_, list, &b, true));
  EXPECT_EQ(plat::GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(ListNew(pool_), nullptr);
  EXPECT_EQ(ListIterNew(pool_, list), nullptr);
  // Both locks are free again: another thread can use list and pool.
  std::thread other([&] {
    EXPECT_EQ(ListPopTop(pool_, list), &a);
    EXPECT_TRUE(ListAdd(pool_, list, &c, true));
  });
  other.join();
  EXPECT_EQ(LListGetLength(list), 31u);
  while (ListPopTop(pool_, list)) {
  }
  ListFree(pool_, list);
}

}  // namespace
}  // namespace tvx::data
