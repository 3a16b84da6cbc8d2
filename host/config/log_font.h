// The editor and Setup fonts as the system's logical-font records, kept in
// sections EDITOR_FONT and SETUP_FONT of "KORVEL.INI" (decimal fields, the
// face name up to 19 characters) and written back at exit. The front end
// makes real fonts from them; the Setup dialogs lay themselves out from the
// Setup font's metrics, which the front end measures and stores here
// whenever it makes that font. Any thread: a mutex guards the records.
#pragma once
#include <string>
#include <vector>

#include "platform/ini_file.h"

namespace tvx {

struct LogFont {
  static constexpr size_t kFaceMax = 19;
  int height = 0;  // < 0: character height in pixels; > 0: cell height; 0: the default size
  int width = 0;
  int escapement = 0, orientation = 0;
  int weight = 0;  // 0 default, 400 normal, 700 bold
  int italic = 0, underline = 0, strike_out = 0;
  int char_set = 0, out_precision = 0, clip_precision = 0, quality = 0, pitch_and_family = 0;
  std::string face = "0";  // "0": the default face, as the file's default says
  bool operator==(const LogFont&) const = default;
};

LogFont ReadLogFont(const plat::IniDocument& ini, const char* section);
void WriteLogFont(const LogFont& font, plat::IniDocument& ini, const char* section);
// The record's numeric keys, Height to PitchAndFamily.
std::vector<const char*> LogFontNumberKeys();

inline constexpr const char* kEditorFontSection = "EDITOR_FONT";
inline constexpr const char* kSetupFontSection = "SETUP_FONT";

LogFont EditorFont();
LogFont SetupFont();
void SetEditorFont(const LogFont& font);
void SetSetupFont(const LogFont& font);

// What a dialog needs of its font, in pixels: the text height, the average
// character width, and the dialog base units derived from them (a dialog
// unit is base_x / 4 pixels across and base_y / 8 pixels down).
struct FontMetrics {
  int text_height = 16;
  int average_char_width = 7;
  int base_x() const { return average_char_width; }
  int base_y() const { return text_height; }
  int DialogXToPixels(int units) const { return units * base_x() / 4; }
  int DialogYToPixels(int units) const { return units * base_y() / 8; }
};

// The Setup font's metrics, as the front end last measured them; without a
// front end (tarvix run) an estimate from the record's height.
FontMetrics SetupFontMetrics();
void SetSetupFontMetrics(const FontMetrics& metrics);

}  // namespace tvx
