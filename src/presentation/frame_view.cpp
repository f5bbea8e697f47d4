/*
 * Fills the main window's boxes for one frame of the table: each channel's value box, the bus time
 * in seconds and as days and clock time, the frame's line, and the position counter. A box is set
 * only when its text differs. ShowNoFrame blanks everything through the same path with an
 * all-absent record. OnFrameBrowserChanged handles the browser's moves and ignores positions
 * outside 1..FrameCount.
 */
#include "presentation/frame_view.h"

#include <QAction>
#include <QLineEdit>
#include <QLocale>

#include "decoding/frame_store.h"
#include "presentation/bus_time_text.h"
#include "presentation/value_box_text.h"
#include "shell/main_window.h"

namespace presentation {

namespace {

void SetText(QLineEdit* box, const QString& text) {
  // Comparing first leaves a box with an unchanged text untouched.
  if (box->text() != text) box->setText(text);
}

void ApplyUpdate(QLineEdit* box, const ValueBoxUpdate& update) {
  switch (update.What) {
    case ValueBoxUpdate::Action::Set:
      SetText(box, QString::fromUtf8(update.Text));
      break;
    case ValueBoxUpdate::Action::Clear:
      SetText(box, QString());
      break;
    case ValueBoxUpdate::Action::Keep:
      break;
  }
}

void ShowValues(shell::Form1& form, const decoding::FrameRecord& record) {
  const bool showAll = form.MnuShowAll->isChecked();
  // The locale's separator is looked up once per frame, not once per channel.
  const std::string separator = LocaleDecimalSeparator();
  for (int i = 0; i < decoding::ChannelCount; ++i) {
    const auto index = static_cast<std::size_t>(i);
    ApplyUpdate(form.Text1[index], ValueBoxUpdateFor(i, record.Values[index], showAll, separator));
  }
}

}  // namespace

std::string LocaleDecimalSeparator() { return QLocale::system().decimalPoint().toStdString(); }

void ShowFrame(shell::Form1& form, int frameNumber) {
  // Frames is indexed by the frame number itself; the callers here pass only 1..FrameCount.
  const decoding::FrameRecord& record = decoding::Frames[static_cast<std::size_t>(frameNumber)];
  ShowValues(form, record);
  SetText(form.Text3[0], QString::number(record.BusTime) + QStringLiteral(" sec   [") +
                             QString::fromStdString(FormatBusTime(record)) + QStringLiteral("]"));
  SetText(form.Text3[1], QString::fromLocal8Bit(record.Line));
}

void ShowNoFrame(shell::Form1& form) {
  static const decoding::FrameRecord NoFrame;  // every value absent
  ShowValues(form, NoFrame);
  SetText(form.Text3[0], QString());
  SetText(form.Text3[1], QString());
}

void ShowFrameCounter(shell::Form1& form, int position) {
  SetText(form.Text2, QStringLiteral("#%1 / %2").arg(position).arg(decoding::FrameCount));
}

void OnFrameBrowserChanged(shell::Form1& form, int position) {
  // Position 0 is what the browser holds when no frame is loaded; it and anything past the count
  // change nothing.
  if (position <= 0 || position > decoding::FrameCount) return;
  ShowFrameCounter(form, position);
  ShowFrame(form, position);
}

}  // namespace presentation
