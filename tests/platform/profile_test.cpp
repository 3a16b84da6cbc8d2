/*
 * Checks the settings-file functions and the registry calls against a temporary directory. The
 * tests cover reading strings, lists and integers; rewriting a file while keeping unrelated lines;
 * refusing names that would not read back; tolerating malformed files; refusing files that are not
 * regular or are too large; leaving the old file whole when a rewrite fails; and concurrent
 * writers. ProfileTest makes a fresh directory for each test and sets it as the profile directory,
 * so a bare name such as "test.ini" resolves inside it. TearDown clears that setting before
 * removing the directory.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/thread.h"
#include "platform/wait.h"
#include "tests/support/deadline.h"

namespace tvx::plat {
namespace {

namespace fs = std::filesystem;

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "tvx_profile_XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so afterwards tmpl holds the name of the directory it
    // created.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    SetProfileDirectory(dir_);
  }
  void TearDown() override {
    // The setting is cleared first so that nothing later resolves names into the removed
    // directory.
    SetProfileDirectory({});
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string PathOf(const char* name) { return (dir_ / name).string(); }
  void WriteFile(const char* name, const std::string& text) {
    ASSERT_TRUE(ReplaceFileAtomically(dir_ / name, text));
  }
  std::string ReadFile(const char* name) { return ReadWholeFile(dir_ / name).value_or("<missing>"); }
  std::string Get(const char* section, const char* key, const char* fallback = "dflt", DWORD size = 64,
                  DWORD* result = nullptr) {
    // One guard byte beyond the size passed to the call is also filled with '#', and bytes the
    // call does not write keep that fill.
    std::vector<char> buf(size + 1, '#');
    DWORD n = GetPrivateProfileString(section, key, fallback, buf.data(), size, "test.ini");
    if (result) *result = n;
    // Lists hold '\0' inside: keep the chars up to the result, plus the
    // terminators the result leaves out.
    bool list = !section || !key;
    // For a list cut at size 9, n is 7 and "Tarvix\0\0" has 8 characters, so n + 1 keeps both
    // terminators. A single value keeps just its n characters.
    return std::string(buf.data(), list ? n + 1 : n);
  }

  fs::path dir_;
};

// Lookups ignore case; a key before any section belongs to none; a second section with the same
// name ("[tarvix]") is ignored; and "[broken", which has no closing bracket, starts no section, so
// Stray stays in DEBUG.
const char* const kSample =
    "; settings\n"
    "orphan=before any section\n"
    "[Tarvix]\n"
    "ScriptDir = c:\\scripts\\ \n"
    "  TabStops=12\n"
    "Quoted=\"  spaced  \"\n"
    "Single='x'\n"
    "Half=\"open\n"
    "Empty=\n"
    "NoEquals line\n"
    "=novalue\n"
    ";Comment=1\n"
    "\n"
    "[tarvix]\n"
    "ScriptDir=second\n"
    "Extra=only in the second\n"
    "[DEBUG]\n"
    "AutoRunSuppress=1\n"
    "Negative=-5\n"
    "Hex=0x1F\n"
    "Tail=12ab\n"
    "Word=ab\n"
    "QuotedNumber=\"42\"\n"
    "[broken\n"
    "Stray=belongs to DEBUG\n"
    "[Empty Section]\n";

TEST_F(ProfileTest, ReadsValuesAsWindowsDoes) {
  WriteFile("test.ini", kSample);
  // Values are trimmed, and one pair of matching quotes is removed, while a lone quote ("Half") is
  // kept. A fallback is trimmed too ("dflt  " gives "dflt"), and a null fallback gives "". With
  // size 4, "c:\\scripts\\" is cut to its first 3 characters plus a terminator, so n is 3; the
  // 11-character value needs size 12.
  struct Case {
    const char* section;
    const char* key;
    const char* fallback;
    DWORD size;
    std::string expected;
  } cases[] = {
      {"TARVIX", "scriptdir", "dflt", 64, "c:\\scripts\\"},
      {"Tarvix", "TabStops", "dflt", 64, "12"},
      {"Tarvix", "Quoted", "dflt", 64, "  spaced  "},
      {"Tarvix", "Single", "dflt", 64, "x"},
      {"Tarvix", "Half", "dflt", 64, "\"open"},
      {"Tarvix", "Empty", "dflt", 64, ""},  // present and empty: no default
      {"Tarvix", "Missing", "dflt  ", 64, "dflt"},
      {"Tarvix", "Missing", nullptr, 64, ""},
      {"Nowhere", "ScriptDir", "dflt", 64, "dflt"},
      {"Tarvix", "NoEquals line", "dflt", 64, "dflt"},
      {"Tarvix", "orphan", "dflt", 64, "dflt"},
      {"Tarvix", ";Comment", "dflt", 64, "dflt"},
      {"Tarvix", "Extra", "dflt", 64, "dflt"},  // the first section of a name wins
      {"debug", "AutoRunSuppress", "dflt", 64, "1"},
      {"DEBUG", "Stray", "dflt", 64, "belongs to DEBUG"},
      {"Tarvix", "ScriptDir", "dflt", 4, "c:\\"},  // cut to the buffer
      {"Tarvix", "ScriptDir", "dflt", 12, "c:\\scripts\\"},  // just fits
      {"Tarvix", "ScriptDir", "dflt", 11, "c:\\scripts"},  // one short
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key + " size " + std::to_string(c.size));
    DWORD n = 0;
    EXPECT_EQ(Get(c.section, c.key, c.fallback, c.size, &n), c.expected);
    EXPECT_EQ(n, c.expected.size());
  }
}

TEST_F(ProfileTest, ListsSectionsAndKeys) {
  WriteFile("test.ini", kSample);
  using namespace std::string_literals;
  // The section list holds each name once, in its first spelling, and leaves out "[broken". The
  // key list skips lines without '=', empty keys, comments and the ignored second section. An
  // empty or missing section gives just "\0", with a result of 0.
  struct Case {
    const char* section;
    DWORD size;
    std::string expected;  // with the final terminator
  } cases[] = {
      {nullptr, 64, "Tarvix\0DEBUG\0Empty Section\0\0"s},
      {nullptr, 9, "Tarvix\0\0"s},  // cut: ends in two terminators, result size - 2
      {"tarvix", 64, "ScriptDir\0TabStops\0Quoted\0Single\0Half\0Empty\0\0"s},
      {"Empty Section", 64, "\0"s},
      {"Nowhere", 64, "\0"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section ? c.section : "(sections)");
    DWORD n = 0;
    EXPECT_EQ(Get(c.section, nullptr, "dflt", c.size, &n), c.expected);
    // The result counts everything except the final terminator.
    EXPECT_EQ(n, c.expected.size() - 1);
  }
}

TEST_F(ProfileTest, ReadsIntegers) {
  WriteFile("test.ini", kSample);
  struct Case {
    const char* section;
    const char* key;
    int expected;
  } cases[] = {
      {"Tarvix", "TabStops", 12}, {"DEBUG", "Negative", -5},  {"DEBUG", "Hex", 31},
      {"DEBUG", "Tail", 12},      {"DEBUG", "Word", 0},       {"DEBUG", "QuotedNumber", 42},
      {"Tarvix", "Empty", 77},    {"Tarvix", "Missing", 77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(static_cast<int>(GetPrivateProfileInt(c.section, c.key, 77, "test.ini")), c.expected);
  }
}

TEST_F(ProfileTest, WritesKeepTheRestOfTheFile) {
  WriteFile("test.ini", "; keep me\n[Tarvix]\nScriptDir=old\nTabStops=4\n\n[WINDOW]\ncx=1024\n");
  // A section and key are matched regardless of case. The file's own spelling "ScriptDir" is kept,
  // and the leading spaces of "  new" are dropped.
  EXPECT_TRUE(WritePrivateProfileString("tarvix", "SCRIPTDIR", "  new", "test.ini"));
  // A new key goes after the section's last key and before its blank line, and a new section goes
  // at the end of the file.
  EXPECT_TRUE(WritePrivateProfileString("Tarvix", "SetsDir", "sets", "test.ini"));
  EXPECT_TRUE(WritePrivateProfileString("EditorState", "Window0", "a.exp", "test.ini"));
  EXPECT_EQ(ReadFile("test.ini"),
            "; keep me\n[Tarvix]\nScriptDir=new\nTabStops=4\nSetsDir=sets\n\n[WINDOW]\ncx=1024\n"
            "[EditorState]\nWindow0=a.exp\n");
  // A null value deletes one key, and a null key deletes the whole section, header and keys. The
  // blank line before that section stays.
  EXPECT_TRUE(WritePrivateProfileString("Tarvix", "TabStops", nullptr, "test.ini"));
  EXPECT_TRUE(WritePrivateProfileString("window", nullptr, nullptr, "test.ini"));
  EXPECT_EQ(ReadFile("test.ini"), "; keep me\n[Tarvix]\nScriptDir=new\nSetsDir=sets\n\n[EditorState]\nWindow0=a.exp\n");
  // Deleting what is not there changes nothing and is no error.
  EXPECT_TRUE(WritePrivateProfileString("Nowhere", nullptr, nullptr, "test.ini"));
  EXPECT_TRUE(WritePrivateProfileString("Tarvix", "Nothing", nullptr, "test.ini"));
  EXPECT_EQ(Get("Tarvix", "ScriptDir"), "new");
}

TEST_F(ProfileTest, CreatesTheFileAndKeepsCrLf) {
  EXPECT_TRUE(WritePrivateProfileString("A", "k", "v", "new.ini"));
  // A new file gets "\n" line endings, while an existing CRLF file keeps CRLF for added lines.
  // Reading strips the '\r', so k reads as the 1-character "v".
  EXPECT_EQ(ReadFile("new.ini"), "[A]\nk=v\n");
  WriteFile("crlf.ini", "[A]\r\nk=v\r\n");
  EXPECT_TRUE(WritePrivateProfileString("A", "j", "w", "crlf.ini"));
  EXPECT_EQ(ReadFile("crlf.ini"), "[A]\r\nk=v\r\nj=w\r\n");
  char buf[8];
  EXPECT_EQ(GetPrivateProfileString("A", "k", "", buf, sizeof buf, "crlf.ini"), 1u);
  EXPECT_STREQ(buf, "v");
}

TEST_F(ProfileTest, RefusesNamesThatWouldNotReadBack) {
  struct Case {
    const char* section;
    const char* key;
  } cases[] = {{nullptr, "k"}, {"A]B", "k"}, {"A\nB", "k"}, {"A", "k=v"}, {"A", "k\n"}, {"A", ";k"}, {"A", " "},
               {"A", "[k"}, {"A", "\f"}, {"A", "\vk"}, {"A", "k\f"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section ? c.section : "(null)") + "/" + c.key);
    EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, "v", "test.ini"));
  }
  // Every write was refused, so the file was never created.
  EXPECT_FALSE(fs::exists(dir_ / "test.ini"));
  // A line break in a value cannot start a new line in the file.
  EXPECT_TRUE(WritePrivateProfileString("A", "k", "x\n[B]\nj=1", "test.ini"));
  // Line breaks in the value are stored as spaces, so no [B] section comes into being.
  EXPECT_EQ(Get("A", "k"), "x [B] j=1");
  EXPECT_EQ(Get("B", "j"), "dflt");
}

TEST_F(ProfileTest, MalformedFilesReadWhatTheyCan) {
  // The explicit length of 32 keeps the whole literal, including the two NUL bytes at which a
  // plain char pointer would end.
  std::string junk("[A]\nk=1\n\0\0garbage\xff\xfe\n[\n]]]\n==\n[A\n", 32);
  junk += std::string(100000, 'x') + "\n[B]\nk=2";
  WriteFile("test.ini", junk);
  EXPECT_EQ(Get("A", "k"), "1");
  EXPECT_EQ(Get("B", "k"), "2");
  EXPECT_TRUE(WritePrivateProfileString("B", "j", "3", "test.ini"));
  EXPECT_EQ(Get("B", "j"), "3");
  // The file has no final newline, so the new key is written as "\nj=3", 4 bytes.
  EXPECT_EQ(ReadFile("test.ini").size(), junk.size() + 4);  // "\nj=3"; still no final newline
}

TEST_F(ProfileTest, PathsWithBackslashesAndRelativeNames) {
  fs::create_directory(dir_ / "sets");
  // A backslash in the name works as a path separator.
  std::string inside = (dir_ / "sets").string() + "\\x.set";
  EXPECT_TRUE(WritePrivateProfileString("S", "k", "v", inside.c_str()));
  EXPECT_TRUE(fs::exists(dir_ / "sets" / "x.set"));
  EXPECT_EQ(ProfilePath("KORVEL.INI"), dir_ / "KORVEL.INI");
}

// A write that fails half-way (here: the file size limit, as a full disk
// would) leaves the old file whole and no temporary file behind.
TEST_F(ProfileTest, FailedRewriteLeavesTheOldFile) {
  const std::string old = "[A]\nk=old\n";
  WriteFile("test.ini", old);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto previous_handler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // A 64-byte file size limit makes writing the 500-character value fail part of the way. SIGXFSZ
  // is ignored so that exceeding the limit makes the write return an error instead of ending the
  // process.
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  BOOL ok = WritePrivateProfileString("A", "k", std::string(500, 'n').c_str(), "test.ini");
  // The limit and the handler are restored before any expectation is checked.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous_handler);
  EXPECT_FALSE(ok);
  EXPECT_EQ(ReadFile("test.ini"), old);
  // No temporary file is left; the writers' lock file stays, as it must.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
  // Names are sorted because directory iteration order is unspecified.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".test.ini.lock", "test.ini"}));
}

// What a settings file may be: a FIFO would block the reader until a writer
// came, /dev/zero never ends, a device must not become a regular file, and
// a huge file is no INI file. None is read or written, each says why, and
// none may block the test.
TEST_F(ProfileTest, OnlyRegularFilesOfBoundedSizeAreReadOrWritten) {
  const std::string small = "[A]\nk=v\n";
  // padded appends ';' characters, so a file of exactly the given size still reads as [A] k=v.
  auto padded = [&](size_t size) { return small + std::string(size - small.size(), ';'); };
  ASSERT_EQ(::mkfifo(PathOf("fifo.ini").c_str(), 0600), 0);
  fs::create_directory(dir_ / "dir.ini");
  WriteFile("limit.ini", padded(kMaxSettingsFileSize));
  WriteFile("over.ini", padded(kMaxSettingsFileSize + 1));
  const struct {
    std::string path;
    const char* problem;  // empty: the file may be used
  } rows[] = {
      {PathOf("fifo.ini"), "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {"/dev/null", "not a regular file"},
      {PathOf("dir.ini"), "not a regular file"},
      {PathOf("over.ini"), "larger than 4 MiB"},
      {PathOf("limit.ini"), ""},
      {PathOf("missing.ini"), ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    test::Deadline deadline("reading and writing " + row.path);
    struct stat before {};
    // Whether the path existed is noted first: missing.ini does not exist, so reading it must give
    // the default.
    bool existed = ::stat(row.path.c_str(), &before) == 0;
    // Checked before anything is written, so that a fault here can never
    // let the write below replace /dev/null.
    ASSERT_EQ(ProfileProblem(row.path), row.problem);
    char value[8] = "#";
    GetPrivateProfileString("A", "k", "dflt", value, sizeof value, row.path.c_str());
    // Only a usable file that exists yields "v"; every other row yields the fallback.
    EXPECT_STREQ(value, *row.problem || !existed ? "dflt" : "v");
    // A usable file is not written here; its writes are checked after the loop.
    if (!*row.problem) continue;
    EXPECT_FALSE(WritePrivateProfileString("A", "j", "w", row.path.c_str()));
    struct stat after {};
    ASSERT_EQ(::stat(row.path.c_str(), &after), 0);
    // Mode, inode and size all unchanged show the file was neither written nor replaced.
    EXPECT_EQ(after.st_mode, before.st_mode) << "the file is still what it was";
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, before.st_size);
  }
  // A write that would take a file past the limit is refused as well: the
  // file could not be read back.
  EXPECT_FALSE(WritePrivateProfileString("A", "j", "w", PathOf("limit.ini").c_str()));
  EXPECT_EQ(fs::file_size(dir_ / "limit.ini"), kMaxSettingsFileSize);
  EXPECT_TRUE(WritePrivateProfileString("A", "j", "w", PathOf("missing.ini").c_str()));
  EXPECT_EQ(ReadFile("missing.ini"), "[A]\nj=w\n");
}

// With no profile directory set, a bare name is nowhere: not in the
// current directory.
TEST_F(ProfileTest, ABareNameWithoutAProfileDirectoryIsNowhere) {
  fs::path saved = fs::current_path();
  fs::current_path(dir_);
  // WriteFile uses a full path under dir_, so the file is written while the current directory
  // points there.
  WriteFile("KORVEL.INI", "[Tarvix]\nLineFreq=50\n");
  SetProfileDirectory({});
  // With no profile directory set, a bare name resolves to an empty path, so the read gives the
  // fallback and the write fails.
  EXPECT_EQ(ProfilePath("KORVEL.INI"), fs::path());
  char value[8];
  GetPrivateProfileString("Tarvix", "LineFreq", "60", value, sizeof value, "KORVEL.INI");
  EXPECT_STREQ(value, "60");
  EXPECT_FALSE(WritePrivateProfileString("Tarvix", "LineFreq", "40", "KORVEL.INI"));
  // With no registry file set, registry reads and writes fail as well.
  SetRegistryFile({});
  EXPECT_FALSE(RegQueryString("HKEY_CURRENT_USER\\Software", "DataDir"));
  EXPECT_FALSE(RegSetString("HKEY_CURRENT_USER\\Software", "DataDir", "x"));
  fs::current_path(saved);
  EXPECT_EQ(ReadFile("KORVEL.INI"), "[Tarvix]\nLineFreq=50\n");
  // A single entry shows the failed calls created no lock or temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(ProfileTest, ConcurrentWritersLoseNothing) {
  constexpr int kThreads = 4, kKeys = 20;
  std::string file = PathOf("shared.ini");
  std::vector<UniqueHandle> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back(CreateThread(
        [t, file]() -> DWORD {
          for (int k = 0; k < kKeys; ++k) {
            std::string key = "k" + std::to_string(t) + "_" + std::to_string(k);
            // Two threads write to each section, each with 20 distinct keys.
            if (!WritePrivateProfileString(t % 2 ? "Odd" : "Even", key.c_str(), "v", file.c_str())) return 1;
          }
          return 0;
        },
        0, nullptr));
  for (auto& t : threads) ASSERT_EQ(WaitForSingleObject(t.get(), INFINITE), WAIT_OBJECT_0);
  IniDocument doc = LoadProfile(file);
  // All 4 × 20 = 80 keys must be there; a key lost by a write that overwrote another thread's
  // rewrite would make the sum smaller.
  EXPECT_EQ(doc.KeyNames("Even")->size() + doc.KeyNames("Odd")->size(), size_t{kThreads * kKeys});
}

TEST_F(ProfileTest, RegistryKeysAndValues) {
  SetRegistryFile(dir_ / "registry.ini");
  const char* key = "HKEY_CURRENT_USER\\Software\\Korvel Instruments\\Korvel Tarvix\\Paths";
  bool created = false;
  EXPECT_TRUE(RegCreateKey(key, &created));
  EXPECT_TRUE(created);
  // Key paths ignore case, so the second create finds the key and reports created as false.
  EXPECT_TRUE(RegCreateKey("hkey_current_user\\software\\korvel instruments\\korvel tarvix\\paths", &created));
  EXPECT_FALSE(created);
  EXPECT_FALSE(RegQueryString(key, "DataDir"));
  EXPECT_TRUE(RegSetString(key, "DataDir", " c:\\My Korvel Data\\ "));
  // Value names ignore case, and the surrounding spaces of the value are kept.
  EXPECT_EQ(RegQueryString(key, "datadir"), " c:\\My Korvel Data\\ ");
  // The empty name stands for the key's default value.
  EXPECT_TRUE(RegSetString(key, "", "default"));
  EXPECT_EQ(RegQueryString(key, ""), "default");
  // A value name containing '=' is refused.
  EXPECT_FALSE(RegSetString(key, "a=b", "x"));
  EXPECT_TRUE(RegDeleteValue(key, "DataDir"));
  EXPECT_FALSE(RegDeleteValue(key, "DataDir"));
  EXPECT_TRUE(RegKeyExists(key));
  EXPECT_FALSE(RegKeyExists("HKEY_CURRENT_USER\\Other"));
  // The registry file is cleared so that later tests do not use a file in a removed directory.
  SetRegistryFile({});
}

}  // namespace
}  // namespace tvx::plat
