#pragma once

// The look the program's windows share: the grey they are painted in and the faces of their text.
// Where a named face is missing, Qt falls back through the list to the nearest one of its kind.

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QString>

class QGroupBox;
class QLineEdit;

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

// The condensed sans-serif face of the two status-word boxes, 8.25 points, regular.
QFont CondensedFont();

// Draws `group`'s frame as a plain line around a panel of the window's own colour: the desktop
// style may shade the panel (Fusion darkens it to 221), which would set the groups apart from the
// window in the capture, whose converter makes exactly the window's grey transparent.
void DrawPlainFrame(QGroupBox* group);

// `text` (trailing blanks aside) when it fits `width` pixels in `metrics`; otherwise as many of its
// leading words as fit, followed by "…", never part of a word. When not even the first word fits
// with "…", the first word with "…" all the same.
QString FitWords(const QString& text, const QFontMetrics& metrics, int width);

// Puts `text` into a one-line box showing its beginning (where a long path or frame line says
// what it is), with the whole text as the box's tooltip.
void ShowFromStart(QLineEdit* box, const QString& text);

}  // namespace app
