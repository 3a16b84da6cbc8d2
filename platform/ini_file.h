// An INI file in memory, with the private-profile rules: section and key
// names compare without regard to case, the first section or key of a name
// wins, lines are trimmed of blanks, lines starting with ';' and lines that
// are neither "[section]" nor "key=value" are kept as they are but mean
// nothing. Changes keep every other line of the file untouched.
// A plain value type; not thread-safe (profile.h does the locking).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tvx::plat {

class IniDocument {
 public:
  static IniDocument Parse(std::string_view text);
  std::string Serialize() const;

  // Distinct section names in file order, as first spelled.
  std::vector<std::string> SectionNames() const;
  bool HasSection(std::string_view section) const;
  // Key names of the section in file order; null when there is no section.
  std::optional<std::vector<std::string>> KeyNames(std::string_view section) const;
  // The value as written, trimmed of blanks; null when absent.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;

  void AddSection(std::string_view section);
  void Set(std::string_view section, std::string_view key, std::string_view value);
  bool DeleteKey(std::string_view section, std::string_view key);
  bool DeleteSection(std::string_view section);

 private:
  enum class Kind { kOther, kSection, kKey };
  struct Line {
    std::string raw;
    Kind kind = Kind::kOther;
    std::string name;   // section or key name
    std::string value;  // key lines
  };
  struct Range {
    size_t header, end;  // header line, one past the section's last line
  };

  static Line ParseLine(std::string raw);
  std::optional<Range> Find(std::string_view section) const;
  std::optional<size_t> FindKey(const Range& r, std::string_view key) const;

  std::vector<Line> lines_;
  std::string eol_ = "\n";
  bool final_eol_ = true;
};

// Strips one pair of matching quotes ("..." or '...') around a value.
std::string_view StripQuotes(std::string_view value);

}  // namespace tvx::plat
