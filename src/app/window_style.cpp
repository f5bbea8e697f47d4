#include "app/window_style.h"

namespace app {

QFont SansFont(double points, bool bold) {
  QFont font;
  font.setFamilies({"Liberation Sans", "Arial", "DejaVu Sans"});
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

QFont FixedPitchFont() {
  QFont font;
  font.setFamilies({"Liberation Mono", "Courier New", "DejaVu Sans Mono"});
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  font.setPointSizeF(8.25);
  return font;
}

QFont CondensedFont() {
  QFont font;
  font.setFamilies({"Liberation Sans Narrow", "Arial Narrow", "DejaVu Sans Condensed"});
  font.setStyleHint(QFont::SansSerif);
  font.setStretch(QFont::Condensed);
  font.setPointSizeF(8.25);
  return font;
}

}  // namespace app
