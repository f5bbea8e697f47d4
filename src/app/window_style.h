#pragma once

// The look the program's windows share: the grey they are painted in and the faces of their text.
// Where a named face is missing, Qt falls back through the list to the nearest one of its kind.

#include <QColor>
#include <QFont>

#include "core/channel_limits.h"

namespace app {

inline constexpr QColor WindowGrey(224, 224, 224);

// The colour of a reading's limit level: dark enough for a value's text on white and on the
// light yellow of the chosen channel, and for the chart's lines and marks.
QColor LevelColour(core::LimitLevel level);

// The sans-serif face of the controls (metric-compatible Liberation where installed, DejaVu
// else), `points` large.
QFont SansFont(double points = 8.25, bool bold = false);

// The fixed-pitch face of the paste box, 8.25 points.
QFont FixedPitchFont();

// The condensed sans-serif face of the two status-word boxes, 8.25 points.
QFont CondensedFont();

}  // namespace app
