/*
 * Reads package submenus from an INI document. ReadPackageMenus walks PACKAGE0..PACKAGE9 and reads
 * each named section's prefixed keys, with suffixes taken from kDigits. Field splits each value
 * into text and path. Kept items get consecutive commands from first_command, shared across all
 * submenus up to kPackageItemsMax.
 */
#include "host/shell/package_menu.h"

#include "host/config/ini_values.h"
#include "host/config/settings.h"

namespace tvx {

namespace {
// Key suffix kDigits[d] shows as mnemonic kShown[d]: key EXPTA, index 10, becomes item "&B ...".
constexpr std::string_view kDigits = "0123456789ABCDE";  // the keys' last characters
constexpr std::string_view kShown = "123456789ABCDEF";   // the items' mnemonics
constexpr int kPackages = 10;

void SkipBlanks(std::string_view& s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
}

// A field: quoted up to the closing quote, else up to the comma.
std::string_view Field(std::string_view& s) {
  SkipBlanks(s);
  std::string_view field;
  if (!s.empty() && s.front() == '"') {
    size_t close = s.find('"', 1);
    // An unclosed quote takes the rest of the value; for `"a,b" x, p` the field is "a,b" and text
    // after the quote up to the comma is dropped.
    field = s.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
    s.remove_prefix(close == std::string_view::npos ? s.size() : close + 1);
    size_t comma = s.find(',');
    s.remove_prefix(comma == std::string_view::npos ? s.size() : comma + 1);
    return field;
  }
  size_t comma = s.find(',');
  field = s.substr(0, comma);
  s.remove_prefix(comma == std::string_view::npos ? s.size() : comma + 1);
  while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.remove_suffix(1);
  return field;
}
}  // namespace

std::optional<PackageEntry> ParsePackageEntry(std::string_view value) {
  std::string_view text = Field(value);
  std::string_view path = Field(value);
  // A rejected item uses no command number.
  if (path.empty() || path.size() > kPackagePathMax) return std::nullopt;
  return PackageEntry{std::string(text.substr(0, kPackageTextMax)), std::string(path)};
}

std::vector<PackageMenu> ReadPackageMenus(const plat::IniDocument& ini, const std::string& prefix,
                                          WORD first_command) {
  std::vector<PackageMenu> menus;
  size_t used = 0;
  for (int k = 0; k < kPackages && used < kPackageItemsMax; ++k) {
    std::string section = IniText(ini, GszAppName, "PACKAGE" + std::to_string(k), "");
    // An empty PACKAGEk is skipped, but k still picks the letter, so PACKAGE2 is always "&C". A
    // section lacking prefix0 gives no submenu even when later keys exist.
    if (section.empty() || !ini.Value(section, prefix + "0")) continue;
    PackageMenu menu;
    menu.title = std::string("&") + char('A' + k) + " " + IniText(ini, section, "NAME", section);
    // Missing or bad keys leave gaps in the mnemonics, not in the commands: keys EXPT0 and EXPT3
    // give "&1" and "&4" with first_command and first_command+1.
    for (size_t d = 0; d < kDigits.size() && used < kPackageItemsMax; ++d) {
      std::optional<std::string> value = ini.Value(section, prefix + kDigits[d]);
      if (!value) continue;
      std::optional<PackageEntry> entry = ParsePackageEntry(*value);
      if (!entry) continue;
      menu.items.push_back({WORD(first_command + used), std::string("&") + kShown[d] + " " + entry->text,
                            entry->path});
      ++used;
    }
    // The submenu is kept even when none of its items parsed.
    menus.push_back(std::move(menu));
  }
  return menus;
}

}  // namespace tvx
