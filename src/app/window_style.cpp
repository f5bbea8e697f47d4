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

QColor LevelColour(core::LimitLevel level) {
  switch (level) {
    case core::LimitLevel::Green:
      return {0, 128, 0};
    case core::LimitLevel::Amber:
      return {200, 120, 0};
    case core::LimitLevel::Red:
      return {210, 0, 0};
  }
  return Qt::black;
}

}  // namespace app
