/*
 * Keeps the main window's placement behind a mutex, reads and writes it in the WINDOW section, and
 * scales it to the current screen. At start, ResetWindowPlacement installs the values from the INI
 * and clears the reported flag. SetWindowPlacement stores each report from the front end and sets
 * the flag, so SettingsSave writes a placement only after a report. PlaceOnScreen turns a stored
 * placement into a rectangle on a screen of the given size.
 */
#include "host/config/window_placement.h"

#include <algorithm>
#include <mutex>
#include <string>

#include "host/config/ini_values.h"

namespace tvx {

namespace {
constexpr const char* kSection = "WINDOW";

std::mutex g_mutex;
WindowPlacement g_placement;  // guarded by g_mutex
bool g_reported = false;      // guarded by g_mutex

// 64-bit products: hostile values must not overflow.
int Scale(long long v, long long screen, long long old_screen) { return int(v * screen / old_screen); }
}  // namespace

ScreenRect PlaceOnScreen(const WindowPlacement& p, int screen_width, int screen_height) {
  if (p.cx <= 0 || p.cy <= 0 || screen_width <= 0 || screen_height <= 0) return {};
  ScreenRect r;
  // A left or top past the old screen's edge leaves nothing to show.
  r.x = Scale(std::clamp(p.left, 0, p.cx), screen_width, p.cx);
  r.width = Scale(std::min(p.cx, p.right), screen_width, p.cx) - r.x;
  r.y = Scale(std::clamp(p.top, 0, p.cy), screen_height, p.cy);
  r.height = Scale(std::min(p.cy, p.bottom), screen_height, p.cy) - r.y;
  // A right at or before the left, or a non-positive right or bottom, gives a null rectangle and
  // so the default place.
  if (r.width <= 0 || r.height <= 0) return {};
  return r;
}

WindowPlacement ReadWindowPlacement(const plat::IniDocument& ini) {
  WindowPlacement p;
  p.cx = IniInt(ini, kSection, "cx", 0);
  p.cy = IniInt(ini, kSection, "cy", 0);
  p.left = IniInt(ini, kSection, "left", 0);
  p.top = IniInt(ini, kSection, "top", 0);
  p.right = IniInt(ini, kSection, "right", 0);
  p.bottom = IniInt(ini, kSection, "bottom", 0);
  // A missing key gives 1, the same as the struct's default of true.
  p.zoomed = IniInt(ini, kSection, "zoomed", 1) != 0;
  return p;
}

void WriteWindowPlacement(const WindowPlacement& p, plat::IniDocument& ini) {
  ini.Set(kSection, "cx", std::to_string(p.cx));
  ini.Set(kSection, "cy", std::to_string(p.cy));
  ini.Set(kSection, "left", std::to_string(p.left));
  ini.Set(kSection, "top", std::to_string(p.top));
  ini.Set(kSection, "right", std::to_string(p.right));
  ini.Set(kSection, "bottom", std::to_string(p.bottom));
  ini.Set(kSection, "zoomed", p.zoomed ? "1" : "0");
}

WindowPlacement CurrentWindowPlacement() {
  std::lock_guard lock(g_mutex);
  return g_placement;
}

void SetWindowPlacement(const WindowPlacement& p) {
  std::lock_guard lock(g_mutex);
  g_placement = p;
  // Marks the placement as reported, which makes SettingsSave write it.
  g_reported = true;
}

bool WindowPlacementReported() {
  std::lock_guard lock(g_mutex);
  return g_reported;
}

void ResetWindowPlacement(const WindowPlacement& from_ini) {
  std::lock_guard lock(g_mutex);
  g_placement = from_ini;
  g_reported = false;
}

}  // namespace tvx
