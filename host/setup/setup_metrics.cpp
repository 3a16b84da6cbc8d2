#include "host/setup/setup_metrics.h"

#include "host/config/log_font.h"
#include "tarvix/dialog_template.h"

namespace tvx::setup {

namespace {
bool Sane(int pixels) { return pixels >= kMinFontPixels && pixels <= kMaxFontPixels; }

// Widgets read the variables without a lock; they are written only when
// the font changed them, so dialogs of one font never race on them.
void Publish(int* variable, int value) {
  if (__atomic_load_n(variable, __ATOMIC_RELAXED) != value) __atomic_store_n(variable, value, __ATOMIC_RELAXED);
}
}  // namespace

DialogMetrics ComputeDialogMetrics(MetricsFont font, DialogBaseUnits base) {
  if (!Sane(font.text_height) || !Sane(font.char_width)) font = kStandardSetupFont;
  if (!Sane(base.x) || !Sane(base.y)) base = kStandardBaseUnits;
  int h = (4 * font.text_height + base.x - 1) / base.x;
  return DialogMetrics{h * 11 / 8, h * 10 / 8, h,          h * 14 / 8,
                       h * 36 / 8, h * 4 / 8,  8 * font.char_width / base.y, h};
}

DialogMetrics UseSetupFont() {
  MetricsFont font = kStandardSetupFont;
  if (tvx::SetupFont().height != 0) {
    FontMetrics measured = SetupFontMetrics();
    font = {measured.text_height, measured.average_char_width};
  }
  DialogMetrics m = ComputeDialogMetrics(font);
  Publish(&WIDGETHEIGHT, m.widget_height);
  Publish(&EDITHEIGHT, m.edit_height);
  Publish(&STATICHEIGHT, m.static_height);
  return m;
}

}  // namespace tvx::setup
