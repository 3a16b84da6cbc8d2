/*
 * Tests building the device list from the [DeviceList] section of KORVEL.INI. Each key there names
 * a section whose VEXDriver library is loaded and whose device is created, initialised and entered
 * in the Pstat class list. A failure shows a message box, and loading goes on with the next key.
 * The fixture gives the profile a directory of its own, captures message-box texts in boxes_, and
 * holds the fake library open so its event log, read through FakeEvents, survives the list's own
 * loads and unloads. The last test covers the built-in default profile keys.
 */
#include "host/devices/device_list.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/devices/device_class_lists.h"
#include "host/devices/device_defaults.h"
#include "host/script/interpreter/host_library.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "tarvix/native.h"
#include "tarvix/winapi.h"

namespace tvx::test {
namespace {

namespace fs = std::filesystem;

// A profile directory of the test's own with the given KORVEL.INI, the
// message boxes captured, and the fake library held open so its log
// outlives the device list's loads.
class DeviceListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory is named by process id so separate test processes do not share a profile.
    dir_ = fs::temp_directory_path() / ("tvx_devlist_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    plat::SetProfileDirectory(dir_);
    plat::SetMessageBoxHandler([this](const plat::MessageBoxRequest& r) {
      boxes_.push_back(r.text);
      // Each box is answered with its style's default, so building never waits on a user.
      return plat::DefaultAnswer(r.style);
    });
    fake_ = HostLibraryLoad(TVX_FAKE_PSTAT);
    ASSERT_NE(fake_, nullptr);
    // FakeEvents returns the fake library's log, and FakeEventsClear empties it before the test
    // starts.
    events_ = reinterpret_cast<const char* (*)()>(TvxLibraryExport(fake_, "FakeEvents"));
    reinterpret_cast<void (*)()>(TvxLibraryExport(fake_, "FakeEventsClear"))();
    ASSERT_TRUE(DeviceClassListsCreate());
  }
  void TearDown() override {
    DeviceListFree();
    HostLibraryUnload(fake_);
    plat::SetMessageBoxHandler(nullptr);
    plat::SetProfileDirectory({});
    fs::remove_all(dir_);
  }
  // Each call replaces the whole profile file.
  void Profile(const std::string& text) { std::ofstream(dir_ / "KORVEL.INI") << text; }
  std::vector<std::string> PstatNames() {
    std::vector<std::string> names;
    for (uint32_t k = 0; k < DeviceClassListCount(TVX_CLASS_PSTAT); ++k)
      names.push_back(DeviceClassListGet(TVX_CLASS_PSTAT, k)->name);
    return names;
  }
  std::string Events() { return events_(); }

