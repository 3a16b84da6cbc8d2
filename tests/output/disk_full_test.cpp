// The disk-full continuation, with a disk that fills up injected under the
// output's file layer, and the "Disk Full Error" dialog model.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "host/data/disk_full.h"
#include "platform/clock.h"
#include "tests/output/output_fixture.h"

namespace tvx::test {
namespace {

using data::DiskFullDialog;

// A disk that takes `room` more bytes into files below `full_dir`, then no
// more: the write that crosses the limit is short, the next one fails with
// ENOSPC, as write(2) does on a full file system.
class FullDisk {
 public:
  // Every write to a path that starts with dir_ is cut to the room left: with room 100, a write of
  // 800 bytes writes 100 and returns 100, and the next write fails with ENOSPC. Other paths go
  // straight to write(2).
  FullDisk(fs::path full_dir, size_t room) : dir_(full_dir.string()), room_(room) {
    data::SetOutputWriteHook([this](const std::string& path, int fd, const void* data, size_t size) -> ssize_t {
      // This is a prefix test on the path text, so "/" fills every absolute path and a file path
      // limits just that file.
      if (path.rfind(dir_, 0) != 0) return ::write(fd, data, size);
      // room_ is shared by all files under dir_, so the check and the subtraction are made under
      // one lock.
      std::lock_guard lock(mutex_);
      size_t n = std::min(size, room_);
      if (n == 0) {
        errno = ENOSPC;
        return -1;
      }
      room_ -= n;
      return ::write(fd, data, n);
    });
  }
  // Removing the hook here lets writes after the disk's block reach the file system unchanged.
  ~FullDisk() { data::SetOutputWriteHook(nullptr); }

 private:
  std::string dir_;
  std::mutex mutex_;
  size_t room_;  // guarded by mutex_
};

// The front end of the test: records each dialog and acts on it.
class DialogAnswers {
 public:
  explicit DialogAnswers(std::function<void(DiskFullDialog&)> act) : act_(std::move(act)) {
    // Each dialog is recorded before act_ answers it, so a test can count dialogs and read their
    // state afterwards; act_ may also leave it unanswered to let it time out.
    data::SetDiskFullHandler([this](std::shared_ptr<DiskFullDialog> d) {
      shown_.push_back(d);
      act_(*d);
    });
  }
  // The handler captures this, so clearing it here keeps it from outliving the object.
  ~DialogAnswers() { data::SetDiskFullHandler(nullptr); }
  const std::vector<std::shared_ptr<DiskFullDialog>>& shown() const { return shown_; }

 private:
  std::function<void(DiskFullDialog&)> act_;
  std::vector<std::shared_ptr<DiskFullDialog>> shown_;
};

class DiskFull : public OutputFixture {
 protected:
  void SetUp() override {
    OutputFixture::SetUp();
    fs::create_directories(DataDir());
    fs::create_directories(Spare());
  }
  fs::path Spare() const { return dir_ / "spare"; }
  std::string FullPath(const char* name) const { return (DataDir() / name).string(); }

