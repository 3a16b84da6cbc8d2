/*
 * Keeps an INI file as a list of lines, each with its raw text and a parsed kind (section header,
 * key, or other). Queries scan the lines for the first case-insensitive name match. Edits insert,
 * replace or erase whole lines, so Serialize gives back every untouched line as it was. The line
 * ending is taken from the first line, along with whether the text ended in a newline.
 */
#include "platform/ini_file.h"

#include "platform/text.h"

namespace tvx::plat {

namespace {
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && (Blank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}
}  // namespace

std::string_view StripQuotes(std::string_view v) {
  // Only a matching pair is stripped: 'a' gives a, while "a' and a lone " stay as they are.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// line := blanks ( "[" name "]" anything | ";" anything | key "=" value | anything )
IniDocument::Line IniDocument::ParseLine(std::string raw) {
  Line line;
  std::string_view s = Trim(raw);
  if (!s.empty() && s.front() == '[') {
    size_t close = s.find(']');
    // A "[" without "]" stays an ordinary line. Text after "]" is ignored and the name is not
    // trimmed, so "[ a ]x" names " a ".
    if (close != std::string_view::npos) {
      line.kind = Kind::kSection;
      line.name = std::string(s.substr(1, close - 1));
    }
  } else if (!s.empty() && s.front() != ';') {
    // The split is at the first '=': "a=b=c" has key a and value b=c, and "=x" has an empty key,
    // so it stays an ordinary line.
    size_t eq = s.find('=');
    std::string_view key = eq == std::string_view::npos ? std::string_view{} : Trim(s.substr(0, eq));
    if (!key.empty()) {
      line.kind = Kind::kKey;
      line.name = std::string(key);
      line.value = std::string(Trim(s.substr(eq + 1)));
    }
  }
  line.raw = std::move(raw);
  return line;
}

IniDocument IniDocument::Parse(std::string_view text) {
  IniDocument doc;
  // Empty text gives no lines and keeps the defaults: "\n" endings and a final newline.
  if (text.empty()) return doc;
  size_t first_nl = text.find('\n');
  // Only the first line decides the ending, so mixed endings are written back in that one style.
  if (first_nl != std::string_view::npos && first_nl > 0 && text[first_nl - 1] == '\r') doc.eol_ = "\r\n";
  doc.final_eol_ = text.back() == '\n';
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    size_t end = nl == std::string_view::npos ? text.size() : nl;
    std::string_view raw = text.substr(start, end - start);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    doc.lines_.push_back(ParseLine(std::string(raw)));
    // A final newline adds no empty line: "a\n" is one line, while "a\n\n" is two ("a" and "").
    start = end + 1;
  }
  return doc;
}

std::string IniDocument::Serialize() const {
  std::string out;
  for (size_t i = 0; i < lines_.size(); ++i) {
    out += lines_[i].raw;
    // Writes an ending between lines, and after the last one only when the parsed text had one.
    if (i + 1 < lines_.size() || final_eol_) out += eol_;
  }
  return out;
}

std::optional<IniDocument::Range> IniDocument::Find(std::string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind != Kind::kSection || !EqualNoCase(lines_[i].name, section)) continue;
    // The range runs up to the next header of any name; a later section with the same name is
    // never reached.
    size_t end = i + 1;
    while (end < lines_.size() && lines_[end].kind != Kind::kSection) ++end;
    return Range{i, end};
  }
  return std::nullopt;
}

std::optional<size_t> IniDocument::FindKey(const Range& r, std::string_view key) const {
  for (size_t i = r.header + 1; i < r.end; ++i)
    if (lines_[i].kind == Kind::kKey && EqualNoCase(lines_[i].name, key)) return i;
  return std::nullopt;
}

std::vector<std::string> IniDocument::SectionNames() const {
  std::vector<std::string> names;
  for (const Line& l : lines_) {
    if (l.kind != Kind::kSection) continue;
    bool seen = false;
    // Keeps the first spelling; "[A]" then "[a]" lists only "A".
    for (const std::string& n : names) seen = seen || EqualNoCase(n, l.name);
    if (!seen) names.push_back(l.name);
  }
  return names;
}

bool IniDocument::HasSection(std::string_view section) const { return Find(section).has_value(); }

std::optional<std::vector<std::string>> IniDocument::KeyNames(std::string_view section) const {
  std::optional<Range> r = Find(section);
  if (!r) return std::nullopt;
  std::vector<std::string> keys;
  for (size_t i = r->header + 1; i < r->end; ++i)
    if (lines_[i].kind == Kind::kKey) keys.push_back(lines_[i].name);
  return keys;
}

std::optional<std::string> IniDocument::Value(std::string_view section, std::string_view key) const {
  std::optional<Range> r = Find(section);
  if (!r) return std::nullopt;
  std::optional<size_t> k = FindKey(*r, key);
  if (!k) return std::nullopt;
  return lines_[*k].value;
}

void IniDocument::AddSection(std::string_view section) {
  if (HasSection(section)) return;
  // Makes sure the old last line gets its line ending before the new header follows it.
  if (!lines_.empty() && !final_eol_) final_eol_ = true;
  lines_.push_back(ParseLine("[" + std::string(section) + "]"));
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  AddSection(section);
  // Find cannot fail here, since AddSection has just made sure the section exists.
  Range r = *Find(section);
  std::optional<size_t> k = FindKey(r, key);
  if (k) {
    Line& l = lines_[*k];
    // Rebuilds the line from the first spelling of the key, so the line's original spacing is
    // lost.
    l = ParseLine(l.name + "=" + std::string(value));
    return;
  }
  // After the section's last line that is not blank, so blank lines that
  // separate sections stay between them.
  size_t at = r.end;
  while (at > r.header + 1 && Trim(lines_[at - 1].raw).empty()) --at;
  // Example: header at 0, then "a=1", a blank line, and the next header at 3. `at` moves back from
  // 3 to 2, so the new key goes before the blank line.
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                ParseLine(std::string(key) + "=" + std::string(value)));
}

bool IniDocument::DeleteKey(std::string_view section, std::string_view key) {
  std::optional<Range> r = Find(section);
  if (!r) return false;
  std::optional<size_t> k = FindKey(*r, key);
  if (!k) return false;
  // Only the first matching key is removed; a later duplicate then becomes the visible one.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*k));
  return true;
}

bool IniDocument::DeleteSection(std::string_view section) {
  std::optional<Range> r = Find(section);
  if (!r) return false;
  // Removes the header and every line up to the next header, comments and blank lines included,
  // but only for the first section of that name.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(r->header),
               lines_.begin() + static_cast<std::ptrdiff_t>(r->end));
  return true;
}

}  // namespace tvx::plat
