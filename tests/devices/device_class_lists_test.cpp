/*
 * Exercises the per-class device lists: adding entries that carry a name, a handle and a table,
 * counting them, reading them by index, finding them by name, and removing every entry of one
 * handle, plus the lookup of device error texts. Each test gets fresh lists from
 * DeviceClassListsCreate in SetUp and frees them in TearDown, so entries never carry over between
 * tests. The cases show that class indexes 0 and 2 are accepted while -1 and 3 are refused.
 */
#include "host/devices/device_class_lists.h"

#include <gtest/gtest.h>

#include <string>

namespace tvx::test {
namespace {

class ClassLists : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(DeviceClassListsCreate()); }
  void TearDown() override { DeviceClassListsFree(); }
  // Their addresses only serve as distinct handle and table pointers that entries keep and hand
  // back.
  int handle_ = 0, table_ = 0;
};

TEST_F(ClassLists, AddChecksTheClassAndCutsTheName) {
  // Names keep at most 31 characters: 32 'b's come back as 31, while an empty name is stored as
  // empty.
  struct Case {
    int class_index;
    std::string name;
    int result;
    std::string stored;
  } cases[] = {
      {-1, "Pstat1", 0, ""},
      {3, "Pstat1", 0, ""},
      {0, "Pstat1", 1, "Pstat1"},
      {2, "Other", 1, "Other"},
      {0, std::string(31, 'a'), 1, std::string(31, 'a')},
      {0, std::string(32, 'b'), 1, std::string(31, 'b')},
      {0, "", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.class_index) + " " + c.name);
    uint32_t before = DeviceClassListCount(c.class_index);
    EXPECT_EQ(DeviceClassListAdd(c.class_index, c.name.c_str(), &handle_, &table_), c.result);
    // A refused add leaves the count unchanged and has nothing more to check.
    if (!c.result) continue;
    ASSERT_EQ(DeviceClassListCount(c.class_index), before + 1);
    char name[TVX_DEVICE_NAME_SIZE];
    ASSERT_TRUE(DeviceClassListGetName(c.class_index, before, name));
    EXPECT_EQ(std::string(name), c.stored);
    DeviceClassEntry* e = DeviceClassListGet(c.class_index, before);
    EXPECT_EQ(e->handle, &handle_);
    EXPECT_EQ(e->table, &table_);
  }
  EXPECT_EQ(DeviceClassListCount(1), 0u);
  EXPECT_EQ(DeviceClassListCount(3), 0u);
}

TEST_F(ClassLists, FindComparesOver32CharactersFromTheHead) {
  int first = 0, second = 0;
  DeviceClassListAdd(0, "Pstat", &first, &table_);
  DeviceClassListAdd(0, "Pstat", &second, &table_);
  DeviceClassListAdd(0, std::string(40, 'x').c_str(), &second, &table_);
  // With duplicate names, Find returns the entry added first.
  EXPECT_EQ(DeviceClassListFind(0, "Pstat")->handle, &first);
  // Names compare with case, and a shorter prefix does not match.
  EXPECT_EQ(DeviceClassListFind(0, "pstat"), nullptr);
  EXPECT_EQ(DeviceClassListFind(0, "Psta"), nullptr);
  // The 40-character name was stored cut to 31 'x's, so the 31-character query finds it and the
  // full 40-character query does not.
  EXPECT_NE(DeviceClassListFind(0, std::string(31, 'x').c_str()), nullptr);
  EXPECT_EQ(DeviceClassListFind(0, std::string(40, 'x').c_str()), nullptr);
  EXPECT_EQ(DeviceClassListFind(1, "Pstat"), nullptr);
  EXPECT_EQ(DeviceClassListFind(5, "Pstat"), nullptr);
}

TEST_F(ClassLists, GetPastTheEndGivesNothing) {
  DeviceClassListAdd(0, "Only", &handle_, &table_);
  char name[TVX_DEVICE_NAME_SIZE] = "stale";
  // Index 1 is past the only entry, so GetName fails and empties the buffer.
  EXPECT_FALSE(DeviceClassListGetName(0, 1, name));
  EXPECT_STREQ(name, "");
  EXPECT_EQ(DeviceClassListGet(0, 1), nullptr);
  EXPECT_EQ(DeviceClassListGet(-1, 0), nullptr);
}

TEST_F(ClassLists, RemoveHandleDropsEveryEntryOfTheDevice) {
  int other = 0;
  DeviceClassListAdd(0, "A", &handle_, &table_);
  DeviceClassListAdd(0, "B", &other, &table_);
  DeviceClassListAdd(2, "A2", &handle_, &table_);
  // Removing a handle drops its entries from every class, here from classes 0 and 2.
  DeviceClassListRemoveHandle(&handle_);
  ASSERT_EQ(DeviceClassListCount(0), 1u);
  EXPECT_STREQ(DeviceClassListGet(0, 0)->name, "B");
  EXPECT_EQ(DeviceClassListCount(2), 0u);
}

// Texts are chosen by the low 16 bits, so 0x00000005 gives the same text as a code ending in 5. An
// unknown code is printed in full as 32-bit hex.
TEST(DeviceErrors, MessagesByTheLowSixteenBits) {
  struct Case {
    uint32_t code;
    const char* message;
  } cases[] = {
      {0xE0000000u, "I dunno"},
      {0xE0000001u, "Unable to load device %s -- Error # %d"},
      {0xE000000Au, "Device %s Board No. is invalid, Section"},
      {0xE000000Eu, ""},
      {0xE0000019u,
       "PCI Device '%s' was not found.  Check that the card is installed and that\n"
       "the serial number entered during software installation is correct."},
      {0xE000001Au, "Unable to create %s memory object"},
      {0x00000005u, "Device %s not responding"},
      {0xE000001Bu, "Unknown device error 0xE000001B"},
      {0xE001FFFFu, "Unknown device error 0xE001FFFF"},
      {0xFFFFFFFFu, "Unknown device error 0xFFFFFFFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_STREQ(ErrorFormat(int(c.code)), c.message);
  }
}

}  // namespace
}  // namespace tvx::test