  // Twenty numbered lines of 40 characters, as one print group.
  static std::string Lines() {
    std::string text;
    for (int i = 0; i < 20; ++i) {
      char line[48];
      // Each formatted line is 40 characters, so twenty make 800 bytes and a room of 100 ends
      // midway through the third line.
      std::snprintf(line, sizeof line, "line %02d .................................\r\n", i);
      text += line;
    }
    return text;
  }
  NativeResult PrintLines() {
    return Print([] { Out("%s", Lines().c_str()); });
  }
  std::vector<fs::path> TempFiles(const fs::path& dir) const {
    std::vector<fs::path> found;
    // Temporary files are recognized by a VEX prefix and a .TMP extension, the form MakeTempFile
    // produces.
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind("VEX", 0) == 0 && e.path().extension() == ".TMP") found.push_back(e.path());
    return found;
  }
  // A continuation file opens with a line naming the file it continues.
  std::string Cont(const std::string& old) const { return "Tarvix-Cont.from " + old + "\r\n"; }
};

TEST_F(DiskFull, AnsweredWithANameTheOutputGoesOnThere) {
  Evalue out = OpenOutput("RUN.DTA");
  const std::string chosen = (Spare() / "More").string();
  DialogAnswers answers([&](DiskFullDialog& d) {
    d.SetName(chosen);
    EXPECT_TRUE(d.Ok());
  });
  {
    // The first 100 bytes fit in RUN.DTA; the other 700 go after the header in More.tmp, since a
    // name without extension gets .tmp.
    FullDisk disk(DataDir(), 100);
    NativeResult r = PrintLines();
    EXPECT_FALSE(r.error) << LastMessage();
  }
  ASSERT_EQ(answers.shown().size(), 1u);
  std::string old = ReadFile(DataDir() / "RUN.DTA");
  std::string cont = ReadFile(chosen + ".tmp");
  EXPECT_EQ(old, Lines().substr(0, 100)) << "the part written stays in the full file";
  EXPECT_EQ(cont, Cont(FullPath("RUN.DTA")) + Lines().substr(100)) << "and is not written twice";
  NativeResult name = Call(ExpOutputFileName, {out});
  EXPECT_EQ(std::string(EvalueString(&name.value)), chosen + ".tmp") << "the name keeps its case";
  // Later lines go to the continuation file.
  EXPECT_FALSE(Call(ExpPrintl, {Str("after")}).error);
  EXPECT_EQ(CloseAndRead(out, "RUN.DTA"), old);
  EXPECT_EQ(ReadFile(chosen + ".tmp"), cont + "after\r\n");
}

TEST_F(DiskFull, TimedOutTheOutputGoesToATemporaryFile) {
  plat::VirtualClock clock;
  plat::ScopedClock use(clock);
  Evalue out = OpenOutput("SLOW.DTA");
  std::shared_ptr<DiskFullDialog> shown;
  // The user walks to the spare directory, types nothing and goes away.
  DialogAnswers answers([&](DiskFullDialog& d) {
    EXPECT_TRUE(d.Enter(DiskFullDialog::kRootEntry));
    // relative_path drops the leading slash, so from the root entry each part is entered as
    // "[name]" down to Spare.
    for (const auto& part : Spare().relative_path()) EXPECT_TRUE(d.Enter("[" + part.string() + "]")) << part;
    EXPECT_EQ(d.Directory(), Spare().string() + "/");
    EXPECT_FALSE(d.Ok()) << "OK is disabled while the name is empty";
  });
  // The main thread, printing, sleeps on the virtual clock while the dialog is open; this thread
  // waits for that sleeper, moves to 1 ms short of kTimeoutMs to see the dialog still open, then
  // lets the last millisecond time it out.
  std::thread clock_hand([&] {
    ASSERT_TRUE(clock.WaitForSleepers(1, std::chrono::seconds(20)));
    clock.Advance(std::chrono::milliseconds(DiskFullDialog::kTimeoutMs - 1));
    EXPECT_EQ(answers.shown().at(0)->state(), DiskFullDialog::State::kOpen);
    clock.Advance(std::chrono::milliseconds(1));
  });
  {
    // With no room at all, SLOW.DTA stays empty and the whole 800 bytes go to a temporary file in
    // the directory where the dialog was left.
    FullDisk disk(DataDir(), 0);
    NativeResult r = PrintLines();
    EXPECT_FALSE(r.error) << LastMessage();
  }
  clock_hand.join();
  ASSERT_EQ(answers.shown().size(), 1u);
  EXPECT_EQ(answers.shown()[0]->state(), DiskFullDialog::State::kTimedOut);
  std::vector<fs::path> temps = TempFiles(Spare());
  ASSERT_EQ(temps.size(), 1u);
  EXPECT_EQ(ReadFile(temps[0]), Cont(FullPath("SLOW.DTA")) + Lines());
  EXPECT_EQ(ReadFile(DataDir() / "SLOW.DTA"), "");
  EXPECT_FALSE(Call(ExpOutputClose, {out}).error);
}

TEST_F(DiskFull, ASecondFailureIsReportedNotRetried) {
  Evalue out = OpenOutput("TWICE.DTA");
  DialogAnswers answers([&](DiskFullDialog& d) {
    d.SetName((DataDir() / "AGAIN.DTA").string());
    d.Ok();
  });
  {
    // The 150 bytes are shared by the whole data directory: TWICE.DTA spends them all, so
    // AGAIN.DTA fails at once and that second failure becomes an error rather than a second
    // dialog.
    FullDisk disk(DataDir(), 150);
    NativeResult r = PrintLines();
    EXPECT_TRUE(r.error);
    EXPECT_EQ(LastMessage(), "Unable to write " + FullPath("AGAIN.DTA"));
    EXPECT_EQ(answers.shown().size(), 1u) << "no second dialog";
    // The failure is raised once; later lines are dropped quietly.
    NativeResult later = Call(ExpPrintl, {Str("dropped")});
    EXPECT_FALSE(later.error);
  }
  EXPECT_EQ(ReadFile(DataDir() / "TWICE.DTA"), Lines().substr(0, 150));
  EXPECT_EQ(ReadFile(DataDir() / "AGAIN.DTA"), "") << "the new file on the same full disk takes nothing";
  EXPECT_FALSE(Call(ExpOutputClose, {out}).error) << "closing does not raise it again";
}

TEST_F(DiskFull, AFailureAtClosingIsReported) {
  Evalue out = OpenOutput("ATEND.DTA");
  DialogAnswers answers([&](DiskFullDialog& d) { d.Cancel(); });
  // Temporary files already present are listed so only the one this test makes is removed
  // afterwards.
  std::vector<fs::path> before = TempFiles(fs::current_path());
  NativeResult r;
  {
    FullDisk disk("/", 0);  // every disk is full
    Run([] { Out("%s", "never committed\r\n"); });
    // Closing writes the line: the disk is full, the dialog is cancelled,
    // and the temporary file in the current directory takes nothing either.
    r = Call(ExpOutputClose, {out});
  }
  for (const fs::path& t : TempFiles(fs::current_path()))
    if (std::find(before.begin(), before.end(), t) == before.end()) fs::remove(t);
  EXPECT_EQ(answers.shown().size(), 1u);
  EXPECT_TRUE(r.error);
  // The temporary file's name is not known in advance, so only its directory and VEX prefix are
  // checked.
  EXPECT_EQ(LastMessage().rfind("Unable to write " + fs::current_path().string() + "/VEX", 0), 0u) << LastMessage();
  EXPECT_EQ(runner_.output, nullptr);
}

TEST_F(DiskFull, NamingTheFullFileItselfGivesATemporaryFile) {
  Evalue out = OpenOutput("SELF.DTA");
  DialogAnswers answers([&](DiskFullDialog& d) {
    d.Enter(DiskFullDialog::kRootEntry);
    for (const auto& part : DataDir().relative_path()) d.Enter("[" + part.string() + "]");
    d.SetName("SELF.DTA");
    d.Ok();
  });
  {
    // Only SELF.DTA is limited, to 40 bytes, which is exactly the first line.
    FullDisk disk(DataDir() / "SELF.DTA", 40);
    EXPECT_FALSE(PrintLines().error) << LastMessage();
  }
  EXPECT_EQ(ReadFile(DataDir() / "SELF.DTA"), Lines().substr(0, 40));
  std::vector<fs::path> temps = TempFiles(DataDir());
  ASSERT_EQ(temps.size(), 1u);
  EXPECT_EQ(ReadFile(temps[0]), Cont(FullPath("SELF.DTA")) + Lines().substr(40));
  Call(ExpOutputClose, {out});
}

// Without a front end that takes a name (headless runs) the dialog is a
// message box, answered as any box, and the output goes to a temporary
// file in the current directory.
TEST_F(DiskFull, HeadlessRunsAnswerItAsAMessageBox) {
  Evalue out = OpenOutput("HEADLESS.DTA");
  std::vector<fs::path> before = TempFiles(fs::current_path());
  // answers_ supplies the button pressed on the message box; OK accepts sending the output to a
  // temporary file.
  answers_ = {plat::IDOK};
  {
    FullDisk disk(DataDir(), 10);
    EXPECT_FALSE(PrintLines().error) << LastMessage();
  }
  Call(ExpOutputClose, {out});
  std::vector<fs::path> after = TempFiles(fs::current_path());
  ASSERT_EQ(after.size(), before.size() + 1);
  fs::path made;
  for (const fs::path& p : after)
    if (std::find(before.begin(), before.end(), p) == before.end()) made = p;
  std::string text = ReadFile(made);
  // The new file is removed before the checks, so a failed expectation leaves nothing behind in
  // the current directory.
  fs::remove(made);
  EXPECT_EQ(boxes_.back(), "Disk Full Error\nSend Output to:");
  EXPECT_EQ(text, Cont(FullPath("HEADLESS.DTA")) + Lines().substr(10));
}

TEST(DiskFullDialogModel, FieldsAndAnswers) {
  fs::path dir = fs::temp_directory_path() / ("tarvix-dialog-" + std::to_string(getpid()));
  fs::create_directories(dir / "b");
  fs::create_directories(dir / "a");
  DiskFullDialog d(dir.string());
  EXPECT_EQ(d.Directory(), dir.string() + "/");
  // Subdirectories are listed by name although b was made first, after "[..]" and before a last
  // entry.
  EXPECT_EQ(d.Entries(), (std::vector<std::string>{"[..]", "[a]", "[b]", "[-/-]"}));
  EXPECT_FALSE(d.OkEnabled());
  d.SetName(std::string(300, 'n'));
  // A name longer than kNameMax is cut to it, and any non-empty name enables OK.
  EXPECT_EQ(d.Name().size(), DiskFullDialog::kNameMax);
  EXPECT_TRUE(d.OkEnabled());
  EXPECT_FALSE(d.Enter("[c]"));
  EXPECT_TRUE(d.Enter("[b]"));
  EXPECT_EQ(d.Directory(), (dir / "b").string() + "/");
  EXPECT_TRUE(d.Enter("[..]"));
  EXPECT_EQ(d.Directory(), dir.string() + "/");

  struct Case {
    const char* name;
    std::string chosen;
  } cases[] = {
      {"Next", dir.string() + "/Next.tmp"},
      {"Next.Dta", dir.string() + "/Next.Dta"},
      {"b/x", dir.string() + "/b/x.tmp"},
      {"/abs/File", "/abs/File.tmp"},
      {"dotted.dir/name", dir.string() + "/dotted.dir/name.tmp"},
  };
  // ChosenPath resolves a relative name against the current directory, takes an absolute one as
  // given, and appends .tmp unless the last part has an extension; a dot in a directory part does
  // not count.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    d.SetName(c.name);
    EXPECT_EQ(d.ChosenPath(), c.chosen);
  }
  d.SetName("");
  EXPECT_FALSE(d.Ok());
  d.SetName("X");
  EXPECT_TRUE(d.Ok());
  d.Cancel();
  EXPECT_EQ(d.state(), DiskFullDialog::State::kOk) << "the first answer stands";
  EXPECT_EQ(d.Wait(), DiskFullDialog::State::kOk);
  fs::remove_all(dir);
}

TEST(DiskFullDialogModel, TemporaryNamesAreNew) {
  fs::path dir = fs::temp_directory_path() / ("tarvix-temp-" + std::to_string(getpid()));
  fs::create_directories(dir);
  // Each call creates its file, so a second call picks a different name; for a missing directory
  // the result is empty.
  std::string a = data::MakeTempFile(dir.string());
  std::string b = data::MakeTempFile(dir.string());
  EXPECT_NE(a, b);
  for (const std::string& p : {a, b}) {
    std::string name = fs::path(p).filename().string();
    EXPECT_EQ(name.rfind("VEX", 0), 0u) << name;
    EXPECT_EQ(fs::path(p).extension(), ".TMP");
    EXPECT_TRUE(fs::exists(p));
  }
  EXPECT_EQ(data::MakeTempFile((dir / "missing").string()), "");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tvx::test
