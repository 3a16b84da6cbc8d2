/*
 * Reads the intl keys from the given profile file and installs the resulting characters once
 * through RegionalFromProfile and SetRegional.
 */
#include "host/script/numtext/regional_profile.h"

#include "host/script/numtext/regional.h"
#include "platform/profile.h"

namespace tvx {

void LoadRegionalSettings(const char* profile_file) {
  constexpr DWORD kText = 8;
  char decimal[kText], time[kText], date[kText];
  // An empty default makes an absent key read as an empty text, so RegionalFromProfile keeps the
  // built-in character.
  plat::GetPrivateProfileString("intl", "sDecimal", "", decimal, kText, profile_file);
  plat::GetPrivateProfileString("intl", "sTime", "", time, kText, profile_file);
  plat::GetPrivateProfileString("intl", "sDate", "", date, kText, profile_file);
  // A missing iDate reads as 0, month-day-year.
  int order = int(plat::GetPrivateProfileInt("intl", "iDate", 0, profile_file));
  SetRegional(RegionalFromProfile(decimal, time, order, date));
}

}  // namespace tvx
