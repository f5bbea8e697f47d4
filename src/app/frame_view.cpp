#include "app/frame_view.h"

#include <QAction>
#include <QLineEdit>
#include <QLocale>

#include "app/main_window.h"
#include "core/bus_time_text.h"
#include "core/channels.h"
#include "core/value_box_text.h"

namespace app {

namespace {

void SetText(QLineEdit* box, const QString& text) {
  if (box->text() != text) box->setText(text);
}

void ApplyUpdate(QLineEdit* box, const core::ValueBoxUpdate& update) {
  switch (update.What) {
    case core::ValueBoxUpdate::Action::Set:
      SetText(box, QString::fromUtf8(update.Text));
      break;
    case core::ValueBoxUpdate::Action::Clear:
      SetText(box, QString());
      break;
    case core::ValueBoxUpdate::Action::Keep:
      break;
  }
}

void ShowValues(app::Form1& form, const core::FrameRecord& record) {
  const bool showAll = form.MnuShowAll->isChecked();
  const std::string separator = LocaleDecimalSeparator();
  for (int i = 0; i < core::ChannelCount; ++i) {
    const auto index = static_cast<std::size_t>(i);
    ApplyUpdate(form.Text1[index],
                core::ValueBoxUpdateFor(i, record.Values[index], showAll, separator));
  }
}

}  // namespace

std::string LocaleDecimalSeparator() { return QLocale::system().decimalPoint().toStdString(); }

void ShowFrame(app::Form1& form, int frameNumber) {
  const core::FrameRecord& record = form.Frames().Frame(frameNumber);
  ShowValues(form, record);
  SetText(form.Text3[0], QString::number(record.BusTime) + QStringLiteral(" sec   [") +
                             QString::fromStdString(core::FormatBusTime(record)) +
                             QStringLiteral("]"));
  SetText(form.Text3[1], QString::fromLocal8Bit(record.Line));
}

void ShowNoFrame(app::Form1& form) {
  static const core::FrameRecord NoFrame;  // every value absent
  ShowValues(form, NoFrame);
  SetText(form.Text3[0], QString());
  SetText(form.Text3[1], QString());
}

void ShowFrameCounter(app::Form1& form, int position) {
  SetText(form.Text2, QStringLiteral("#%1 / %2").arg(position).arg(form.Frames().Count()));
}

void OnFrameBrowserChanged(app::Form1& form, int position) {
  if (position <= 0 || position > form.Frames().Count()) return;
  ShowFrameCounter(form, position);
  ShowFrame(form, position);
}

}  // namespace app
