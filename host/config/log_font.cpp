/*
 * Reads, writes and keeps the editor and Setup font records. One table of key names and member
 * pointers drives reading, writing and listing the numeric keys, so the three always agree. Both
 * records and the Setup font's measured metrics sit behind one mutex. Setting a different Setup
 * font drops the stored metrics, so SetupFontMetrics estimates from the height until
 * SetSetupFontMetrics stores a new measurement.
 */
#include "host/config/log_font.h"

#include <cstdlib>
#include <mutex>
#include <optional>

#include "host/config/ini_values.h"

namespace tvx {

namespace {
struct Field {
  const char* key;
  int LogFont::*member;
};
// Keys are read and written in this order, and LogFontNumberKeys lists them in this order too. A
// new int field of LogFont is saved only if it has an entry here.
constexpr Field kFields[] = {
    {"Height", &LogFont::height},
    {"Width", &LogFont::width},
    {"Escapement", &LogFont::escapement},
    {"Orientation", &LogFont::orientation},
    {"Weight", &LogFont::weight},
    {"Italic", &LogFont::italic},
    {"Underline", &LogFont::underline},
    {"StrikeOut", &LogFont::strike_out},
    {"CharSet", &LogFont::char_set},
    {"OutPrecision", &LogFont::out_precision},
    {"ClipPrecision", &LogFont::clip_precision},
    {"Quality", &LogFont::quality},
    {"PitchAndFamily", &LogFont::pitch_and_family},
};

std::mutex g_mutex;
LogFont g_editor, g_setup;                   // guarded by g_mutex
std::optional<FontMetrics> g_setup_metrics;  // guarded by g_mutex
}  // namespace

LogFont ReadLogFont(const plat::IniDocument& ini, const char* section) {
  LogFont f;
  for (const Field& field : kFields) f.*field.member = IniInt(ini, section, field.key, 0);
  f.face = IniText(ini, section, "FaceName", "0").substr(0, LogFont::kFaceMax);
  // A present but empty FaceName comes back as "", and that is turned into the default "0".
  if (f.face.empty()) f.face = "0";
  return f;
}

void WriteLogFont(const LogFont& font, plat::IniDocument& ini, const char* section) {
  for (const Field& field : kFields) ini.Set(section, field.key, std::to_string(font.*field.member));
  ini.Set(section, "FaceName", font.face.substr(0, LogFont::kFaceMax));
}

std::vector<const char*> LogFontNumberKeys() {
  std::vector<const char*> keys;
  for (const Field& field : kFields) keys.push_back(field.key);
  return keys;
}

LogFont EditorFont() {
  std::lock_guard lock(g_mutex);
  return g_editor;
}

LogFont SetupFont() {
  std::lock_guard lock(g_mutex);
  return g_setup;
}

void SetEditorFont(const LogFont& font) {
  std::lock_guard lock(g_mutex);
  g_editor = font;
}

void SetSetupFont(const LogFont& font) {
  std::lock_guard lock(g_mutex);
  // Setting an equal record keeps the measured metrics.
  if (!(g_setup == font)) g_setup_metrics.reset();  // measured for the old font
  g_setup = font;
}

FontMetrics SetupFontMetrics() {
  std::lock_guard lock(g_mutex);
  if (g_setup_metrics) return *g_setup_metrics;
  FontMetrics m;
  // A height of 0 means the default size, so the default metrics of 16 and 7 are returned.
  if (g_setup.height != 0) {
    m.text_height = std::abs(g_setup.height);
    // The width is 7/16 of the height, rounded. A height of -16 gives (112+8)/16 = 7, the same as
    // the defaults, and a height of 20 gives 148/16 = 9.
    m.average_char_width = int((static_cast<long long>(m.text_height) * 7 + 8) / 16);
  }
  return m;
}

void SetSetupFontMetrics(const FontMetrics& metrics) {
  std::lock_guard lock(g_mutex);
  g_setup_metrics = metrics;
}

}  // namespace tvx
