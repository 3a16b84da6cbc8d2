// The script functions over the potentiostats, against devices of the fake
// driver library.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/devices/device_class_lists.h"
#include "host/devices/device_list.h"
#include "host/script/values/symlist.h"
#include "platform/profile.h"
#include "tests/natives/native_cases.h"

namespace tvx::test {
namespace {

namespace fs = std::filesystem;

// Each test gets a pid-named profile directory and created device class lists. TearDown frees the
// device list that Load built.
class PstatNatives : public NativeCaseTest {
 protected:
  void SetUp() override {
    NativeCaseTest::SetUp();
    dir_ = fs::temp_directory_path() / ("tvx_pstatnat_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    plat::SetProfileDirectory(dir_);
    // The class lists must exist before DeviceListBuild or DeviceClassListAdd put entries in them.
    ASSERT_TRUE(DeviceClassListsCreate());
  }
  void TearDown() override {
    DeviceListFree();
    plat::SetProfileDirectory({});
    fs::remove_all(dir_);
    NativeCaseTest::TearDown();
  }
  // Loads the devices of the profile through the device list.
  void Load(const std::string& profile) {
    std::ofstream(dir_ / "KORVEL.INI") << profile;
    DeviceListBuild();
    // A box here means a device in the profile failed to load.
    ASSERT_TRUE(boxes_.empty()) << boxes_.front();
  }
  // Runs the native with no arguments and returns its result as a vector of strings.
  std::vector<std::string> Strings(const char* native) {
    NativeResult r = Run(native, {});
    std::vector<std::string> out;
    EXPECT_FALSE(r.error) << LastMessage();
    VectorRec* v = EvalueVector(&r.value);
    for (uint16_t k = 0; k < VectorCount(v); ++k) out.push_back(EvalueString(VectorVar(v, k)));
    return out;
  }
  // Registers a global class, so that a device's Kind value can resolve to it.
  void DefineClass(const char* name) {
    ClassRec* cls = ClassNew(StringMake(name), nullptr);
    ASSERT_NE(cls, nullptr);
    ASSERT_NE(SymListAdd(runner_.globals, name, EV_CLASS, &cls), nullptr);
  }
  // A device section body that loads the fake library, followed by the given keys.
  static std::string Device(const std::string& keys) { return std::string("VEXDriver=") + TVX_FAKE_PSTAT + "\n" + keys; }

  fs::path dir_;
};

TEST_F(PstatNatives, WithoutDevices) {
  Load("[DeviceList]\n");
  RunCases({
      {"ExpEnumPstatDevices", {}, {}, "Pstat device list is empty."},
      {"ExpEnumPstatLabels", {}, {}, "Pstat device list is empty."},
      {"ExpPstatActiveBitmap", {}, Bi(0)},
      {"ExpPstatClass", {S("Pstat1"), S("Class")}, {}, "Cannot find Pstat device."},
      {"ExpEnumPstatDevices", {I(1)}, {}, "Function takes no arguments."},
      {"ExpEnumPstatLabels", {Nil()}, {}, "Function takes no arguments."},
      {"ExpPstatActiveBitmap", {I(0)}, {}, "Function takes no arguments."},
      {"ExpPstatClass", {S("Pstat1")}, {}, "Function takes two arguments."},
      {"ExpPstatClass", {I(1), S("Class")}, {}, "String required for argument one.- invalid type"},
      {"ExpPstatClass", {S("Pstat1"), R(1)}, {}, "String required for argument two.- invalid type"},
  });
}

TEST_F(PstatNatives, NamesLabelsAndOwners) {
  const std::string long_name(40, 'Z');
  // The 40-character name is kept as its first 31 characters, which is why its section header uses
  // substr(0, 31). The 40-character label is likewise kept as 31 characters.
  Load("[DeviceList]\nLeft=\nRight=\n" + long_name + "=\n" +
       "[Left]\n" + Device("Label=Left bench\nOwner=3\nKind=FAKEPSTAT\n") +
       "[Right]\n" + Device("Kind=NOSUCHCLASS\n") +
       "[" + long_name.substr(0, 31) + "]\n" + Device("Label=" + std::string(40, 'q') + "\nOwner=9\nKind=FAKEPSTAT\n"));
  EXPECT_EQ(Strings("ExpEnumPstatDevices"), (std::vector<std::string>{"Left", "Right", long_name.substr(0, 31)}));
  EXPECT_EQ(Strings("ExpEnumPstatLabels"), (std::vector<std::string>{"Left bench", "", std::string(31, 'q')}));
  DefineClass("FAKEPSTAT");
  // Left (Owner=3) and the long-named device (Owner=9) set bits 0 and 2, while Right has no Owner,
  // giving 0b101. Lookups by the full 40-character name and by "left" in lower case both fail.
  RunCases({
      {"ExpPstatActiveBitmap", {}, Bi(0b101)},
      {"ExpPstatClass", {S("Right"), S("Kind")}, {}, "Cannot find pstat class."},
      {"ExpPstatClass", {S("Right"), S("Missing")}, {}, "Cannot find pstat class name."},
      {"ExpPstatClass", {S(long_name.c_str()), S("Kind")}, {}, "Cannot find Pstat device."},
      {"ExpPstatClass", {S("left"), S("Kind")}, {}, "Cannot find Pstat device."},
  });
  // Both devices' Kind names FAKEPSTAT, so each resolves to that class.
  for (const std::string& device : {std::string("Left"), long_name.substr(0, 31)}) {
    SCOPED_TRACE(device);
    NativeResult r = Run("ExpPstatClass", {S(device.c_str()), S("Kind")});
    ASSERT_FALSE(r.error) << LastMessage();
    ASSERT_EQ(r.value.type, EV_CLASS);
    EXPECT_STREQ(ClassName(&r.value), "FAKEPSTAT");
  }
}

// A BITS value holds 32 devices; the list takes more.
TEST_F(PstatNatives, BitmapCoversTheFirst32Devices) {
  std::string list = "[DeviceList]\n", sections;
  for (int k = 0; k < 34; ++k) {
    std::string name = "P" + std::to_string(k);
    list += name + "=\n";
    // Devices 0, 31 and 33 have an Owner. The bitmap has only 32 bits, so device 33 does not
    // appear and the result is 0x80000001.
    bool owned = k == 0 || k == 31 || k == 33;
    sections += "[" + name + "]\n" + Device(owned ? "Owner=1\n" : "");
  }
  Load(list + sections);
  EXPECT_EQ(Strings("ExpEnumPstatDevices").size(), 34u);
  RunCases({{"ExpPstatActiveBitmap", {}, Bi(0x80000001u)}});
}

// An entry a library left without handle or table is refused, never called.
TEST_F(PstatNatives, EntriesWithoutHandleOrTable) {
  // The two entries are added straight to the class list: one has a handle but no table, the other
  // a table but no handle.
  int table = 0, handle = 0;
  DeviceClassListAdd(TVX_CLASS_PSTAT, "NoTable", &handle, nullptr);
  DeviceClassListAdd(TVX_CLASS_PSTAT, "NoHandle", nullptr, &table);
  RunCases({
      {"ExpEnumPstatDevices", {}, {}, "Cannot create device list."},
      {"ExpEnumPstatLabels", {}, {}, "Cannot create device list."},
      {"ExpPstatActiveBitmap", {}, {}, "Cannot find pstat device."},
      {"ExpPstatClass", {S("NoTable"), S("Kind")}, {}, "Cannot find Pstat device."},
      {"ExpPstatClass", {S("NoHandle"), S("Kind")}, {}, "Cannot find Pstat device."},
  });
}

}  // namespace
}  // namespace tvx::test
