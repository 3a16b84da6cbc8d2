// The sizes of the Setup dialog's parts in dialog units, derived from the
// Setup font each time a dialog is built. The widgets
// of the libraries read three of them through WIDGETHEIGHT, EDITHEIGHT and
// STATICHEIGHT (dialog_template.h); the others are the dialog's own.
#pragma once
#include "platform/dialog.h"

namespace tvx::setup {

// What the metrics need of a font, in pixels.
struct MetricsFont {
  int text_height;  // the font's full line height
  int char_width;   // its average character width
};

// The dialog base units of the font dialogs are measured in, in pixels.
struct DialogBaseUnits {
  int x, y;
};

// Setup dialogs name no font of their own, so they are measured in the
// system's dialog base units. The standard dialog font is 8 dialog units
// high: the metrics are then 11, 10, 8, 14, 36 and 4, the character unit 4
// and the text unit 8. It stands for the Setup font until the user picks
// one.
inline constexpr MetricsFont kStandardSetupFont{plat::kStandardDialogFont.height,
                                                plat::kStandardDialogFont.average_width};
inline constexpr DialogBaseUnits kStandardBaseUnits{plat::kDialogBaseUnitX, plat::kDialogBaseUnitY};

struct DialogMetrics {
  int widget_height, edit_height, static_height;
  int button_height, button_width, gap;
  int char_unit;  // what SetUnits gets first
  int text_unit;  // and second: the font's height in dialog units
  bool operator==(const DialogMetrics&) const = default;
};

// Fonts outside these bounds (a damaged settings file, a zero width) are
// read as the standard font: a dialog of them could not be laid out.
inline constexpr int kMinFontPixels = 1, kMaxFontPixels = 200;

DialogMetrics ComputeDialogMetrics(MetricsFont font, DialogBaseUnits base = kStandardBaseUnits);

// Computes the metrics of the Setup font as the front end last measured it
// (log_font.h) and publishes the three that widgets read. Called on the
// thread that builds a dialog, before sizing.
DialogMetrics UseSetupFont();

}  // namespace tvx::setup
