// Set files: what a save writes, byte for byte; what a restore takes back;
// the names that are refused; damaged files; writers at the same time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/setup/set_file.h"
#include "platform/atomic_file.h"
#include "platform/ini_file.h"
#include "platform/profile.h"

namespace tvx::setup {
namespace {

namespace fs = std::filesystem;

// A parameter that keeps one text under its tag, as the parameter widgets
// keep theirs.
struct FakeParam {
  // Key under which the value is written; an empty tag makes SaveSet and RestoreSet pass the
  // parameter by, as the golden test checks.
  std::string tag;
  std::string value;
};

// The callbacks get the FakeParam back through item.object, and e.tag points into p->tag's own
// characters, so the FakeParam must not move or die while the entry is in use.
SetupEntry Entry(FakeParam* p) {
  SetupEntry e{};
  e.item.object = p;
  e.item.Save = [](void* o, const char* file, const char* set) {
    auto* p = static_cast<FakeParam*>(o);
    plat::WritePrivateProfileString(set, p->tag.c_str(), p->value.c_str(), file);
  };
  e.item.Restore = [](void* o, const char* file, const char* set) {
    auto* p = static_cast<FakeParam*>(o);
    char text[128];
    // A missing key yields the sentinel default, so the value is left as it was rather than set to
    // nothing; the value is read into a 128-byte buffer.
    plat::GetPrivateProfileString(set, p->tag.c_str(), "@@@@@", text, sizeof text, file);
    if (std::string(text) != "@@@@@") p->value = text;
  };
  e.tag = p->tag.c_str();
  return e;
}

// The entries hold pointers into params' elements, so params must not grow or shrink while the
// returned entries are used.
std::vector<SetupEntry> Entries(std::vector<FakeParam>& params) {
  std::vector<SetupEntry> entries;
  for (FakeParam& p : params) entries.push_back(Entry(&p));
  return entries;
}

std::string FileText(const fs::path& p) {
  // Read in binary so the golden comparison sees every byte, line endings included.
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class SetFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // One directory per process and test name keeps parallel runs apart; removing it first clears
    // what a crashed earlier run may have left.
    dir_ = fs::temp_directory_path() / ("tarvix-setfile-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = dir_ / "IVT.SET";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Each call builds fresh entries from the current params; the status text of the last call is
  // left in message_.
  SetStatus Save(std::vector<FakeParam>& params, const std::string& set) {
    return SaveSet(Entries(params), file_, set, message_);
  }
  SetStatus Restore(std::vector<FakeParam>& params, const std::string& set) {
    return RestoreSet(Entries(params), file_, set, message_);
  }

  fs::path dir_;
  fs::path file_;
  char message_[kSetMessageSize] = {};
};

TEST_F(SetFiles, WrittenAndReadBackAsTheGoldenFile) {
  std::vector<FakeParam> fast = {{"VINIT", "0.5"}, {"TIME", "10"}, {"", "untagged"}, {"NOTE", "quick run"}};
  std::vector<FakeParam> slow = {{"VINIT", "-1.25E-3"}, {"TIME", "3600"}, {"", "untagged"}, {"NOTE", ""}};
  ASSERT_EQ(Save(fast, "Fast"), SetStatus::kDone);
  // The blanks around this name are dropped when it is stored, as SetNames shows at the end.
  ASSERT_EQ(Save(slow, "  Slow and steady  "), SetStatus::kDone);
  EXPECT_EQ(FileText(file_), FileText(fs::path(TVX_TEST_DATA_DIR) / "setup" / "golden.set"));

  // "?" marks each value a restore is expected to overwrite.
  std::vector<FakeParam> got = {{"VINIT", "?"}, {"TIME", "?"}, {"", "?"}, {"NOTE", "?"}};
  ASSERT_EQ(Restore(got, "Fast"), SetStatus::kDone);
  EXPECT_EQ(got[0].value, "0.5");
  EXPECT_EQ(got[1].value, "10");
  EXPECT_EQ(got[2].value, "?");  // an empty tag is neither saved nor restored
  EXPECT_EQ(got[3].value, "quick run");
  // Set names are found without regard to case or the blanks around them.
  ASSERT_EQ(Restore(got, "slow and STEADY "), SetStatus::kDone);
  EXPECT_EQ(got[0].value, "-1.25E-3");
  EXPECT_EQ(got[1].value, "3600");
  EXPECT_EQ(got[2].value, "?");
  EXPECT_EQ(got[3].value, "");
  EXPECT_EQ(SetNames(file_), (std::vector<std::string>{"Fast", "Slow and steady"}));
}

TEST_F(SetFiles, UnknownSetChangesNothing) {
  std::vector<FakeParam> params = {{"V", "1"}};
  ASSERT_EQ(Save(params, "A"), SetStatus::kDone);
  std::string before = FileText(file_);
  // The set's section exists, but only the index says what a set is.
  ASSERT_TRUE(plat::WritePrivateProfileString("Orphan", "V", "9", file_.c_str()));
  params[0].value = "2";
  EXPECT_EQ(Restore(params, "B"), SetStatus::kNotFound);
  EXPECT_EQ(Restore(params, "Orphan"), SetStatus::kNotFound);
  EXPECT_EQ(params[0].value, "2");
  fs::path missing = dir_ / "none.set";
  // A file that does not exist reads as holding no sets, and restoring from it must not create it.
  EXPECT_EQ(RestoreSet(Entries(params), missing, "A", message_), SetStatus::kNotFound);
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_EQ(params[0].value, "2");
}

TEST_F(SetFiles, SavingASetAgainReplacesOnlyItsObjectsKeys) {
  // A hand-made file: a comment line, a key no entry owns, and a second set. Saving "a" matches A
  // regardless of case, rewrites V and T where they stand, adds New after T, and keeps everything
  // else.
  std::ofstream(file_) << "; kept by hand\n[INDEX]\nA=\n[A]\nV=1\nForeign=kept\nT=5\n[B]\nV=7\n";
  std::vector<FakeParam> params = {{"V", "2"}, {"T", "6"}, {"New", "x"}};
  ASSERT_EQ(Save(params, "a"), SetStatus::kDone);
  EXPECT_EQ(FileText(file_), "; kept by hand\n[INDEX]\nA=\n[A]\nV=2\nForeign=kept\nT=6\nNew=x\n[B]\nV=7\n");
}

TEST_F(SetFiles, NamesThatWouldBreakTheFileAreRefused) {
  struct Row {
    const char* set;
    const char* tag;
    const char* message;  // the start of it; none: accepted
  } rows[] = {
      {"Fast", "V", nullptr},
      {"with blanks = no", "V", "Set name \"with blanks = no\" cannot be used"},
      {"two\nlines", "V", "Set name \"two?lines\" cannot be used"},
      {"carriage\rreturn", "V", "Set name \"carriage?return\" cannot be used"},
      {"[INDEX]", "V", "Set name \"[INDEX]\" cannot be used"},
      {"a]b", "V", "Set name \"a]b\" cannot be used"},
      {"; comment", "V", "Set name \"; comment\" cannot be used"},
      {"index", "V", "Set name \"index\" cannot be used: it names the list of sets."},
      {"", "V", "Set name not specified"},
      {"   ", "V", "Set name not specified"},
      {"Fast", "V=1", "Tag \"V=1\" cannot be kept in a set file"},
      {"Fast", "V\nW", "Tag \"V?W\" cannot be kept in a set file"},
      {"Fast", ";V", "Tag \";V\" cannot be kept in a set file"},
      {"Fast", "[V]", "Tag \"[V]\" cannot be kept in a set file"},
      {"Fast", " V", "Tag \" V\" cannot be kept in a set file"},
      {"Fast", "V\t", "Tag \"V?\" cannot be kept in a set file"},
      {"Fast", "V]", nullptr},
      {"Fast", "V W", nullptr},
      {"Fast", "", nullptr},
  };
  // The file is removed per row so that a refused save can be shown to create nothing.
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "set \"" << r.set << "\" tag \"" << r.tag << "\"");
    fs::remove(file_);
    std::vector<FakeParam> params = {{r.tag, "1"}};
    // Saving and restoring must accept or refuse the same names; when accepted, the restore finds
    // the set the save just wrote.
    for (bool save : {true, false}) {
      message_[0] = '\0';
      SetStatus s = save ? Save(params, r.set) : Restore(params, r.set);
      if (!r.message) {
        EXPECT_EQ(s, SetStatus::kDone);
        continue;
      }
      EXPECT_EQ(s, SetStatus::kRefused);
      // rfind at position 0 succeeds only when the message begins with the expected text, which is
      // all a row gives.
      EXPECT_EQ(std::string(message_).rfind(r.message, 0), 0u) << message_;
      if (save) {
        EXPECT_FALSE(fs::exists(file_));
      }
    }
  }
}

// Both names cut to the same forty 'n's, so the restore with a different tail finds the saved set
// and brings back "1".
TEST_F(SetFiles, LongSetNamesKeepTheirFirstFortyCharacters) {
  std::vector<FakeParam> params = {{"V", "1"}};
  std::string forty(40, 'n');
  ASSERT_EQ(Save(params, forty + "cut"), SetStatus::kDone);
  EXPECT_EQ(SetNames(file_), std::vector<std::string>{forty});
  params[0].value = "0";
  EXPECT_EQ(Restore(params, forty + "other"), SetStatus::kDone);
  EXPECT_EQ(params[0].value, "1");
}

TEST_F(SetFiles, DamagedFilesAreNamedAndChangeNothing) {
  struct Row {
    const char* name;
    void (*make)(const fs::path&);
    const char* why;
  } rows[] = {
      {"a directory", [](const fs::path& p) { fs::create_directories(p); }, "not a regular file"},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
      {"too large",
       [](const fs::path& p) {
         std::ofstream f(p);
         // The ';' run alone is kMaxSettingsFileSize bytes, so the header pushes the file past the
         // limit, while the header itself names set A with V=2; a refusal therefore comes from the
         // size, not from a missing set.
         f << "[INDEX]\nA=\n[A]\nV=2\n" << std::string(plat::kMaxSettingsFileSize, ';');
       },
       "larger than"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    fs::path file = dir_ / r.name;
    // An ASSERT inside a maker returns only from that lambda, so a failed mkfifo still lets the
    // row's checks run.
    r.make(file);
    std::vector<FakeParam> params = {{"V", "1"}};
    message_[0] = '\0';
    EXPECT_EQ(RestoreSet(Entries(params), file, "A", message_), SetStatus::kRefused);
    // The whole message is pinned: the path, then whatever ProfileProblem says of that path, then
    // a full stop.
    EXPECT_EQ(std::string(message_), "Cannot read " + file.string() + ": " + plat::ProfileProblem(file) + ".");
    EXPECT_NE(std::string(message_).find(r.why), std::string::npos) << message_;
    // Still "1", not the "2" written in the oversized file: nothing was taken from it.
    EXPECT_EQ(params[0].value, "1");
    // The same damage blocks a save, reported as "Cannot write" with the path.
    EXPECT_EQ(SaveSet(Entries(params), file, "A", message_), SetStatus::kRefused);
    EXPECT_EQ(std::string(message_).rfind("Cannot write " + file.string(), 0), 0u) << message_;
    EXPECT_TRUE(SetNames(file).empty());
  }
}

TEST_F(SetFiles, GarbageReadsAsNoSets) {
  std::string junk;
  // A fixed byte sequence, so every run parses the same garbage.
  for (int i = 0; i < 4096; ++i) junk.push_back(char((i * 7919) & 0xFF));
  std::ofstream(file_, std::ios::binary) << junk;
  std::vector<FakeParam> params = {{"V", "1"}};
  EXPECT_EQ(Restore(params, "A"), SetStatus::kNotFound);
  EXPECT_EQ(params[0].value, "1");
}

TEST_F(SetFiles, TheSetListIsCutAtWholeNames) {
  std::ofstream f(file_);
  f << "[INDEX]\n";
  // 100 names of 10 characters: each takes 11 of the list's 1024.
  for (int i = 0; i < 100; ++i) f << "Set_" << std::setw(6) << std::setfill('0') << i << "=\n";
  f.close();
  std::vector<std::string> names = SetNames(file_);
  ASSERT_EQ(names.size(), 93u);
  EXPECT_EQ(names.back(), "Set_000092");
}

// Runners save into one file at the same time: no set is lost.
TEST_F(SetFiles, WritersAtOnceLoseNothing) {
  constexpr int kThreads = 4, kSets = 15;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([this, t] {
      // Each thread has its own message buffer, since all of them write one at once.
      char message[kSetMessageSize];
      for (int s = 0; s < kSets; ++s) {
        std::vector<FakeParam> params = {{"V", std::to_string(t * 100 + s)}, {"T", "x"}};
        std::string name = "T" + std::to_string(t) + "S" + std::to_string(s);
        EXPECT_EQ(SaveSet(Entries(params), file_, name, message), SetStatus::kDone);
      }
    });
  for (std::thread& t : threads) t.join();
  // The result is checked by parsing the file with IniDocument directly: sixty index keys, and
  // every set's V as its writer left it.
  plat::IniDocument doc = plat::IniDocument::Parse(FileText(file_));
  EXPECT_EQ(doc.KeyNames("INDEX")->size(), size_t(kThreads * kSets));
  for (int t = 0; t < kThreads; ++t)
    for (int s = 0; s < kSets; ++s)
      EXPECT_EQ(doc.Value("T" + std::to_string(t) + "S" + std::to_string(s), "V"), std::to_string(t * 100 + s));
}

// Two programs save into one file at the same time.
TEST_F(SetFiles, ProcessesAtOnceLoseNothing) {
  constexpr int kChildren = 2, kSets = 20;
  std::vector<pid_t> children;
  for (int c = 0; c < kChildren; ++c) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child saves its own sets, counting those not kDone.
    if (pid == 0) {
      char message[kSetMessageSize];
      int failures = 0;
      for (int s = 0; s < kSets; ++s) {
        std::vector<FakeParam> params = {{"V", std::to_string(c * 100 + s)}};
        std::string name = "P" + std::to_string(c) + "S" + std::to_string(s);
        if (SaveSet(Entries(params), file_, name, message) != SetStatus::kDone) ++failures;
      }
      // _exit ends the child at once, so it never goes back into the test run, where TearDown
      // would remove the directory the other child is still writing; the exit status carries the
      // failure count.
      _exit(failures);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A zero exit means every save in that child returned kDone.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  plat::IniDocument doc = plat::IniDocument::Parse(FileText(file_));
  EXPECT_EQ(doc.KeyNames("INDEX")->size(), size_t(kChildren * kSets));
  for (int c = 0; c < kChildren; ++c)
    for (int s = 0; s < kSets; ++s)
      EXPECT_EQ(doc.Value("P" + std::to_string(c) + "S" + std::to_string(s), "V"), std::to_string(c * 100 + s));
}

}  // namespace
}  // namespace tvx::setup
