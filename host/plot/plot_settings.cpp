/*
 * Reads the snap mode and the hidden-points switch from the program's profile.
 */
#include "host/plot/plot_settings.h"

#include <strings.h>

#include "host/config/settings.h"
#include "platform/profile.h"

namespace tvx::plot {

SnapMode SnapModeFromText(const char* text) {
  if (!text) return SnapMode::kOff;
  if (strcasecmp(text, "LOCAL") == 0) return SnapMode::kLocal;
  if (strcasecmp(text, "GLOBAL") == 0) return SnapMode::kGlobal;
  return SnapMode::kOff;
}

SnapMode SnapModeFromProfile() {
  char text[16];
  // A missing key gives the empty default, which SnapModeFromText turns into kOff.
  plat::GetPrivateProfileString(GszAppName, "SnapMode", "", text, sizeof text, GszProfile);
  return SnapModeFromText(text);
}

bool ShowHiddenPointsFromProfile() {
  // Any nonzero integer turns it on; a missing key reads as 0.
  return plat::GetPrivateProfileInt("DEBUG", "ShowHiddenPoints", 0, GszProfile) != 0;
}

}  // namespace tvx::plot
