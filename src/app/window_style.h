#pragma once

// The look the program's windows share: the grey they are painted in and the faces of their text.
// Where a named face is missing, Qt falls back through the list to the nearest one of its kind.

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QWidget;

#include "core/channel_limits.h"

namespace app {

inline constexpr QColor WindowGrey(224, 224, 224);

// The light yellow behind the value box of the charted channel.
inline constexpr QColor SelectionYellow(255, 255, 192);

// The colour of a reading's limit level: dark enough for a value's text on white and on
// SelectionYellow (a contrast of at least 4.5 : 1 on both), and for the chart's lines and marks.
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

// The pixels a one-line box has for its text: its width less its frame, its text margins, the
// two pixels Qt keeps free on either side and the cursor. A text no wider shows whole in it.
int TextRoom(const QLineEdit& box);

// `font` when every one of `texts` fits `width` pixels in it; else the same face drawn narrower
// (squeezed across, as a condensed face is) just enough for the widest text, but by no more than
// a fifth: a text that still does not fit is left to its caller to cut.
QFont NarrowedToFit(const QFont& font, const QStringList& texts, int width);

// Gives `label` the text `text` (trailing blanks aside) whole in `width` pixels: in its own font
// where it fits, else narrowed (NarrowedToFit); a text that fits not even narrowed is cut inside
// its last word and ended with "…", the whole text then being the label's tooltip.
void FitLabelText(QLabel* label, const QString& text, int width);

// Marks `widget` while it has the keyboard focus with a frame around it (QFocusFrame, in the
// palette's highlight colour): the desktop style draws no focus mark of its own on some controls,
// a scroll bar among them.
void ShowFocusMark(QWidget* widget);

// Underlines the mnemonics of `menuBar` and of the menus under it only while Alt is held, as
// desktops do, so that the menu texts look as they always did until Alt is pressed. The desktop
// style draws everything else.
void UnderlineMnemonicsWhileAltIsHeld(QMenuBar* menuBar);

// Puts `text` into a one-line box showing its beginning (where a long path or frame line says
// what it is), with the whole text as the box's tooltip.
void ShowFromStart(QLineEdit* box, const QString& text);

}  // namespace app
