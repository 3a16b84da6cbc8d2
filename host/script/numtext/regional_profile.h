// The regional characters from the configuration: section "intl" of the
// given profile file, keys sDecimal, sTime, iDate and sDate; an absent key
// keeps its default.
#pragma once

namespace tvx {

// Call once at start-up, before any runner starts (see SetRegional).
void LoadRegionalSettings(const char* profile_file);

}  // namespace tvx
