// Saving a parameter object into a set of a set file and restoring it: the
// text each kind writes, round trips, missing keys and damaged values.
#include <gtest/gtest.h>

#include "platform/profile.h"
#include "tests/params/params_fixture.h"

namespace tvx::test {
namespace {

// Saves parameter objects into a named set of a profile-style file at SetPath and restores them
// into a second object with the same tag. The helpers wrap the SetupItem Save and Restore
// callbacks, using set "A" unless told otherwise. They also read and write raw keys through the
// platform profile calls, so tests can inspect the stored text or plant missing and damaged
// values. Each helper builds a new SetupItem through Item, so every Save and Restore goes through
// the class's Dialog skill.
class SetFiles : public ParamsFixture {
 protected:
  void Save(const Evalue& o, const char* set = "A") {
    SetupItem item = Item(o);
    item.Save(item.object, SetPath().c_str(), set);
  }
  void Restore(const Evalue& o, const char* set = "A") {
    SetupItem item = Item(o);
    item.Restore(item.object, SetPath().c_str(), set);
  }
  // Returns "<missing>" when the set has no such key; values longer than the 512-byte buffer come
  // back cut.
  std::string Key(const char* key, const char* set = "A") {
    char text[512];
    plat::GetPrivateProfileString(set, key, "<missing>", text, sizeof text, SetPath().c_str());
    return text;
  }
  // A null value removes the key, which the missing-key cases use.
  void Put(const char* key, const char* value, const char* set = "A") {
    plat::WritePrivateProfileString(set, key, value, SetPath().c_str());
  }
  // A SELECTOR tagged SEL with entries 0, 1 and 2; the test's own handle on the list is cleared
  // once the object is made.
  Evalue Selector(int32_t selection) {
    VectorRec* v = VectorNew(3);
    for (uint16_t i = 0; i < 3; ++i) IndexSet(VectorVar(v, i), i);
    Evalue list{};
    VectorSet(&list, v);
    Evalue s = Make("SELECTOR", ExpSelectorNew, {Str("SEL"), list, Index(selection), Str("P")});
    NilSet(&list);
    return s;
  }
};

// Each kind writes its own text under its tag and reads it back.
TEST_F(SetFiles, EachKindWritesItsTextAndReadsItBack) {
  struct Case {
    const char* name;
    Evalue saved;     // saved as made
    Evalue restored;  // a second object of the same tag, restored
    const char* text;
    std::function<void()> check;
  };
  // Each pair shares a tag: the first object is saved and the second is made with a different
  // value, so a Restore that did nothing would fail the case's check.
  Evalue q1 = Make("QUANT", ExpQuantNew, {Str("VSTEP"), Real(0.001f), Str("P")});
  Evalue q2 = Make("QUANT", ExpQuantNew, {Str("VSTEP"), Real(5), Str("P")});
  Evalue n1 = Make("IQUANT", ExpIQuantNew, {Str("PTS"), Index(-42), Str("P")});
  Evalue n2 = Make("IQUANT", ExpIQuantNew, {Str("PTS"), Index(3), Str("P")});
  Evalue t1 = Make("TOGGLE", ExpToggleNew, {Str("IR"), Bool(false), Str("P")});
  Evalue t2 = Make("TOGGLE", ExpToggleNew, {Str("IR"), Bool(true), Str("P")});
  Evalue s1 = Selector(2), s2 = Selector(0);
  Evalue l1 = Make("LABEL", ExpLabelNew, {Str("TITLE"), Index(40), Str("Run 7"), Str("P")});
  Evalue l2 = Make("LABEL", ExpLabelNew, {Str("TITLE"), Index(40), Str("other"), Str("P")});
  Evalue p1 = Make("POTEN", ExpPotenNew, {Str("VI"), Real(-0.25f), Bool(true), Str("P")});
  Evalue p2 = Make("POTEN", ExpPotenNew, {Str("VI"), Real(1), Bool(false), Str("P")});
  Evalue o1 = Make("ONEPARAM", ExpOneparamNew, {Str("DELAY"), Bool(true), Real(12.5f), Str("P"), Str("V")});
  Evalue o2 = Make("ONEPARAM", ExpOneparamNew, {Str("DELAY"), Bool(false), Real(1), Str("P"), Str("V")});
  Evalue w1 = Make("TWOPARAM", ExpTwoparamNew,
                   {Str("COND"), Bool(true), Real(0.5f), Real(1e-5f), Str("P"), Str("V1"), Str("V2")});
  Evalue w2 = Make("TWOPARAM", ExpTwoparamNew,
                   {Str("COND"), Bool(false), Real(0), Real(0), Str("P"), Str("V1"), Str("V2")});
  // The saved text of an OUTPUT is its file name exactly, backslashes and blank included.
  Evalue f1 = NewOutput("C:\\DATA\\RUN 1.DTA", "OUT");
  Evalue f2 = NewOutput("X.DTA", "OUT");
  const Case cases[] = {
      {"QUANT", q1, q2, "0.001", [&] { EXPECT_FLOAT_EQ(Get(ExpQuantValue, q2).p.r, 0.001f); }},
      {"IQUANT", n1, n2, "-42", [&] { EXPECT_EQ(Get(ExpIQuantValue, n2).p.i, -42); }},
      {"TOGGLE", t1, t2, "F", [&] { EXPECT_FALSE(Get(ExpToggleValue, t2).p.u); }},
      {"SELECTOR", s1, s2, "2", [&] { EXPECT_EQ(Get(ExpSelectorValue, s2).p.i, 2); }},
      {"LABEL", l1, l2, "Run 7", [&] { EXPECT_EQ(GetText(ExpLabelValue, l2), "Run 7"); }},
      {"POTEN", p1, p2, "-0.25, T",
       [&] {
         EXPECT_FLOAT_EQ(Get(ExpPotenValue, p2).p.r, -0.25f);
         EXPECT_TRUE(Get(ExpPotenReference, p2).p.u);
       }},
      {"ONEPARAM", o1, o2, "T,12.5",
       [&] {
         EXPECT_TRUE(InstanceVar(&o2, 0)->p.u);
         EXPECT_FLOAT_EQ(InstanceVar(&o2, 1)->p.r, 12.5f);
         EXPECT_FALSE(InstanceVar(&o2, 4)->p.u);  // defaults are not restored
       }},
      {"TWOPARAM", w1, w2, "T, 0.5, 1E-005",
       [&] {
         EXPECT_TRUE(InstanceVar(&w2, 0)->p.u);
         EXPECT_FLOAT_EQ(InstanceVar(&w2, 1)->p.r, 0.5f);
         EXPECT_FLOAT_EQ(InstanceVar(&w2, 2)->p.r, 1e-5f);
       }},
      {"OUTPUT", f1, f2, "C:\\DATA\\RUN 1.DTA",
       [&] { EXPECT_STREQ(data::OutputOfValue(&f2)->file_name, "C:\\DATA\\RUN 1.DTA"); }},
  };
  // All cases write into set A, and their tags differ, so no case overwrites another's key.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Save(c.saved);
    // The key is the object's tag as its record holds it.
    EXPECT_EQ(Key(EvalueObject(&c.saved)->tag), c.text);
    Restore(c.restored);
    c.check();
  }
}

// A set without the key, or a key whose text the kind cannot read, leaves
// the value as it was.
TEST_F(SetFiles, MissingOrDamagedKeysLeaveTheValue) {
  Evalue q = Make("QUANT", ExpQuantNew, {Str("Q"), Real(3), Str("P")});
  Evalue t = Make("TOGGLE", ExpToggleNew, {Str("T"), Bool(true), Str("P")});
  Evalue s = Selector(1);
  Evalue p = Make("POTEN", ExpPotenNew, {Str("E"), Real(3), Bool(false), Str("P")});
  Evalue l = Make("LABEL", ExpLabelNew, {Str("L"), Index(20), Str("kept"), Str("P")});
  Evalue o = Make("ONEPARAM", ExpOneparamNew, {Str("O"), Bool(true), Real(3), Str("P"), Str("V")});
  const struct {
    const char* name;
    Evalue object;
    const char* key;
    std::vector<const char*> stored;  // nullptr: no key
    std::function<void()> unchanged;
  } cases[] = {
      {"QUANT", q, "Q", {nullptr, "abc", ""}, [&] { EXPECT_FLOAT_EQ(Get(ExpQuantValue, q).p.r, 3); }},
      {"TOGGLE", t, "T", {nullptr}, [&] { EXPECT_TRUE(Get(ExpToggleValue, t).p.u); }},
      {"SELECTOR", s, "SEL", {nullptr, "3", "-1", "x"}, [&] { EXPECT_EQ(Get(ExpSelectorValue, s).p.i, 1); }},
      {"POTEN", p, "E", {nullptr, "1.0", "x, T"}, [&] { EXPECT_FLOAT_EQ(Get(ExpPotenValue, p).p.r, 3); }},
      {"LABEL", l, "L", {nullptr, "@@@@@"},
       [&] { EXPECT_EQ(GetText(ExpLabelValue, l), "kept"); }},
      {"ONEPARAM", o, "O", {nullptr, "T", "1.5"}, [&] { EXPECT_FLOAT_EQ(InstanceVar(&o, 1)->p.r, 3); }},
  };
  // The texts of a case are restored into the same object one after another, so the check after
  // each shows that the value made at the start has survived everything before it.
  for (const auto& c : cases)
    for (const char* stored : c.stored) {
      SCOPED_TRACE(std::string(c.name) + " " + (stored ? stored : "(missing)"));
      Put(c.key, stored);  // a null value deletes the key
      Restore(c.object);
      c.unchanged();
    }
}

TEST_F(SetFiles, ToggleReadsTOnlyFromTheFirstCharacter) {
  Evalue t = Make("TOGGLE", ExpToggleNew, {Str("T"), Bool(true), Str("P")});
  // Each Restore starts from the result of the one before: "x" comes right after "TRUE" has turned
  // the toggle on, so its false result shows that text not starting with T turns the toggle off
  // rather than being skipped.
  for (const auto& [text, on] : std::vector<std::pair<const char*, bool>>{{"F", false}, {"TRUE", true}, {"x", false},
                                                                         {"T", true}, {"f", false}}) {
    SCOPED_TRACE(text);
    Put("T", text);
    Restore(t);
    EXPECT_EQ(Get(ExpToggleValue, t).p.u != 0, on);
  }
}

// A tag of NIL or "" takes the class name, and the set key with it.
TEST_F(SetFiles, AnEmptyTagIsTheClassName) {
  // Both a NIL tag and "" become the class name, and Save then writes under that name.
  Evalue n = Make("IQUANT", ExpIQuantNew, {Nil(), Index(5), Str("P")});
  Evalue q = Make("QUANT", ExpQuantNew, {Str(""), Real(3), Str("P")});
  EXPECT_STREQ(EvalueObject(&n)->tag, "IQUANT");
  EXPECT_STREQ(EvalueObject(&q)->tag, "QUANT");
  Save(n);
  Save(q);
  EXPECT_EQ(Key("IQUANT"), "5");
  EXPECT_EQ(Key("QUANT"), "3");
}

TEST_F(SetFiles, NotesKeepOneKeyPerLine) {
  // The four lines give a count of 4 under the tag and one N_LINE_k key per line, k from 0. The
  // final CRLF starts no fifth key, and the empty third line is stored as an empty value.
  Evalue n = Make("NOTES", ExpNotesNew, {Str("N"), Index(200), Str("first\r\nsecond\r\n\r\nlast\r\n"), Str("P")});
  Save(n);
  EXPECT_EQ(Key("N"), "4");
  EXPECT_EQ(Key("N_LINE_0"), "first");
  EXPECT_EQ(Key("N_LINE_1"), "second");
  EXPECT_EQ(Key("N_LINE_2"), "");
  EXPECT_EQ(Key("N_LINE_3"), "last");
  EXPECT_EQ(Key("N_LINE_4"), "<missing>");
  // The second object starts with NIL notes, and Restore rebuilds the text with a CRLF after every
  // line.
  Evalue m = Make("NOTES", ExpNotesNew, {Str("N"), Index(200), Nil(), Str("P")});
  Restore(m);
  EXPECT_EQ(GetText(ExpNotesValue, m), "first\r\nsecond\r\n\r\nlast\r\n");
}

// Many lines go into the file in one rewrite and come back whole.
TEST_F(SetFiles, LongNotesComeBackWhole) {
  std::string text;
  // Three thousand lines: even k gives "line k", odd k just the number, so the last line, 2999, is
  // stored as "2999".
  for (int k = 0; k < 3000; ++k) text += (k % 2 ? "" : "line ") + std::to_string(k) + "\r\n";
  Evalue n = Make("NOTES", ExpNotesNew, {Str("N"), Index(32767), Str(text.c_str()), Str("P")});
  Save(n);
  EXPECT_EQ(Key("N"), "3000");
  EXPECT_EQ(Key("N_LINE_2999"), "2999");
  Evalue m = Make("NOTES", ExpNotesNew, {Str("N"), Index(32767), Nil(), Str("P")});
  Restore(m);
  EXPECT_EQ(GetText(ExpNotesValue, m), text);
}

TEST_F(SetFiles, NotesRestoreTheCountOfLines) {
  struct Case {
    const char* name;
    int32_t length;
    const char* count;  // nullptr: no count key
    const char* expected;
  };
  // With Length 7 the restored text keeps 6 characters: "one", CRLF and "t". With Length 9 a count
  // of 5 is accepted and the text cut to 8 characters, "one\r\ntwo", while a count of 6 is refused
  // and the made text stays.
  const Case cases[] = {
      {"three lines, each ended", 200, "3", "one\r\ntwo\r\n \r\n"},  // line 2 is missing: a blank
      {"fewer than written", 200, "1", "one\r\n"},
      {"none", 200, "0", ""},
      {"no count", 200, nullptr, ""},
      {"cut at Length - 1", 7, "3", "one\r\nt"},
      {"a count that is no count", 200, "many", "kept"},
      {"a negative count", 200, "-2", "kept"},
      {"as many lines as Length allows", 9, "5", "one\r\ntwo"},
      {"one line more than Length allows", 9, "6", "kept"},
      {"a count far past the bound", 200, "100000", "kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A null key clears the whole of set A, so each case starts with only the keys it puts next.
    plat::WritePrivateProfileString("A", nullptr, nullptr, SetPath().c_str());
    // A null count removes the count key; unlike a damaged count, which keeps "kept", a missing
    // count leaves the notes empty.
    Put("M", c.count);
    Put("M_LINE_0", "one");
    Put("M_LINE_1", "two");
    Evalue m = Make("NOTES", ExpNotesNew, {Str("M"), Index(c.length), Str("kept"), Str("P")});
    Restore(m);
    EXPECT_EQ(GetText(ExpNotesValue, m), c.expected);
  }
}

// A label takes no more than 126 characters from a set, and no more than
// its Length - 1.
TEST_F(SetFiles, LabelTextIsCutOnRestore) {
  // A Length of 200 still keeps only 126 of the 150 stored characters.
  Evalue l = Make("LABEL", ExpLabelNew, {Str("L"), Index(200), Nil(), Str("P")});
  std::string long_text(150, 'x');
  Put("L", long_text.c_str());
  Restore(l);
  EXPECT_EQ(GetText(ExpLabelValue, l).size(), 126u);
  // The same key L is restored again into a label with Length 10, which keeps 9 characters.
  Evalue short_label = Make("LABEL", ExpLabelNew, {Str("L"), Index(10), Nil(), Str("P")});
  Restore(short_label);
  EXPECT_EQ(GetText(ExpLabelValue, short_label), std::string(9, 'x'));
}

}  // namespace
}  // namespace tvx::test
