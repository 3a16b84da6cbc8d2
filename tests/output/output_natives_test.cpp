// OUTPUT's script functions: naming, opening, replacing, appending,
// closing, and what a print finds as the runner's current output.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csetjmp>

#include "host/data/output.h"
#include "platform/registry.h"
#include "tests/output/output_fixture.h"
#include "tests/support/wait_until.h"

namespace tvx::test {
namespace {

class OutputNatives : public OutputFixture {
 protected:
  // The OUTPUT class as a value, for calling New directly with arguments that NewOutput would not
  // build.
  Evalue Class() {
    Evalue c{};
    ClassSet(&c, FindClassByName("OUTPUT"));
    return c;
  }
  // Calls fn with out and the extra arguments. It counts as opened only when the native answers a
  // BOOL true, and a native error also fails the test.
  bool Opened(const Evalue& out, std::initializer_list<Evalue> extra = {}, NativeFn fn = ExpOutputOpen) {
    std::vector<Evalue> args = {out};
    args.insert(args.end(), extra);
    NativeResult r = CallV(fn, args);
    EXPECT_FALSE(r.error) << LastMessage();
    return r.value.type == EV_BOOL && r.value.p.u;
  }
  void Printl(const char* text) { EXPECT_FALSE(Call(ExpPrintl, {Str(text)}).error) << LastMessage(); }
};

TEST_F(OutputNatives, NewChecksItsArguments) {
  struct Case {
    const char* name;
    std::vector<Evalue> args;
    const char* message;
  } cases[] = {
      {"two arguments", {Class(), Str("T"), Str("F")}, "3 arguments required"},
      {"four arguments", {Class(), Str("T"), Str("F"), Str("P"), Str("X")}, "3 arguments required"},
      {"file name not a string", {Class(), Str("T"), Index(1), Str("P")}, "Filename- invalid type"},
      {"prompt not a string", {Class(), Str("T"), Str("F"), Real(1)}, "Prompt- invalid type"},
      {"tag not a string", {Class(), Index(1), Str("F"), Str("P")}, "Tag- invalid type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NativeResult r = CallV(ExpOutputNew, c.args);
    EXPECT_TRUE(r.error);
    EXPECT_EQ(LastMessage(), c.message);
  }
  // A NIL tag falls back to OUTPUT, and a 300-character file name is kept only up to 259
  // characters.
  NativeResult nil_tag = Call(ExpOutputNew, {Class(), Evalue{}, Str(std::string(300, 'f').c_str()), Str("P")});
  ASSERT_FALSE(nil_tag.error);
  Evalue out = Hold(nil_tag.value);
  EXPECT_STREQ(ObjectTag(EvalueObject(&out)), "OUTPUT");
  NativeResult name = Call(ExpOutputFileName, {out});
  EXPECT_EQ(std::string(EvalueString(&name.value)), std::string(259, 'f'));
}

// An existing file is replaced only after a Yes answer to the Replace question. No leaves the old
// contents and no current output, and opening with Force asks nothing.
TEST_F(OutputNatives, OpenReplacesAfterAskingAndForceDoesNotAsk) {
  fs::create_directories(DataDir());
  WriteFile(DataDir() / "OLD.DTA", "old\r\n");
  Evalue out = NewOutput("OLD.DTA");

  // The message box handler takes the answers from the front of this queue, and when the queue is
  // empty it gives the style's default answer.
  answers_ = {plat::IDNO};
  EXPECT_FALSE(Opened(out));
  EXPECT_EQ(boxes_.back(), "Output\nReplace existing file OLD.DTA");
  EXPECT_EQ(runner_.output, nullptr);
  EXPECT_EQ(ReadFile(DataDir() / "OLD.DTA"), "old\r\n");

  answers_ = {plat::IDYES};
  // After Yes the old contents are gone, and only what is printed afterwards is in the file.
  EXPECT_TRUE(Opened(out));
  Printl("new");
  EXPECT_EQ(CloseAndRead(out, "OLD.DTA"), "new\r\n");

  size_t boxes = boxes_.size();
  EXPECT_TRUE(Opened(out, {Bool(true)}));
  EXPECT_EQ(boxes_.size(), boxes) << "Force asks nothing";
  Printl("forced");
  EXPECT_EQ(CloseAndRead(out, "OLD.DTA"), "forced\r\n");
}

TEST_F(OutputNatives, AppendKeepsWhatIsThereAndCreatesWhatIsNot) {
  Evalue out = NewOutput("LOG.DTA");
  // Append on a missing file creates it and the data directory, and it asks nothing, as the empty
  // boxes_ at the end shows.
  EXPECT_TRUE(Opened(out, {}, ExpOutputAppend));
  EXPECT_TRUE(fs::is_directory(DataDir())) << "the data directory is made when missing";
  Printl("one");
  Call(ExpOutputClose, {out});
  // Appending again keeps the line of the first open and writes after it.
  EXPECT_TRUE(Opened(out, {}, ExpOutputAppend));
  Printl("two");
  EXPECT_EQ(CloseAndRead(out, "LOG.DTA"), "one\r\ntwo\r\n");
  EXPECT_TRUE(boxes_.empty());
}

// A relative name is looked up under the data directory, backslashes act as separators, and an
// existing file matching the name in another letter case is written in place. An absolute path is
// used as it is.
TEST_F(OutputNatives, NamesAreTakenInTheDataDirectoryUnlessAbsolute) {
  fs::create_directories(DataDir() / "sub");
  WriteFile(DataDir() / "sub" / "Mixed.dta", "");
  struct Case {
    const char* name;
    std::string file_name;
    fs::path written;
  } cases[] = {
      {"relative", "PLAIN.DTA", DataDir() / "PLAIN.DTA"},
      {"backslashes", "sub\\BACK.DTA", DataDir() / "sub" / "BACK.DTA"},
      {"an existing file in another case", "SUB\\MIXED.DTA", DataDir() / "sub" / "Mixed.dta"},
      {"absolute", (dir_ / "ABS.DTA").string(), dir_ / "ABS.DTA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Evalue out = NewOutput(c.file_name.c_str());
    // Force makes sure that no replace question can stop a case.
    EXPECT_TRUE(Opened(out, {Bool(true)}));
    Printl(c.name);
    Call(ExpOutputClose, {out});
    EXPECT_EQ(ReadFile(c.written), std::string(c.name) + "\r\n");
  }
}

TEST_F(OutputNatives, OpenFailureWarnsAndLeavesNoCurrentOutput) {
  fs::create_directories(DataDir() / "ADIR");
  // PREV.DTA is made the current output first, to show that a failed open leaves none at all.
  OpenOutput("PREV.DTA");
  Evalue out = NewOutput("ADIR");
  // A directory cannot be opened as the output file, so the open warns and answers false.
  EXPECT_FALSE(Opened(out, {Bool(true)}));
  EXPECT_EQ(boxes_.back(), "Output\nUnable to open " + (DataDir() / "ADIR").string());
  EXPECT_EQ(runner_.output, nullptr) << "the previous output was closed first";
  // With no current output a print fails with this message.
  NativeResult r = Call(ExpPrintl, {Str("lost")});
  EXPECT_TRUE(r.error);
  EXPECT_EQ(LastMessage(), "No output file designated.");
}

TEST_F(OutputNatives, PrintingWithoutOutputFailsAtCommit) {
  Evalue out = OpenOutput("CLOSED.DTA");
  Printl("kept");
  EXPECT_FALSE(Call(ExpOutputClose, {out}).error);
  for (NativeFn fn : {ExpPrint, ExpPrintl}) {
    NativeResult r = Call(fn, {Str("after close")});
    EXPECT_TRUE(r.error);
    EXPECT_EQ(LastMessage(), "No output file designated.");
  }
  // Out only gathers text and is not checked against the output. The error comes at commit, which
  // this call never reaches.
  NativeResult quiet = Run([] { Out("%s", "nothing happens"); });
  EXPECT_FALSE(quiet.error) << "Out alone does nothing without an output";
  // The prints after close failed without touching the closed file.
  EXPECT_EQ(ReadFile(DataDir() / "CLOSED.DTA"), "kept\r\n");
}

TEST_F(OutputNatives, EachOpenMakesItsObjectTheCurrentOutput) {
  Evalue a = OpenOutput("A.DTA");
  Printl("to a");
  Evalue b = OpenOutput("B.DTA");  // closes A first
  Printl("to b");
  // The runner's current output is now b's record, and A.DTA was completed when b was opened.
  EXPECT_EQ(runner_.output, data::OutputOfValue(&b));
  EXPECT_EQ(ReadFile(DataDir() / "A.DTA"), "to a\r\n");
  // Close closes the current output, whichever object it is asked of.
  EXPECT_FALSE(Call(ExpOutputClose, {a}).error);
  EXPECT_EQ(runner_.output, nullptr);
  EXPECT_EQ(ReadFile(DataDir() / "B.DTA"), "to b\r\n");
}

// Releasing the last reference to an OUTPUT object closes the file only when that object is the
// current output. The current output is never closed for another object.
TEST_F(OutputNatives, DestroyingAnOutputClosesOnlyItself) {
  Evalue cls = Class();
  NativeResult made = Call(ExpOutputNew, {cls, Str("X"), Str("OTHER.DTA"), Str("P")});
  Evalue other{};
  EvalueCopy(&other, &made.value);
  Evalue current = OpenOutput("CURRENT.DTA");
  // Releases the fixture's hold on the last held value, so other is the only reference left.
  NilSet(&held_);
  NilSet(&other);  // the last reference: the object goes
  // Destroying the unopened object left the current output and CURRENT.DTA open.
  ASSERT_NE(runner_.output, nullptr);
  Printl("still open");

  NativeResult own = Call(ExpOutputNew, {cls, Str("Y"), Str("OWN.DTA"), Str("P")});
  Evalue mine{};
  EvalueCopy(&mine, &own.value);
  // Opening mine makes it the current output, which closes CURRENT.DTA with the line already in
  // it.
  ASSERT_FALSE(Call(ExpOutputOpen, {mine, Bool(true)}).error);
  Printl("written before the object went");
  Out("%s", "pending, never committed\r\n");
  NilSet(&held_);
  // Clears every slot of stack_ too, so no reference to mine remains there.
  for (Evalue& e : stack_) NilSet(&e);
  NilSet(&mine);
  EXPECT_EQ(runner_.output, nullptr);
  // When the object goes, the text from Out that was never committed still reaches the file before
  // it closes.
  EXPECT_EQ(ReadFile(DataDir() / "OWN.DTA"), "written before the object went\r\npending, never committed\r\n");
  EXPECT_EQ(ReadFile(DataDir() / "CURRENT.DTA"), "still open\r\n");
  (void)current;
}

TEST_F(OutputNatives, CommitSwitch) {
  Evalue out = OpenOutput("COMMIT.DTA");
  struct Case {
    const char* name;
    std::vector<Evalue> args;
    const char* message;
  } errors[] = {
      {"no switch", {out}, "1 argument required"},
      {"two switches", {out, Bool(true), Bool(true)}, "1 argument required"},
      {"not BOOL", {out, Index(1)}, "Switch- invalid type"},
  };
  for (const Case& c : errors) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(CallV(ExpOutputSetCommit, c.args).error);
    EXPECT_EQ(LastMessage(), c.message);
  }
  EXPECT_FALSE(Call(ExpOutputSetCommit, {out, Bool(true)}).error);
  // The switch is kept in the output record as 1 for TRUE.
  EXPECT_EQ(data::OutputOfValue(&out)->commit, 1);
  Printl("synced");
  // Each group is in the file as soon as it is committed, before closing.
  EXPECT_EQ(ReadFile(DataDir() / "COMMIT.DTA"), "synced\r\n");
  // After the switch is turned off, a committed group is still in the file before closing, as the
  // next read shows.
  EXPECT_FALSE(Call(ExpOutputSetCommit, {out, Bool(false)}).error);
  Printl("handed over");
  EXPECT_EQ(ReadFile(DataDir() / "COMMIT.DTA"), "synced\r\nhanded over\r\n");
}

// What only writes or switches answers NIL, whatever the slot held.
TEST_F(OutputNatives, PrintsCommitSwitchAndCloseAnswerNil) {
  Evalue out = OpenOutput("NIL.DTA");
  NativeResult column = Call(ExpDataColNew, {Evalue{}});
  ASSERT_FALSE(column.error) << LastMessage();
  Evalue col = Hold(column.value);
  // Wraps a native in a CODE value, so it can be the slot that the native is called through.
  auto code = [](NativeFn fn) {
    Evalue c{};
    CodeSet(&c, fn);
    return c;
  };
  struct Case {
    const char* name;
    NativeFn fn;
    Evalue through;
    std::vector<Evalue> args;
  } cases[] = {
      {"Print", ExpPrint, code(ExpPrint), {Str("a")}},
      {"Printl", ExpPrintl, code(ExpPrintl), {Str("b")}},
      {"DATACOL's Printl", ExpDataColPrintl, col, {col}},
      {"SetCommit", ExpOutputSetCommit, out, {out, Bool(true)}},
      {"Close", ExpOutputClose, out, {out}},  // last: it closes the file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The third argument is the slot the call goes through. The expectation shows NIL whatever
    // that slot held.
    NativeResult r = CallV(c.fn, c.args, &c.through);
    ASSERT_FALSE(r.error) << LastMessage();
    EXPECT_EQ(r.value.type, EV_NIL) << EvalueTypeName(r.value.type);
  }
  // Print and Printl join as ab with one line end, followed by the empty column's block from the
  // DATACOL Printl.
  EXPECT_EQ(ReadFile(DataDir() / "NIL.DTA"), "ab\r\nDATACOL\tDATACOL\t0\r\n\tPt\tVal\r\n");
}

// Another runner's open file is not shared: the exclusive lock refuses it
// before anything of it is replaced.
TEST_F(OutputNatives, TwoRunnersCannotWriteOneFile) {
  Evalue mine = OpenOutput("SHARED.DTA");
  Printl("first runner");
  // A second runner with its own output record for the same file, opened directly through the data
  // layer and not through a script object.
  RunnerRec other_runner{};
  OutputRec other;
  data::SetOutputFileName(&other, "SHARED.DTA");
  // Both flag combinations are refused while the first runner holds the file, and the first
  // runner's text is left whole.
  EXPECT_FALSE(data::OpenOutput(&other_runner, &other, false, true));
  EXPECT_FALSE(data::OpenOutput(&other_runner, &other, true, false));
  EXPECT_EQ(other_runner.output, nullptr);
  EXPECT_EQ(boxes_.back(), "Output\nUnable to open " + (DataDir() / "SHARED.DTA").string());
  EXPECT_EQ(CloseAndRead(mine, "SHARED.DTA"), "first runner\r\n");
  // Once the first runner has closed the file, the same open succeeds.
  EXPECT_TRUE(data::OpenOutput(&other_runner, &other, true, false)) << "free again once closed";
  std::string lost;
  EXPECT_TRUE(data::CloseOutput(&other_runner, &lost));
}

extern "C" void ExpOutputAnalyze(Evalue*, int, Evalue*);

// The analysis application is started on the file's full path, from the
// directory its registry value names; without the value nothing happens.
TEST_F(OutputNatives, AnalyzeStartsTheAnalysisApplication) {
  // Saves the registry file in use so it can be put back at the end of the test.
  const fs::path saved = plat::RegistryFile();
  plat::SetRegistryFile(dir_ / "registry.ini");
  const char* key = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Korvel Instruments\\Korvel Plotara\\Paths";
  fs::create_directories(dir_ / "plotara");
  const fs::path program = dir_ / "plotara" / "Plotara.exe";
  const fs::path opened = dir_ / "opened.txt";
  WriteFile(program, "#!/bin/sh\nprintf '%s' \"$1\" > \"" + opened.string() + ".part\" && mv \"" + opened.string() +
                         ".part\" \"" + opened.string() + "\"\n");
  fs::permissions(program, fs::perms::owner_all);
  Evalue out = NewOutput("ANALYZE.DTA");

  // With no Executable value the native answers FALSE and shows no message box.
  NativeResult none = Call(ExpOutputAnalyze, {out});
  EXPECT_EQ(none.value.type, EV_BOOL);
  EXPECT_FALSE(none.value.p.u);
  EXPECT_TRUE(boxes_.empty()) << "a missing value reports nothing";

  // A directory that does not exist gives FALSE and the system's path-not-found text in an
  // Analysis box.
  ASSERT_TRUE(plat::RegSetString(key, "Executable", (dir_ / "nowhere").string()));
  EXPECT_FALSE(Call(ExpOutputAnalyze, {out}).value.p.u);
  EXPECT_EQ(boxes_.back(), "Analysis\nThe specified path was not found.");

  ASSERT_TRUE(plat::RegSetString(key, "Executable", (dir_ / "plotara").string()));
  NativeResult started = Call(ExpOutputAnalyze, {out});
  EXPECT_TRUE(started.value.p.u);
  // The program renames its finished file into place.
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(opened); }));
  // The program's argument is the data file's full path in the data directory, even though this
  // output was never opened.
  EXPECT_EQ(ReadFile(opened), (DataDir() / "ANALYZE.DTA").string());
  plat::SetRegistryFile(saved);
}

}  // namespace
}  // namespace tvx::test
