#pragma once

// Where the 29 channel rows sit: seven captioned groups on the client area, and one row per
// channel placed by its group and its slot in that group. The few rows that differ from the rest
// of their group say how, here, as data; the window builds every row from this table in one loop.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/channels.h"

namespace app {

// A row, in pixels inside its group: the selector at the left, the name label, the value box and
// the unit label; row tops lie RowPitch apart from FirstRowY down.
inline constexpr int FirstRowY = 24;
inline constexpr int RowPitch = 16;
inline constexpr int SelectorX = 8;
inline constexpr QSize SelectorSize(17, 17);
inline constexpr int NameX = 24;
inline constexpr int NameHeight = 17;
inline constexpr int ValueBoxHeight = 19;
inline constexpr int NumberBoxWidth = 49;
inline constexpr int StatusWordBoxWidth = 97;
inline constexpr int UnitX = 168;
inline constexpr QSize UnitSize(25, 17);

enum class UnitAlignment : std::uint8_t { Left, Right };

// The groups, in the order they are built (which is also the order of their rows in the table
// below, and so the order the Tab key visits them).
enum class ChannelGroup : std::uint8_t {
  Health0,
  Health1,
  Health2,
  Health3,
  SolarCurrent,
  SolarTemp,
  DataPage
};

struct ChannelGroupLayout {
  std::string_view caption;
  QRect geometry;  // on the client area
  int nameWidth;   // of its rows' name labels
  int valueX;      // left edge of its rows' value boxes
  UnitAlignment unitAlignment;
};

inline constexpr std::array<ChannelGroupLayout, 7> ChannelGroups{{
    {"Health 0", QRect(8, 120, 201, 105), 89, 112, UnitAlignment::Left},
    {"Health 1", QRect(216, 120, 201, 105), 89, 112, UnitAlignment::Left},
    {"Health 2", QRect(424, 120, 201, 105), 89, 120, UnitAlignment::Right},
    {"Health 3", QRect(632, 120, 217, 217), 89, 112, UnitAlignment::Left},
    {"Solar Current", QRect(8, 232, 201, 105), 81, 112, UnitAlignment::Left},
    {"Solar Temp", QRect(216, 232, 201, 105), 73, 112, UnitAlignment::Left},
    {"Data Page", QRect(424, 232, 201, 105), 89, 120, UnitAlignment::Left},
}};

// A number, or the wide box in the condensed face that holds a status word.
enum class ValueBoxKind : std::uint8_t { Number, StatusWord };

struct ChannelRowLayout {
  int channel;
  ChannelGroup group;
  int slot;                                     // from 0 at the top of the group
  int shiftDown = 0;                            // pixels the row lies below its slot
  std::optional<int> nameWidth = std::nullopt;  // when not the group's
  int nameHeight = NameHeight;
  ValueBoxKind valueBox = ValueBoxKind::Number;
  QPoint unitShift = QPoint(0, 0);  // from the unit's place at the end of the row
  // Set when the unit lies on the window itself, outside the group, at this point.
  std::optional<QPoint> unitOnClientArea = std::nullopt;
};

inline constexpr std::array<ChannelRowLayout, core::ChannelCount> ChannelRows{{
    {.channel = 8, .group = ChannelGroup::Health0, .slot = 0},
    {.channel = 9, .group = ChannelGroup::Health0, .slot = 1},
    {.channel = 10, .group = ChannelGroup::Health0, .slot = 2},
    {.channel = 11, .group = ChannelGroup::Health0, .slot = 3},
    {.channel = 12, .group = ChannelGroup::Health1, .slot = 0},
    {.channel = 13, .group = ChannelGroup::Health1, .slot = 1, .nameWidth = 81},
    {.channel = 14, .group = ChannelGroup::Health1, .slot = 2},
    {.channel = 15, .group = ChannelGroup::Health1, .slot = 3},
    {.channel = 16, .group = ChannelGroup::Health2, .slot = 0},
    {.channel = 17, .group = ChannelGroup::Health2, .slot = 1},
    {.channel = 18, .group = ChannelGroup::Health2, .slot = 2},
    {.channel = 19, .group = ChannelGroup::Health2, .slot = 3},
    {.channel = 0, .group = ChannelGroup::SolarCurrent, .slot = 0},
    {.channel = 1, .group = ChannelGroup::SolarCurrent, .slot = 1},
    {.channel = 2, .group = ChannelGroup::SolarCurrent, .slot = 2},
    {.channel = 3, .group = ChannelGroup::SolarCurrent, .slot = 3},
    {.channel = 4, .group = ChannelGroup::SolarTemp, .slot = 0},
    {.channel = 5, .group = ChannelGroup::SolarTemp, .slot = 1},
    {.channel = 6, .group = ChannelGroup::SolarTemp, .slot = 2},
    {.channel = 7, .group = ChannelGroup::SolarTemp, .slot = 3},
    // The units of 24 to 26 are empty; they lie below the group's lower edge and are never seen.
    {.channel = 24, .group = ChannelGroup::DataPage, .slot = 0, .unitShift = QPoint(0, 144)},
    {.channel = 25, .group = ChannelGroup::DataPage, .slot = 1, .unitShift = QPoint(0, 144)},
    {.channel = 26, .group = ChannelGroup::DataPage, .slot = 2, .unitShift = QPoint(0, 144)},
    {.channel = 27, .group = ChannelGroup::DataPage, .slot = 3},
    // Health 3 has uneven rows. The two status words have no unit; their unit labels lie on the
    // window outside the client area, never seen.
    {.channel = 20,
     .group = ChannelGroup::Health3,
     .slot = 0,
     .nameWidth = 73,
     .valueBox = ValueBoxKind::StatusWord,
     .unitOnClientArea = QPoint(888, 288)},
    {.channel = 28,
     .group = ChannelGroup::Health3,
     .slot = 1,
     .valueBox = ValueBoxKind::StatusWord,
     .unitOnClientArea = QPoint(856, 256)},
    // Payload Curr's "mA" stands above its row and right of the other units.
    {.channel = 21,
     .group = ChannelGroup::Health3,
     .slot = 3,
     .shiftDown = 8,
     .unitShift = QPoint(8, -16)},
    {.channel = 22, .group = ChannelGroup::Health3, .slot = 7, .nameWidth = 81},
    {.channel = 23, .group = ChannelGroup::Health3, .slot = 8, .nameWidth = 81, .nameHeight = 25},
}};

}  // namespace app
