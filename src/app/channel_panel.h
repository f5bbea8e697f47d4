#pragma once

// The channel panel: the 29 channel rows in their seven groups (built from channel_layout.h), each
// a selector, the channel's name, its value box and its unit, and the choice of the channels the
// chart shows.

#include <QWidget>
#include <array>
#include <optional>
#include <vector>

#include "core/channels.h"

class QLabel;
class QLineEdit;
class QRadioButton;

namespace app {

struct ChannelRowLayout;

// The panel covers the groups' place on the client area and paints nothing itself. A click on a
// selector charts its channel alone, a Ctrl+click (or "Add to Chart" in a value box's context
// menu) adds a second channel beside the chosen one. Until a channel is chosen the chart shows
// channel 1. Children are named "selector<i>", "channelName<i>", "valueBox<i>" and "unit<i>" with
// the channel index i.
class ChannelPanel : public QWidget {
  Q_OBJECT

 public:
  explicit ChannelPanel(QWidget* clientArea);

  // The value box of each channel (index = channel index), for the frame view to fill.
  std::array<QLineEdit*, core::ChannelCount> ValueBoxes() const;
  // The channels to chart: the chosen one (channel 1 while none is), then an added one.
  std::vector<int> ChartedChannels() const;
  // The panel's controls in the order Tab visits them: group by group, each row's selector then
  // its value box.
  std::vector<QWidget*> TabOrder() const;

  // Chooses `channel` as a click on its selector does; with `add`, as a Ctrl+click does: it joins
  // the chosen channel as the second line, or is chosen itself while none is.
  void SelectChannel(int channel, bool add);

 signals:
  // The charted channels changed (ChartedChannels).
  void selectionChanged();

 private:
  // One channel's controls, side by side in its group.
  struct ChannelRow {
    QRadioButton* selector = nullptr;
    QLabel* name = nullptr;
    QLineEdit* value = nullptr;
    QLabel* unit = nullptr;
  };

  void AddChannelRow(const ChannelRowLayout& layout, QWidget* group);
  void ShowSelection();
  void ShowValueBoxMenu(int channel, const QPoint& at);

  std::vector<QWidget*> groups_;                              // in ChannelGroups order
  std::array<ChannelRow, core::ChannelCount> channelRows_{};  // index = channel index
  // The charted channels as chosen: none until a selector is clicked, then one, or two after a
  // Ctrl+click.
  std::optional<int> chosenChannel_;
  std::optional<int> addedChannel_;
};

}  // namespace app
