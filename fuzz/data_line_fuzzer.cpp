// Each input is a sequence of lines for a data file: parameter lines, notes,
// table blocks, values and data columns, with fuzzer-chosen texts, numbers
// (any float bit pattern) and table kinds, written through a runner's
// current output into a file in memory. Every line is read back as a
// reader of the file would: records end in CR LF, fields split at TABs
// only, a text field is the text with its TABs and line breaks made blanks,
// and a number parses back, with a point, to the value written (the screen's
// decimal character is a comma here, which files must not follow).
// Lines also straddle the output buffer's end, and the system's formatter
// gets formats of the fuzzer's own into buffers of every size.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/memory_file.h"
#include "host/data/data_file_format.h"
#include "host/data/output.h"
#include "host/script/numtext/number_format.h"
#include "host/script/numtext/regional.h"
#include "host/script/values/heap.h"
#include "tarvix/output.h"
#include "tarvix/runner.h"

namespace {

using tvx::FormatArg;

[[noreturn]] void Fail(const std::string& what, std::string_view got) {
  std::fprintf(stderr, "%s\nwritten: \"", what.c_str());
  for (unsigned char c : got) std::fprintf(stderr, c >= 32 && c < 127 && c != '"' ? "%c" : "\\x%02X", c);
  std::fprintf(stderr, "\"\n");
  std::abort();
}

// What a field of a record must read back as.
struct Field {
  enum class Kind { kText, kReal5E, kRealG } kind;
  std::string text;
  double value = 0;

  static Field Text(std::string s) { return {Kind::kText, std::move(s)}; }
  static Field Int(int32_t i) { return {Kind::kText, std::to_string(i)}; }
  static Field Flag(int on) { return {Kind::kText, on ? "T" : "F"}; }
  static Field Real5E(float v) { return {Kind::kReal5E, "", v}; }
  static Field RealG(float v) { return {Kind::kRealG, "", v}; }
};

// A text field as the format promises: TAB, CR and LF become blanks.
std::string AsField(const char* s) {
  std::string out = s;
  for (char& c : out)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return out;
}

bool ReadsBackAsReal(std::string_view text, double v, bool exponent_form) {
  if (std::isnan(v)) return text == "NAN";
  if (std::isinf(v)) return text == (v < 0 ? "-INF" : "INF");
  if (exponent_form) {
    // -d.dddddE+ddd: one digit before the point, three in the exponent.
    std::string_view t = text.substr(text.starts_with('-') ? 1 : 0);
    if (t.size() != 12 || t[1] != '.' || t[7] != 'E' || (t[8] != '+' && t[8] != '-')) return false;
    for (size_t k : {0, 2, 3, 4, 5, 6, 9, 10, 11})
      if (t[k] < '0' || t[k] > '9') return false;
  }
  std::string s(text);
  char* end = nullptr;
  double parsed = std::strtod(s.c_str(), &end);
  // Six significant digits: off by at most half a unit of the sixth. The
  // system's %G shows no more than six decimals below 1, in fixed form.
  double error = 5.0000001e-6 * std::fabs(v) + (!exponent_form && std::fabs(v) < 1 ? 5.0000001e-7 : 0);
  return !s.empty() && *end == '\0' && std::fabs(parsed - v) <= error;
}

// One record: the fields and CR LF, no other line break.
void CheckRecord(std::string_view got, const std::vector<Field>& fields, const char* what) {
  if (!got.ends_with("\r\n")) Fail(std::string(what) + ": a record ends in CR LF", got);
  std::string_view body = got.substr(0, got.size() - 2);
  if (body.find_first_of("\r\n") != std::string_view::npos) Fail(std::string(what) + ": a line break inside a record", got);
  size_t start = 0;
  for (size_t k = 0; k < fields.size(); ++k) {
    size_t tab = body.find('\t', start);
    bool last = k + 1 == fields.size();
    if (last != (tab == std::string_view::npos)) Fail(std::string(what) + ": field count", got);
    std::string_view field = body.substr(start, last ? std::string_view::npos : tab - start);
    const Field& f = fields[k];
    bool ok = f.kind == Field::Kind::kText ? field == f.text : ReadsBackAsReal(field, f.value, f.kind == Field::Kind::kReal5E);
    if (!ok) {
      char expected[64];
      std::snprintf(expected, sizeof expected, "%.9g (%a)", f.value, f.value);
      Fail(std::string(what) + ": field " + std::to_string(k) + ", expected " + (f.kind == Field::Kind::kText ? f.text : expected), got);
    }
    start = tab + 1;
  }
}

// Splits what an operation wrote into its records (each with its CR LF).
std::vector<std::string_view> Records(std::string_view got) {
  std::vector<std::string_view> out;
  while (!got.empty()) {
    size_t lf = got.find('\n');
    size_t n = lf == std::string_view::npos ? got.size() : lf + 1;
    out.push_back(got.substr(0, n));
    got.remove_prefix(n);
  }
  return out;
}

std::vector<std::string> SplitTabs(std::string_view line) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t tab; (tab = line.find('\t', start)) != std::string_view::npos; start = tab + 1)
    out.emplace_back(line.substr(start, tab - start));
  out.emplace_back(line.substr(start));
  return out;
}

