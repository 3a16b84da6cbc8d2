// The parameter lines of the data file format: one line per parameter
// object (NOTES: a line and then one record per text line). Every text
// field goes through FieldText, so no tag, prompt or label can split a
// record.
#include <initializer_list>
#include <string>

#include "host/data/data_file_format.h"
#include "host/data/output_writer.h"

using namespace tvx::data;
using tvx::FormatArg;

namespace {

// An argument of a parameter line: a number, or a text made into a field.
struct Field {
  Field(float r) : arg(FormatArg::Real(r)) {}
  Field(int32_t i) : arg(FormatArg::Int(i)) {}
  Field(const char* text) : text(FieldText(text)) { arg = FormatArg::Text(nullptr); }
  FormatArg arg;
  std::string text;
};

void Line(const char* format, std::initializer_list<Field> fields) {
  OutputRec* o = WritableOutput();
  if (!o) return;
  FormatArg args[8];
  size_t n = 0;
  for (const Field& f : fields) {
    args[n] = f.arg;
    if (f.arg.kind == FormatArg::Kind::Text) args[n].s = f.text.c_str();
    ++n;
  }
  WriteFormatArgs(*o, format, std::span<const FormatArg>(args, n));
}

inline int32_t Flag(int on) { return on ? 'T' : 'F'; }

void NotesRecords(const char* head_format, const char* tag, const char* text, const char* prompt) {
  std::vector<std::string> lines = NotesLines(text);
  Line(head_format, {tag, int32_t(lines.size()), prompt});
  for (const std::string& line : lines) Line("\t%s\r\n", {line.c_str()});
}

}  // namespace

extern "C" {

void OutQuantLine(const char* tag, float value, const char* prompt) {
  Line("%s\tQUANT\t%$.5E\t%s\r\n", {tag, value, prompt});
}

void OutIQuantLine(const char* tag, int32_t value, const char* prompt) {
  Line("%s\tIQUANT\t%ld\t%s\r\n", {tag, value, prompt});
}

void OutToggleLine(const char* tag, int on, const char* prompt) {
  Line("%s\tTOGGLE\t%c\t%s\r\n", {tag, Flag(on), prompt});
}

void OutPotenLine(const char* tag, float value, int vs_eoc, const char* prompt) {
  Line("%s\tPOTEN\t%$.5E\t%c\t%s\r\n", {tag, value, Flag(vs_eoc), prompt});
}

void OutSelectorLine(const char* tag, int32_t selection, const char* prompt) {
  Line("%s\tSELECTOR\t%d\t%s\r\n", {tag, selection, prompt});
}

void OutLabelLine(const char* tag, const char* text, const char* prompt) {
  Line("%s\tLABEL\t%s\t%s\r\n", {tag, text, prompt});
}

void OutOneParamLine(const char* tag, int on, float value, const char* prompt, const char* value_prompt) {
  Line("%s\tONEPARAM\t%c\t%$.5E\t%s\t%s\r\n", {tag, Flag(on), value, prompt, value_prompt});
}

void OutTwoParamLine(const char* tag, int on, float value1, float value2, const char* prompt,
                     const char* value1_prompt, const char* value2_prompt) {
  Line("%s\tTWOPARAM\t%c\t%$.5E\t%$.5E\t%s\t%s\t%s\r\n",
       {tag, Flag(on), value1, value2, prompt, value1_prompt, value2_prompt});
}

void OutPstatLine(const char* tag, const char* label) {
  Line("%s\tPSTAT\t%s\t%s\r\n", {tag, label, "Potentiostat"});
}

void OutNotesLines(const char* tag, const char* text, const char* prompt) {
  NotesRecords("%s\tNOTES\t%d\t%s\r\n", tag, text, prompt);
}

void OutMuxNotesLines(const char* tag, const char* text) {
  NotesRecords("NOTES\t%s\t%d\t%s\r\n", tag, text, "Notes...");
}

}  // extern "C"
