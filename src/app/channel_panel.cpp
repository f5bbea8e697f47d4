#include "app/channel_panel.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <algorithm>
#include <iterator>

#include "app/channel_layout.h"
#include "app/widget_parts.h"
#include "app/window_style.h"
#include "core/status_states.h"

namespace app {

namespace {

constexpr QColor LightYellow = SelectionYellow;
// The box of a channel added to the chart: a light tint of its line's violet.
constexpr QColor LightViolet(236, 224, 245);

// The least room between a channel's name and its value box.
constexpr int NameGap = 3;

// The place on the client area that holds every group.
QRect GroupsArea() {
  QRect area;
  for (const ChannelGroupLayout& group : ChannelGroups) area = area.united(group.geometry);
  return area;
}

// Every state text of status channel `channel`; its states are numbered from 0.
QStringList StateTexts(int channel) {
  QStringList texts;
  for (std::int32_t state = 0; !core::StateText(channel, state).empty(); ++state) {
    texts << QString::fromLatin1(core::StateText(channel, state));
  }
  return texts;
}

void SetBackground(QLineEdit* box, const QColor& colour) {
  QPalette palette = box->palette();
  if (palette.color(QPalette::Base) == colour) return;
  palette.setColor(QPalette::Base, colour);
  box->setPalette(palette);
}

}  // namespace

ChannelPanel::ChannelPanel(QWidget* clientArea) : QWidget(clientArea) {
  const QRect area = GroupsArea();
  setGeometry(area);
  for (const ChannelGroupLayout& layout : ChannelGroups) {
    auto* group = new QGroupBox(QString::fromLatin1(layout.caption), this);
    StyleGroup(group, layout.geometry.translated(-area.topLeft()));
    groups_.push_back(group);
  }
  for (const ChannelRowLayout& row : ChannelRows) {
    AddChannelRow(row, groups_[static_cast<std::size_t>(row.group)]);
  }
}

void ChannelPanel::AddChannelRow(const ChannelRowLayout& layout, QWidget* group) {
  const ChannelGroupLayout& groupLayout = ChannelGroups[static_cast<std::size_t>(layout.group)];
  const auto& channel = core::Channels[static_cast<std::size_t>(layout.channel)];
  const QString number = QString::number(layout.channel);
  const int y = FirstRowY + RowPitch * layout.slot + layout.shiftDown;
  ChannelRow& row = channelRows_[static_cast<std::size_t>(layout.channel)];

  row.selector = Named(new QRadioButton(group), QStringLiteral("selector") + number);
  row.selector->setGeometry({QPoint(SelectorX, y), SelectorSize});
  row.selector->setAutoExclusive(false);  // one choice across all groups, made on click
  connect(row.selector, &QRadioButton::clicked, this, [this, channel = layout.channel] {
    SelectChannel(channel, QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
  });

  const int nameWidth = layout.nameWidth.value_or(groupLayout.nameWidth);
  row.name = Named(Label(group, {NameX, y, nameWidth, layout.nameHeight}),
                   QStringLiteral("channelName") + number);
  row.name->setFont(SansFont());
  row.name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // A name too long for its label is drawn narrower, so that it names its channel whole and
  // never runs under the value box.
  FitLabelText(row.name, QString::fromLatin1(channel.Name),
               std::min(nameWidth, groupLayout.valueX - NameX - NameGap));

  const bool statusWord = layout.valueBox == ValueBoxKind::StatusWord;
  row.value =
      Named(ReadOnlyBox(group, {groupLayout.valueX, y,
                                statusWord ? StatusWordBoxWidth : NumberBoxWidth, ValueBoxHeight}),
            QStringLiteral("valueBox") + number);
  SetColours(row.value, White, Qt::black);
  // A status word's box holds its longest state whole.
  row.value->setFont(
      statusWord ? NarrowedToFit(CondensedFont(), StateTexts(layout.channel), TextRoom(*row.value))
                 : SansFont());
  row.value->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(row.value, &QWidget::customContextMenuRequested, this,
          [this, channel = layout.channel](const QPoint& at) { ShowValueBoxMenu(channel, at); });

  // A unit on the client area lies at its place there, which is this panel's place shifted.
  QWidget* unitParent = layout.unitOnClientArea ? this : group;
  const QPoint unitAt = layout.unitOnClientArea ? *layout.unitOnClientArea - GroupsArea().topLeft()
                                                : QPoint(UnitX, y) + layout.unitShift;
  row.unit = Named(Label(unitParent, {unitAt, UnitSize}, QString::fromLatin1(channel.Unit)),
                   QStringLiteral("unit") + number);
  row.unit->setFont(SansFont());
  row.unit->setAlignment(
      (groupLayout.unitAlignment == UnitAlignment::Right ? Qt::AlignRight : Qt::AlignLeft) |
      Qt::AlignTop);
}

std::array<QLineEdit*, core::ChannelCount> ChannelPanel::ValueBoxes() const {
  std::array<QLineEdit*, core::ChannelCount> boxes{};
  for (std::size_t i = 0; i < channelRows_.size(); ++i) boxes[i] = channelRows_[i].value;
  return boxes;
}

std::vector<int> ChannelPanel::ChartedChannels() const {
  std::vector<int> channels{chosenChannel_.value_or(1)};
  if (addedChannel_) channels.push_back(*addedChannel_);
  return channels;
}

std::vector<QWidget*> ChannelPanel::TabOrder() const {
  std::vector<QWidget*> order;
  for (std::size_t g = 0; g < ChannelGroups.size(); ++g) {
    std::vector<ChannelRowLayout> rows;
    std::copy_if(
        ChannelRows.begin(), ChannelRows.end(), std::back_inserter(rows),
        [g](const ChannelRowLayout& row) { return static_cast<std::size_t>(row.group) == g; });
    std::sort(rows.begin(), rows.end(),
              [](const auto& a, const auto& b) { return a.slot < b.slot; });
    for (const ChannelRowLayout& row : rows) {
      const ChannelRow& controls = channelRows_[static_cast<std::size_t>(row.channel)];
      order.push_back(controls.selector);
      order.push_back(controls.value);
    }
  }
  return order;
}

void ChannelPanel::SelectChannel(int channel, bool add) {
  if (add && chosenChannel_ && *chosenChannel_ != channel) {
    addedChannel_ = channel;
  } else if (!add || !chosenChannel_) {
    chosenChannel_ = channel;
    addedChannel_.reset();
  }
  ShowSelection();
  emit selectionChanged();
}

// The 29 selectors act as one group across the groups they sit in: only the charted channels'
// selectors are set and only their value boxes are highlighted, the chosen one light yellow and an
// added one light violet.
void ChannelPanel::ShowSelection() {
  for (std::size_t i = 0; i < channelRows_.size(); ++i) {
    const int channel = static_cast<int>(i);
    const bool chosen = chosenChannel_ == channel;
    const bool added = addedChannel_ == channel;
    channelRows_[i].selector->setChecked(chosen || added);
    SetBackground(channelRows_[i].value, chosen ? LightYellow : added ? LightViolet : White);
  }
}

void ChannelPanel::ShowValueBoxMenu(int channel, const QPoint& at) {
  QLineEdit* box = channelRows_[static_cast<std::size_t>(channel)].value;
  QMenu menu(box);
  QAction* copy = menu.addAction(QStringLiteral("Copy Value"));
  copy->setEnabled(!box->text().isEmpty());
  connect(copy, &QAction::triggered, this, [box, channel] {
    const QString unit =
        QString::fromLatin1(core::Channels[static_cast<std::size_t>(channel)].Unit);
    QGuiApplication::clipboard()->setText(unit.isEmpty() ? box->text()
                                                         : box->text() + QLatin1Char(' ') + unit);
  });
  connect(menu.addAction(QStringLiteral("Add to Chart")), &QAction::triggered, this,
          [this, channel] { SelectChannel(channel, true); });
  menu.exec(box->mapToGlobal(at));
}

}  // namespace app
