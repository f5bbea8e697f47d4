#pragma once

// The frame view: one decoded frame rendered into the main window's value boxes, bus-time box
// and raw-line box, and the frame browser.

#include <QString>
#include <string>

namespace app {

class Form1;

// Renders frame `frameNumber` (1..Count()) of the window's frame table. Each value box is filled by
// its channel's rule (value text, state text, or the hold rule for an absent value: kept while
// "Show all Values" is checked, emptied otherwise); the bus-time box gets
// "<seconds> sec   [DDd HH:MM:SS]" and the raw-line box the frame's Line.
void ShowFrame(app::Form1& form, int frameNumber);

// The view of a load that found no frame: the bus-time and raw-line boxes are emptied and every
// value box follows the rule for an absent value.
void ShowNoFrame(app::Form1& form);

// The frame browser moved to `position`: the counter reads "#<position> / <frame count>" and the
// frame is shown. Positions below 1 or beyond the frame count are ignored.
void OnFrameBrowserChanged(app::Form1& form, int position);

// Writes "#<position> / <frame count>" into the frame counter.
void ShowFrameCounter(app::Form1& form, int position);

// The decimal separator of the user's locale as Qt knows it, in UTF-8: the window's one source of
// the separator, for the value boxes, the chart's tooltips and the report it writes. The window
// turns the core's texts back with QString::fromUtf8; on Linux, Qt's 8-bit encoding for file
// contents is UTF-8 too, so the report holds the same bytes.
std::string LocaleDecimalSeparator();

}  // namespace app
