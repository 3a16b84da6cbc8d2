/*
 * Turns a DLGTEMPLATE in memory into DialogTemplateData with a Cursor that moves through it field
 * by field. The header comes first, then the menu, class and title fields, then the font when
 * DS_SETFONT is set, and then each item starting at a 4-byte offset from the template's start.
 * Class and title fields can each be empty, an ordinal or a UTF-16 string.
 */
#include "platform/dialog_template_reader.h"

#include <cstdint>
#include <cstring>

namespace tvx::plat {

namespace {

// Walks the template word by word; templates are WORD-aligned throughout.
class Cursor {
 public:
  explicit Cursor(const unsigned char* at) : at_(at) {}
  template <class T>
  T Read() {
    // memcpy lets a whole record be read from an address of any alignment.
    T v;
    std::memcpy(&v, at_, sizeof v);
    at_ += sizeof v;
    return v;
  }
  WORD Word() { return Read<WORD>(); }
  void Skip(size_t bytes) { at_ += bytes; }
  void AlignTo4(const unsigned char* base) {
    while ((at_ - base) % 4) ++at_;
  }
  const unsigned char* at() const { return at_; }

  std::string String() {
    std::string s;
    // Reads UTF-16 units up to the zero terminator; any unit above 0xFF becomes '?'.
    for (WORD c = Word(); c != 0; c = Word()) s += c <= 0xFF ? char(c) : '?';
    return s;
  }

  // A sz_Or_Ord field: 0 (empty), 0xFFFF and an ordinal, or a string.
  void StringOrOrdinal(std::string* text, int* ordinal) {
    WORD first = Read<WORD>();
    if (first == 0) return;
    if (first == 0xFFFF) {
      WORD n = Word();
      if (ordinal) *ordinal = n;
      return;
    }
    // The first word was the string's first character, so the cursor steps back to read it.
    at_ -= sizeof(WORD);
    *text = String();
  }

 private:
  const unsigned char* at_;
};

RECT Units(short x, short y, short cx, short cy) { return RECT{x, y, x + cx, y + cy}; }

}  // namespace

std::optional<DialogTemplateData> ReadDialogTemplate(const void* dialog_template) {
  if (!dialog_template) return std::nullopt;
  const auto* base = static_cast<const unsigned char*>(dialog_template);
  Cursor c(base);
  auto header = c.Read<DLGTEMPLATE>();
  // This is the first DWORD of a DLGTEMPLATEEX: low word 1 and high word 0xFFFF.
  if ((header.style & 0xFFFF0000u) == 0xFFFF0000u && (header.style & 0xFFFF) == 1) return std::nullopt;
  DialogTemplateData d;
  d.style = header.style;
  d.ex_style = header.dwExtendedStyle;
  d.units = Units(header.x, header.y, header.cx, header.cy);
  std::string menu;
  // Ordinals of the menu, class and title land here and are dropped.
  int ordinal = 0;
  c.StringOrOrdinal(&menu, &ordinal);
  c.StringOrOrdinal(&d.class_name, &ordinal);
  c.StringOrOrdinal(&d.title, &ordinal);
  if (header.style & DS_SETFONT) {
    c.Word();    // point size
    c.String();  // face name
  }
  for (int k = 0; k < header.cdit; ++k) {
    // Offsets are measured from `base`, so items line up however the caller aligned the template.
    c.AlignTo4(base);
    auto item = c.Read<DLGITEMTEMPLATE>();
    TemplateItem t;
    t.style = item.style;
    t.ex_style = item.dwExtendedStyle;
    t.units = Units(item.x, item.y, item.cx, item.cy);
    t.id = item.id;
    c.StringOrOrdinal(&t.class_name, &t.class_ordinal);
    int title_ordinal = 0;  // a resource (an icon's); we have none to load
    c.StringOrOrdinal(&t.title, &title_ordinal);
    WORD extra = c.Word();
    // The count includes its own word, so creation data points at the count and the rest is
    // skipped; for example a count of 6 skips 4 more bytes, and 0 or 2 means there is none.
    if (extra > sizeof(WORD)) {
      t.creation_data = c.at() - sizeof(WORD);
      c.Skip(extra - sizeof(WORD));
    }
    d.items.push_back(std::move(t));
  }
  return d;
}

}  // namespace tvx::plat
