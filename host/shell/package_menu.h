// The package submenus of the Experiment and Analysis menus: each key
// PACKAGE0..PACKAGE9 of section Tarvix names a section that, when it has
// the key EXPT0 (or ANAL0), becomes a submenu "&A name" (B for PACKAGE1...)
// whose items come from its keys EXPT0..EXPT9, EXPTA..EXPTE, each
// "menu text, path" (a field may be in double quotes). Read once at start;
// plain values.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini_file.h"
#include "tarvix/wintypes.h"

namespace tvx {

struct PackageItem {
  WORD command;
  std::string text;  // "&1 menu text"
  std::string path;
  bool operator==(const PackageItem&) const = default;
};

struct PackageMenu {
  std::string title;  // "&A name"
  std::vector<PackageItem> items;
  bool operator==(const PackageMenu&) const = default;
};

inline constexpr size_t kPackageItemsMax = 128;  // over all submenus of a list
inline constexpr size_t kPackageTextMax = 260;
inline constexpr size_t kPackagePathMax = 256;

// The two fields of an item's value; none when there is no path, or the
// path is longer than kPackagePathMax (cut, it would name another file).
// A menu text longer than kPackageTextMax is cut.
struct PackageEntry {
  std::string text, path;
};
std::optional<PackageEntry> ParsePackageEntry(std::string_view value);

std::vector<PackageMenu> ReadPackageMenus(const plat::IniDocument& ini, const std::string& prefix,
                                          WORD first_command);

}  // namespace tvx
