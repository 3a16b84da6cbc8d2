// Values of an INI document read once it is loaded, with the private-profile
// readers' rules (quotes stripped, a missing or empty value gives the
// default), so the settings read the whole file in one go.
#pragma once
#include <string>
#include <string_view>

#include "platform/ini_file.h"

namespace tvx {

std::string IniText(const plat::IniDocument& ini, std::string_view section, std::string_view key,
                    std::string_view fallback);
// Optional sign and decimal digits, up to the first other character ("12ab"
// is 12, "ab" is 0); a value beyond int saturates rather than wrapping.
int IniInt(const plat::IniDocument& ini, std::string_view section, std::string_view key, int fallback);
// Whether the value is present and starts like a number.
bool IniIsNumber(const plat::IniDocument& ini, std::string_view section, std::string_view key);

}  // namespace tvx
