// The data file format in one place: every line that the host and the
// libraries write (the Out* calls of tarvix/output.h are made from these),
// the curves' table layouts, and the print forms of values.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "tarvix/output.h"

namespace tvx::data {

// One table layout of the curves.
struct TableLayout {
  OutTableKind kind;
  const char* columns;  // the column line
  const char* units;    // the units line, or none
  const char* row;      // the row format: Pt, [T], reals, [Over], [Cycle]
};

// What a row format takes, read from the format itself so that the row
// writer cannot disagree with it: the point number (%d) first; reals, the
// time column (%$G) first where present, the others %$.5E; the overload
// text (%s); a second %d, the cycle number.
struct RowShape {
  int reals = 0;
  bool time = false;
  bool over = false;
  bool cycle = false;
};

constexpr RowShape ShapeOf(std::string_view row) {
  RowShape s;
  int integers = 0;
  for (size_t i = 0; i < row.size(); ++i) {
    std::string_view at = row.substr(i);
    if (at.starts_with("%$G")) {
      s.time = true;
      ++s.reals;
    } else if (at.starts_with("%$.5E")) {
      ++s.reals;
    } else if (at.starts_with("%s")) {
      s.over = true;
    } else if (at.starts_with("%d") && integers++ > 0) {
      s.cycle = true;
    }
  }
  return s;
}

const TableLayout& LayoutOf(OutTableKind kind);
RowShape ShapeOfKind(OutTableKind kind);

// A text as one field: TAB, CR and LF become blanks.
std::string FieldText(const char* text);
// The lines of a notes text, each as a field: split at line feeds, a CR
// before a line feed dropped; a final line feed starts no line, and an
// empty text is one empty line.
std::vector<std::string> NotesLines(const char* text);

}  // namespace tvx::data