// The notes lines a reader expects: split at LF, a CR before the LF gone,
// a final LF starting no line.
std::vector<std::string> ReferenceNotes(const char* text) {
  std::vector<std::string> lines;
  std::string_view rest = text;
  for (;;) {
    size_t lf = rest.find('\n');
    std::string line(rest.substr(0, lf));
    if (lf != std::string_view::npos && line.ends_with('\r')) line.pop_back();
    lines.push_back(AsField(line.c_str()));
    if (lf == std::string_view::npos || lf + 1 == rest.size()) break;
    rest.remove_prefix(lf + 1);
  }
  return lines;
}

class Session {
 public:
  Session(FuzzedDataProvider& in, tvx::fuzz::MemoryFile& file, OutputRec& out) : in_(in), file_(file), out_(out) {}

  void Run() {
    while (in_.remaining_bytes() > 0) Step();
  }

 private:
  enum class Op {
    kQuant, kIQuant, kToggle, kPoten, kSelector, kLabel, kOneParam, kTwoParam, kPstat, kNotes, kMuxNotes,
    kTableHeader, kCycleHeader, kColumns, kRow, kValue, kDataCol, kFormat, kFill, kCount
  };

  std::string Text() { return in_.ConsumeRandomLengthString(200); }
  float Real() {
    uint32_t bits = in_.ConsumeIntegral<uint32_t>();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  int32_t Int() { return in_.ConsumeIntegral<int32_t>(); }

  // What the last operation wrote: the file and the output's buffer together.
  std::string Written() {
    size_t in_file = file_.Size();
    std::string got;
    if (seen_ <= in_file) {
      got = file_.From(seen_);
      got.append(out_.buffer.get(), out_.used);
    } else {
      got.assign(out_.buffer.get() + (seen_ - in_file), out_.used - (seen_ - in_file));
    }
    seen_ += got.size();
    return got;
  }

  void Step() {
    auto op = Op(in_.ConsumeIntegralInRange<int>(0, int(Op::kCount) - 1));
    std::string tag = Text(), a = Text(), b = Text();
    const char *t = tag.c_str(), *pa = a.c_str(), *pb = b.c_str();
    switch (op) {
      case Op::kQuant: {
        float v = Real();
        OutQuantLine(t, v, pa);
        return Check({Field::Text(AsField(t)), Field::Text("QUANT"), Field::Real5E(v), Field::Text(AsField(pa))}, "QUANT");
      }
      case Op::kIQuant: {
        int32_t v = Int();
        OutIQuantLine(t, v, pa);
        return Check({Field::Text(AsField(t)), Field::Text("IQUANT"), Field::Int(v), Field::Text(AsField(pa))}, "IQUANT");
      }
      case Op::kToggle: {
        int on = Int();
        OutToggleLine(t, on, pa);
        return Check({Field::Text(AsField(t)), Field::Text("TOGGLE"), Field::Flag(on), Field::Text(AsField(pa))}, "TOGGLE");
      }
      case Op::kPoten: {
        float v = Real();
        int vs_eoc = Int();
        OutPotenLine(t, v, vs_eoc, pa);
        return Check({Field::Text(AsField(t)), Field::Text("POTEN"), Field::Real5E(v), Field::Flag(vs_eoc),
                      Field::Text(AsField(pa))},
                     "POTEN");
      }
      case Op::kSelector: {
        int32_t v = Int();
        OutSelectorLine(t, v, pa);
        return Check({Field::Text(AsField(t)), Field::Text("SELECTOR"), Field::Int(v), Field::Text(AsField(pa))},
                     "SELECTOR");
      }
      case Op::kLabel:
        OutLabelLine(t, pa, pb);
        return Check({Field::Text(AsField(t)), Field::Text("LABEL"), Field::Text(AsField(pa)), Field::Text(AsField(pb))},
                     "LABEL");
      case Op::kOneParam: {
        int on = Int();
        float v = Real();
        OutOneParamLine(t, on, v, pa, pb);
        return Check({Field::Text(AsField(t)), Field::Text("ONEPARAM"), Field::Flag(on), Field::Real5E(v),
                      Field::Text(AsField(pa)), Field::Text(AsField(pb))},
                     "ONEPARAM");
      }
      case Op::kTwoParam: {
        int on = Int();
        float v1 = Real(), v2 = Real();
        std::string c = Text();
        OutTwoParamLine(t, on, v1, v2, pa, pb, c.c_str());
        return Check({Field::Text(AsField(t)), Field::Text("TWOPARAM"), Field::Flag(on), Field::Real5E(v1),
                      Field::Real5E(v2), Field::Text(AsField(pa)), Field::Text(AsField(pb)), Field::Text(AsField(c.c_str()))},
                     "TWOPARAM");
      }
      case Op::kPstat:
        OutPstatLine(t, pa);
        return Check({Field::Text(AsField(t)), Field::Text("PSTAT"), Field::Text(AsField(pa)), Field::Text("Potentiostat")},
                     "PSTAT");
      case Op::kNotes:
        OutNotesLines(t, pa, pb);
        return CheckNotes({Field::Text(AsField(t)), Field::Text("NOTES")}, pa, AsField(pb));
      case Op::kMuxNotes:
        OutMuxNotesLines(t, pa);
        return CheckNotes({Field::Text("NOTES"), Field::Text(AsField(t))}, pa, "Notes...");
      case Op::kTableHeader: {
        uint32_t rows = in_.ConsumeIntegralInRange<uint32_t>(0, 0x7FFFFFFF);
        OutTableHeader(t, rows);
        return Check({Field::Text(AsField(t)), Field::Text("TABLE"), Field::Int(int32_t(rows))}, "TABLE");
      }
      case Op::kCycleHeader: {
        int32_t n = Int();
        OutTableCycleHeader(t, n);
        return Check({Field::Text(AsField(t) + std::to_string(n)), Field::Text("TABLE")}, "cycle TABLE");
      }
      case Op::kColumns: return Columns(Kind());
      case Op::kRow: return Row(Kind());
      case Op::kValue: return Value(a);
      case Op::kDataCol: return DataCol(t);
      case Op::kFormat: return Format(a);
      case Op::kFill: {
        // Brings the next line close to the end of the output's buffer.
        std::string pad(in_.ConsumeIntegralInRange<size_t>(0, OutputRec::kBufferSize + 1024), 'x');
        tvx::data::WriteText(out_, pad.data(), pad.size());
        if (Written() != pad) Fail("fill", "");
        return;
      }
      case Op::kCount: return;
    }
  }

  // A kind, now and then one past the last.
  OutTableKind Kind() { return OutTableKind(in_.ConsumeIntegralInRange<int>(0, OUT_TABLE_KIND_COUNT)); }

  void Check(const std::vector<Field>& fields, const char* what) { CheckRecord(Written(), fields, what); }

  void CheckNotes(std::vector<Field> head, const char* text, const std::string& prompt) {
    std::vector<std::string> lines = ReferenceNotes(text);
    head.push_back(Field::Int(int32_t(lines.size())));
    head.push_back(Field::Text(prompt));
    std::string got = Written();
    std::vector<std::string_view> records = Records(got);
    if (records.size() != lines.size() + 1) Fail("NOTES: one record per line", got);
    CheckRecord(records[0], head, "NOTES");
    for (size_t k = 0; k < lines.size(); ++k)
      CheckRecord(records[k + 1], {Field::Text(""), Field::Text(lines[k])}, "NOTES line");
  }

  void Columns(OutTableKind kind) {
    OutTableColumns(kind);
    std::string got = Written();
    if (kind >= OUT_TABLE_KIND_COUNT) {
      if (!got.empty()) Fail("columns of no kind", got);
      return;
    }
    const tvx::data::TableLayout& layout = tvx::data::LayoutOf(kind);
    std::vector<std::string_view> records = Records(got);
    if (records.size() != (layout.units ? 2u : 1u) || records[0] != layout.columns)
      Fail("columns: the column line, then the units line if any", got);
    // No unit without its column (the cyclic layout leaves Cycle without one).
    if (layout.units && SplitTabs(records[1]).size() > SplitTabs(records[0]).size())
      Fail("columns: more units than columns", got);
  }

  // A row against its kind's column line: Pt, the reals (T in %G), Over, Cycle.
  void Row(OutTableKind kind) {
    uint32_t point = in_.ConsumeIntegralInRange<uint32_t>(0, 0x7FFFFFFF);
    float reals[16];
    for (float& r : reals) r = Real();
    char over[7];
    uint32_t status = in_.ConsumeIntegral<uint32_t>();
    if (in_.ConsumeBool()) OutOverText(status, over);
    else OutImpedanceOverText(status, over);
    int32_t cycle = Int();
    OutTableRow(kind, point, reals, over, cycle);
    if (kind >= OUT_TABLE_KIND_COUNT) {
      std::string got = Written();
      if (!got.empty()) Fail("row of no kind", got);
      return;
    }
    std::string columns(tvx::data::LayoutOf(kind).columns);
    columns.resize(columns.size() - 2);
    std::vector<Field> fields;
    int next = 0;
    for (const std::string& name : SplitTabs(columns)) {
      if (name.empty()) fields.push_back(Field::Text(""));
      else if (name == "Pt") fields.push_back(Field::Int(int32_t(point)));
      else if (name == "Over") fields.push_back(Field::Text(over));
      else if (name == "Cycle") fields.push_back(Field::Int(cycle));
      else if (name == "T") fields.push_back(Field::RealG(reals[next++]));
      else fields.push_back(Field::Real5E(reals[next++]));
    }
    if (next != OutTableReals(kind)) Fail("row: the column line and the reals a row takes disagree", columns);
    Check(fields, "row");
  }

  void Value(const std::string& text) {
    Evalue v{};
    v.type = in_.ConsumeIntegral<uint16_t>();
    v.p.u = in_.ConsumeIntegral<uint32_t>();
    std::string expected;
    switch (v.type) {
      case EV_NIL: expected = "NIL"; break;
      case EV_INDEX: expected = std::to_string(v.p.i); break;
      case EV_BOOL: expected = v.p.u ? "T" : "F"; break;
      case EV_BITS: {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%X", unsigned(v.p.u));
        expected = hex;
        break;
      }
      case EV_STRING: {
        // Only a string of the heap: the payload is an offset into it.
        char* s = StringMake(text.c_str());
        if (!s || !EvalueMake(EV_STRING, &s)) std::abort();
        v.p.u = TvxOffset(s);
        expected = text.c_str();
        break;
      }
      default: break;
    }
    OutValue(&v);
    std::string got = Written();
    if (v.type == EV_REAL) {
      if (!ReadsBackAsReal(got, v.p.r, false)) Fail("REAL value", got);
    } else if (!expected.empty() || v.type == EV_STRING) {
      if (got != expected) Fail("value of type " + std::to_string(v.type), got);
    } else if (!got.starts_with("#<") || !got.ends_with(">")) {
      Fail("value of type " + std::to_string(v.type), got);
    }
  }

  void DataCol(const char* tag) {
    size_t rows = in_.ConsumeIntegralInRange<size_t>(0, 40);
    size_t columns = in_.ConsumeIntegralInRange<size_t>(1, 4);
    size_t column = in_.ConsumeIntegralInRange<size_t>(0, columns - 1);
    std::vector<float> table(rows * columns);
    for (float& r : table) r = Real();
    DataColView view{table.data(), uint16_t(column * sizeof(float)), uint16_t(columns * sizeof(float)), uint16_t(rows)};
    bool no_view = in_.ConsumeBool() && rows == 0;
    OutDataColBlock(tag, no_view ? nullptr : &view);
    std::string got = Written();
    std::vector<std::string_view> records = Records(got);
    if (records.size() != rows + 2) Fail("DATACOL: header, column line, a record per row", got);
    CheckRecord(records[0], {Field::Text(AsField(tag)), Field::Text("DATACOL"), Field::Int(int32_t(rows))}, "DATACOL");
    CheckRecord(records[1], {Field::Text(""), Field::Text("Pt"), Field::Text("Val")}, "DATACOL columns");
    for (size_t r = 0; r < rows; ++r)
      CheckRecord(records[r + 2], {Field::Text(""), Field::Int(int32_t(r)), Field::Real5E(table[r * columns + column])},
                  "DATACOL row");
  }

  // The formatter with a format of the fuzzer's own: into a buffer of any
  // size it stores what fits of the whole text, and never more.
  void Format(const std::string& format) {
    std::vector<std::string> texts;
    std::vector<FormatArg> args;
    size_t n = in_.ConsumeIntegralInRange<size_t>(0, 6);
    texts.reserve(n);
    for (size_t k = 0; k < n; ++k) {
      switch (in_.ConsumeIntegralInRange<int>(0, 3)) {
        case 0: args.push_back(FormatArg::Int(Int())); break;
        case 1: args.push_back(FormatArg::Unsigned(in_.ConsumeIntegral<uint32_t>())); break;
        case 2: args.push_back(FormatArg::Real(in_.ConsumeBool() ? double(Real()) : in_.ConsumeFloatingPoint<double>())); break;
        default: texts.push_back(Text()); args.push_back(FormatArg::Text(texts.back().c_str()));
      }
    }
    constexpr size_t kWhole = 1 << 16;
    auto whole = std::make_unique<char[]>(kWhole);
    int full = tvx::FormatArgs(whole.get(), kWhole, format.c_str(), args);
    size_t size = in_.ConsumeIntegralInRange<size_t>(0, 300);
    auto cut = std::make_unique<char[]>(size);  // exactly: one past it is caught
    int r = tvx::FormatArgs(cut.get(), size, format.c_str(), args);
    if (size == 0) {
      if (r > 0) Fail("format into no room stored something", format);
      return;
    }
    size_t stored = r >= 0 ? size_t(r) : strnlen(cut.get(), size);
    if (stored >= size || cut[stored] != '\0') Fail("format: stored past the room or without its NUL", format);
    if ((full < 0) != (r < 0)) Fail("format: whether a format fails depends on the room", format);
    if (std::string_view(cut.get(), stored) != std::string_view(whole.get(), std::min(stored, strnlen(whole.get(), kWhole))))
      Fail("format: what fits is not the start of the whole text", format);
  }

  FuzzedDataProvider& in_;
  tvx::fuzz::MemoryFile& file_;
  OutputRec& out_;
  size_t seen_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tvx::Regional comma = tvx::GetRegional();
  comma.decimal = ',';
  tvx::SetRegional(comma);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static tvx::fuzz::MemoryFile file("LINES.DTA");
  RunnerRec runner{};
  TvxSetCurrentRunner(&runner);
  if (!ChHeapInit(&runner)) std::abort();
  OutputRec out;
  out.buffer.reset(new char[OutputRec::kBufferSize]);
  if (!out.file.Open(file.path(), tvx::data::OutputFile::Mode::kReplace)) std::abort();
  out.owner = &runner;
  runner.output = &out;

  FuzzedDataProvider in(data, size);
  Session(in, file, out).Run();

  runner.output = nullptr;
  out.file.Close();
  ChHeapDestroy(&runner);
  TvxSetCurrentRunner(nullptr);
  return 0;
}
