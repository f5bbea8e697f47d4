#pragma once

// The charted values as text to take elsewhere: a CSV file, or tab-separated text for the
// clipboard that pastes into a spreadsheet.

#include <span>
#include <string>
#include <string_view>

#include "core/chart_series.h"

namespace core {

// The charted values as CSV, each line ended by "\n": the heading "row,frame,bus_time" followed by
// the column name of each series' channel as `vantix-tlm csv` names it ("Battery Voltage [V]");
// then one line per chart row that any series has a point in, in row order: the row, the frame,
// its bus time in seconds and each series' value, an empty field where that series has no point
// in the row. Values are value texts with "." as the decimal separator whatever the locale, as in
// every file the program writes; nothing needs quoting. No series give the heading alone. Each
// series' points must be in ascending row order.
std::string ChartValuesCsv(std::span<const core::PlotSeries> series);

// The same table with tabs between the fields, and `decimalSeparator` in the values: the
// clipboard's reader is a spreadsheet, which reads numbers in the user's locale.
std::string ChartValuesTabText(std::span<const core::PlotSeries> series,
                               std::string_view decimalSeparator);

}  // namespace core
