#include "app/frame_view.h"

#include <QLineEdit>
#include <QLocale>
#include <QScrollBar>
#include <QSignalBlocker>

#include "core/bus_time_text.h"
#include "core/value_box_text.h"

namespace app {

namespace {

// Setting the same text again would still repaint and move the cursor; skip it.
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

}  // namespace

std::string LocaleDecimalSeparator() { return QLocale::system().decimalPoint().toStdString(); }

FrameView::FrameView(const core::FrameTable& frames, const FrameViewWidgets& widgets)
    : frames_(frames), widgets_(widgets) {}

void FrameView::ShowValues(const core::FrameRecord& record) {
  const std::string separator = LocaleDecimalSeparator();
  for (int i = 0; i < core::ChannelCount; ++i) {
    const auto index = static_cast<std::size_t>(i);
    ApplyUpdate(widgets_.valueBoxes[index],
                core::ValueBoxUpdateFor(i, record.Values[index], showAllValues_, separator));
  }
}

void FrameView::ShowFrame(int frameNumber) {
  const core::FrameRecord& record = frames_.Frame(frameNumber);
  ShowValues(record);
  SetText(widgets_.busTimeBox, QString::number(record.BusTime) + QStringLiteral(" sec   [") +
                                   QString::fromStdString(core::FormatBusTime(record)) +
                                   QStringLiteral("]"));
  SetText(widgets_.rawLineBox, QString::fromLocal8Bit(record.Line));
}

void FrameView::ShowNoFrame() {
  static const core::FrameRecord NoFrame;  // every value absent
  ShowValues(NoFrame);
  SetText(widgets_.busTimeBox, QString());
  SetText(widgets_.rawLineBox, QString());
}

void FrameView::ShowCounter(int position) {
  SetText(widgets_.frameCounter, QStringLiteral("#%1 / %2").arg(position).arg(frames_.Count()));
}

void FrameView::ShowBrowsedFrame(int position) {
  if (position <= 0 || position > frames_.Count()) return;
  ShowCounter(position);
  ShowFrame(position);
}

void FrameView::ShowLoad() {
  const int frames = frames_.Count();
  const int first = frames > 0 ? 1 : 0;
  {
    // The browser is set here; its move would only show frame 1 a second time.
    const QSignalBlocker quiet(widgets_.frameBrowser);
    widgets_.frameBrowser->setRange(first, frames);
    widgets_.frameBrowser->setValue(first);
  }
  ShowCounter(first);
  if (frames > 0) {
    ShowFrame(1);
  } else {
    ShowNoFrame();
  }
}

void FrameView::ShowLoadingFile(const QString& path) { widgets_.rawLineBox->setText(path); }

void FrameView::ForgetFirstValues() {
  widgets_.valueBoxes[0]->clear();
  widgets_.valueBoxes[1]->clear();
}

}  // namespace app