  fs::path dir_;
  std::vector<std::string> boxes_;
  LibraryRec* fake_ = nullptr;
  const char* (*events_)() = nullptr;
};

// A section line naming the fake Pstat library as the driver.
std::string Fake() { return std::string("VEXDriver=") + TVX_FAKE_PSTAT + "\n"; }

TEST_F(DeviceListTest, EachFailureIsReportedAndLoadingGoesOn) {
  // The error number is the code printed as a signed int: 0xE000000A is 3758096394, minus 2^32
  // gives -536870902. When initialisation fails, the device is freed without a shutdown.
  struct Case {
    const char* what;
    std::string section;  // the failing device's section, after [Bad]
    std::string box;
    std::string events;   // what the fake library saw of the failing device
  } cases[] = {
      {"no driver named", "Label=x\n", "Unable to find device driver ", ""},
      {"no such library", "VEXDriver=nosuch\n", "Unable to load device driver nosuch", ""},
      {"library without device table", std::string("VEXDriver=") + TVX_FAKE_NO_TABLE + "\n",
       std::string("Invalid VEX device driver ") + TVX_FAKE_NO_TABLE, ""},
      {"own message", Fake() + "FailWith=0xE0000005\n", "Device Bad not responding", "new Bad\n"},
      {"own message, PCI", Fake() + "FailWith=0xE0000018\n",
       "PCI Device 'Bad' does not have a unique serial number", "new Bad\n"},
      {"code without a message of its own", Fake() + "FailWith=0xE000000A\n",
       "Unable to load device Bad -- Error # -536870902", "new Bad\n"},
      {"small code", Fake() + "FailWith=7\n", "Unable to load device Bad -- Error # 7", "new Bad\n"},
      {"initialize fails", Fake() + "InitFails=1\n", "Unable to initialize device Bad",
       "new Bad\ninitialize Bad\nfree Bad\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Bad is listed before Good, so each case shows Good still loading after Bad has failed.
    Profile("[DeviceList]\nBad=\nGood=\n[Bad]\n" + c.section + "[Good]\n" + Fake());
    boxes_.clear();
    reinterpret_cast<void (*)()>(TvxLibraryExport(fake_, "FakeEventsClear"))();
    DeviceListBuild();
    EXPECT_EQ(boxes_, std::vector<std::string>{c.box});
    EXPECT_EQ(Events(), c.events + "new Good\ninitialize Good\n");
    // Nothing of the failed device stays behind to be listed or called.
    EXPECT_EQ(PstatNames(), std::vector<std::string>{"Good"});
    EXPECT_EQ(DeviceListCount(), 1u);
    // The lists are freed and created again so the next case starts empty.
    DeviceListFree();
    ASSERT_TRUE(DeviceClassListsCreate());
  }
}

TEST_F(DeviceListTest, LibraryWithoutTableIsUnloaded) {
  Profile(std::string("[DeviceList]\nBad=\n[Bad]\nVEXDriver=") + TVX_FAKE_NO_TABLE + "\n");
  DeviceListBuild();
  ASSERT_EQ(boxes_.size(), 1u);
  // With RTLD_NOLOAD, dlopen returns null only when the library is not loaded, which shows the
  // build unloaded it.
  EXPECT_EQ(dlopen(TVX_FAKE_NO_TABLE, RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST_F(DeviceListTest, FreeShutsDownAndFreesInLoadOrder) {
  Profile("[DeviceList]\nB=\nA=\n[A]\n" + Fake() + "[B]\n" + Fake());
  DeviceListBuild();
  EXPECT_TRUE(boxes_.empty());
  // Devices follow the order of the [DeviceList] keys, B then A, not the order of the sections.
  EXPECT_EQ(PstatNames(), (std::vector<std::string>{"B", "A"}));
  DeviceListFree();
  EXPECT_EQ(Events(),
            "new B\ninitialize B\nnew A\ninitialize A\nshutdown B\nfree B\nshutdown A\nfree A\n");
  EXPECT_EQ(DeviceListCount(), 0u);
  EXPECT_EQ(DeviceClassListCount(TVX_CLASS_PSTAT), 0u);
}

TEST_F(DeviceListTest, LongSectionNameIsCutTo31) {
  const std::string name(40, 'L');
  // Sections exist under both the 40-character name and its first 31 characters. The device is
  // stored and found only under the cut name.
  Profile("[DeviceList]\n" + name + "=\n[" + name + "]\n" + Fake() + "[" + name.substr(0, 31) + "]\n" + Fake());
  DeviceListBuild();
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
  EXPECT_EQ(PstatNames(), std::vector<std::string>{name.substr(0, 31)});
  EXPECT_NE(DeviceClassListFind(TVX_CLASS_PSTAT, name.substr(0, 31).c_str()), nullptr);
  EXPECT_EQ(DeviceClassListFind(TVX_CLASS_PSTAT, name.c_str()), nullptr);
}

// The key names are read into 254 characters: a name cut there is not loaded,
// the ones before it are.
TEST_F(DeviceListTest, NamesPastTheBufferAreNotLoaded) {
  std::string list = "[DeviceList]\n", sections;
  std::vector<std::string> whole;
  size_t used = 0;
  for (int k = 0; k < 12; ++k) {
    std::string name = "Device" + std::to_string(k) + std::string(14, 'x');  // 21 characters and NUL
    list += name + "=\n";
    sections += "[" + name + "]\n" + Fake();
    used += name.size() + 1;
    // Names 0 to 9 take 22 bytes each with their NUL, 220 in all. Device10… and Device11… take 23
    // each, reaching 243 and then 266, so only the twelfth name passes 252 and is left out.
    if (used <= 252) whole.push_back(name);
  }
  Profile(list + sections);
  DeviceListBuild();
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(PstatNames(), whole);
  EXPECT_EQ(whole.size(), 11u);
}

TEST_F(DeviceListTest, WithoutDeviceListNothingIsLoaded) {
  // Without a [DeviceList] section nothing loads, even though a [Pstat1] section is present.
  Profile("[Tarvix]\nTabStops=4\n[Pstat1]\n" + Fake());
  DeviceListBuild();
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(DeviceListCount(), 0u);
}

// The built-in devices stand in for a missing [DeviceList] only; an empty
// one means no devices, and the user's own keys win over the defaults.
TEST_F(DeviceListTest, DefaultDevicesUntilTheUserListsTheirOwn) {
  // The defaults are installed for this test and removed at its end; the profile reads below see
  // them.
  InstallDeviceDefaults();
  struct Case {
    const char* profile;
    std::string device_list;  // key names read under [DeviceList]
    std::string pstat1_driver;
    std::string pstat2_serial;
  } cases[] = {
      {"", "Pstat1,Pstat2,", "orca", "12345"},
      {"[Pstat2]\nSerialNo=777\n", "Pstat1,Pstat2,", "orca", "777"},
      {"[DeviceList]\n", "", "", ""},
      {"[DeviceList]\nPstat1=\n[Pstat1]\nVEXDriver=mine\n", "Pstat1,", "mine", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    Profile(c.profile);
    char names[256] = {};
    // With a null key name, the call returns the section's key names as NUL-separated strings
    // ending in an empty one, which the loop below walks.
    GetPrivateProfileString("DeviceList", nullptr, "", names, sizeof names, "KORVEL.INI");
    std::string listed;
    for (const char* n = names; *n; n += std::strlen(n) + 1) listed += std::string(n) + ",";
    EXPECT_EQ(listed, c.device_list);
    char value[64];
    GetPrivateProfileString("Pstat1", "VEXDriver", "", value, sizeof value, "KORVEL.INI");
    EXPECT_EQ(std::string(value), c.pstat1_driver);
    GetPrivateProfileString("Pstat2", "SerialNo", "", value, sizeof value, "KORVEL.INI");
    EXPECT_EQ(std::string(value), c.pstat2_serial);
  }
  // Read, never written.
  Profile("");
  // A write to the profile must not copy the defaults into the file.
  WritePrivateProfileString("Tarvix", "TabStops", "4", "KORVEL.INI");
  std::ifstream in(dir_ / "KORVEL.INI");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("DeviceList"), std::string::npos) << text;
  RemoveDeviceDefaults();
}

}  // namespace
}  // namespace tvx::test
