/*
 * Tests reading numbers and comma-separated strings from an INI file. The fixture writes section
 * [S], where each key probes one parsing case, into a temporary directory for this process. Each
 * test looks keys up with a default, which shows when the default wins and when a parsed value,
 * even 0, replaces it.
 */
#include "tarvix/profile_values.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class ProfileValues : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tvx_profile_values_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    file_ = (dir_ / "T.INI").string();
    // Keys Huge and Long exceed 32 bits; HexNone and HexShort lack valid hex or the 0x prefix;
    // List and Quoted mix quotes, spaces and tabs; Cut has a field longer than its buffer.
    std::ofstream(file_) << "[S]\n"
                            "Plain=123\n"
                            "Spaced=   42 volts\n"
                            "None=abc\n"
                            "Empty=\n"
                            "Huge=99999999999\n"
                            "Long=1234567890123456789\n"
                            "Hex=0x1F\n"
                            "HexBig=0x12345\n"
                            "HexNone=0xZZ\n"
                            "HexShort=F\n"
                            "List=alpha, \"b, c\" ,  delta,\t\"e\"\n"
                            "Cut=abcdefgh,12\n"
                            "Quoted=\"x\", y\n";
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
  std::string file_;
};

TEST_F(ProfileValues, Dword) {
  const struct {
    const char* key;
    uint32_t want;
  } rows[] = {{"Plain", 123},     {"Spaced", 42},          {"None", 0},
              {"Empty", 7},       {"Missing", 7},          {"Huge", 4294967295u},
              {"Long", 4294967295u}};
  // Leading spaces are skipped and reading stops at the first non-digit, so "   42 volts" gives
  // 42. "abc" gives 0, not the default, while only an empty or missing value gives 7. Values over
  // 32 bits clamp to 4294967295.
  for (const auto& row : rows) EXPECT_EQ(GetPrivateProfileDword("S", row.key, 7, file_.c_str()), row.want) << row.key;
}

TEST_F(ProfileValues, HexWord) {
  const struct {
    const char* key;
    uint16_t want;
  } rows[] = {{"Hex", 0x1F}, {"HexBig", 0x2345}, {"HexNone", 9}, {"HexShort", 9}, {"Empty", 9}, {"Missing", 9}};
  for (const auto& row : rows) EXPECT_EQ(GetPrivateProfileHexWord("S", row.key, 9, file_.c_str()), row.want) << row.key;
}

TEST_F(ProfileValues, StringsSplitAtCommas) {
  char a[16], b[16], c[16], d[16], e[16];
  // After the field count 5 come pairs of buffer size and buffer; the return is the length of the
  // raw value, not of the fields.
  uint32_t n = GetPrivateProfileStrings("S", "List", "", file_.c_str(), 5, 16u, a, 16u, b, 16u, c, 16u, d, 16u, e);
  EXPECT_EQ(n, std::strlen("alpha, \"b, c\" ,  delta,\t\"e\""));
  EXPECT_STREQ(a, "alpha");
  EXPECT_STREQ(b, "b, c");
  EXPECT_STREQ(c, "delta");  // parsing resumes after a quoted field
  EXPECT_STREQ(d, "e");
  // The value has only four fields, so the fifth buffer is set to empty.
  EXPECT_STREQ(e, "");
}

TEST_F(ProfileValues, StringsStayInTheirBuffers) {
  char a[5] = "zzzz", guard = 'G', b[3];
  // a is given size 4, so "abcdefgh" is cut to three characters and its terminator, and guard
  // beside it is untouched.
  GetPrivateProfileStrings("S", "Cut", "", file_.c_str(), 2, 4u, a, 3u, b);
  EXPECT_STREQ(a, "abc");
  EXPECT_EQ(guard, 'G');
  EXPECT_STREQ(b, "12");
  char x[8], y[8];
  // A missing key splits the default "d1,d2" the same way and returns its length, 5.
  EXPECT_EQ(GetPrivateProfileStrings("S", "Missing", "d1,d2", file_.c_str(), 2, 8u, x, 8u, y), 5u);
  EXPECT_STREQ(x, "d1");
  EXPECT_STREQ(y, "d2");
}

TEST_F(ProfileValues, AQuotedFirstFieldIsFollowedByTheNext) {
  char x[8], y[8];
  GetPrivateProfileStrings("S", "Quoted", "", file_.c_str(), 2, 8u, x, 8u, y);
  // The comma and space after a quoted first field are skipped, so the next field starts at y.
  EXPECT_STREQ(x, "x");
  EXPECT_STREQ(y, "y");
}

}  // namespace
