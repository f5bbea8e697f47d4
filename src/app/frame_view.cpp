/*
 * Renders frames of the frame table into the window's line edits and frame browser. ShowLoad runs
 * after each load: it sets the browser's range and position with its signals blocked, empties
 * every value box, then calls ShowFrame or ShowNoFrame. ShowGrowth does the same for appended
 * frames, following the new last frame only when the browser was already at the last one.
 * ShowFrame fills the boxes through ShowValues and records shownFrame_, which ShownFrameReport
 * reads later to rebuild that frame's report block.
 */
#include "app/frame_view.h"

#include <QLineEdit>
#include <QLocale>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

#include "app/local_names.h"
#include "app/window_style.h"
#include "core/bus_time_text.h"
#include "core/tlm_report.h"
#include "core/value_box_text.h"

namespace app {

namespace {

// Setting the same text again would still repaint; skip it. A text wider than its box shows its
// start ("DISCHARGING 7.7-7.3" of "DISCHARGING 7.7-7.3V" in the narrow state box), not its end.
void SetText(QLineEdit* box, const QString& text) {
  if (box->text() == text) return;
  box->setText(text);
  // setText leaves the cursor at the text's end, so without this a text wider than its box would
  // show its end.
  box->setCursorPosition(0);
}

void SetTextColour(QLineEdit* box, const QColor& colour) {
  QPalette palette = box->palette();
  // Skipping setPalette when the colour already matches avoids a palette change on every frame
  // shown.
  if (palette.color(QPalette::Text) == colour) return;
  palette.setColor(QPalette::Text, colour);
  box->setPalette(palette);
}

}  // namespace

QLocale NumberLocale() {
  // QLocale() is the system's locale unless a test sets another with QLocale::setDefault.
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale;
}

std::string LocaleDecimalSeparator() { return NumberLocale().decimalPoint().toStdString(); }

FrameView::FrameView(const core::FrameTable& frames, const FrameViewWidgets& widgets)
    : frames_(frames),
      widgets_(widgets),
      plainText_(widgets.valueBoxes[0]->palette().color(QPalette::Text)) {}

void FrameView::ShowValues(const core::FrameRecord& record) {
  // Fetched once per frame rather than once per box.
  const std::string separator = LocaleDecimalSeparator();
  for (int i = 0; i < core::ChannelCount; ++i) {
    const auto index = static_cast<std::size_t>(i);
    QLineEdit* box = widgets_.valueBoxes[index];
    const core::ChannelValue& value = record.Values[index];
    const core::ValueBoxUpdate update =
        core::ValueBoxUpdateFor(i, value, showAllValues_, separator);
    switch (update.What) {
      case core::ValueBoxUpdate::Action::Set: {
        SetText(box, QString::fromUtf8(update.Text));
        const auto verdict = core::ClassifyValue(limits_, i, value);
        // A channel without limits gets no verdict and falls back to the box's own colour.
        SetTextColour(box, verdict ? LevelColour(verdict->Level) : plainText_);
        break;
      }
      case core::ValueBoxUpdate::Action::Clear:
        SetText(box, QString());
        SetTextColour(box, plainText_);
        break;
      // Keep leaves both text and colour untouched, so a held value keeps the colour of the
      // reading that set it.
      case core::ValueBoxUpdate::Action::Keep:
        break;
    }
  }
}

void FrameView::ShowFrame(int frameNumber) {
  const core::FrameTable::FrameAndLine frame = frames_.FrameWithLine(frameNumber);
  const core::FrameRecord& record = frame.Record;
  ShowValues(record);
  SetText(widgets_.busTimeBox, QString::number(record.BusTime) + QStringLiteral(" sec   [") +
                                   QString::fromStdString(core::FormatBusTime(record)) +
                                   QStringLiteral("]"));
  QString line = frame.LogChanged ? QString::fromLatin1(LogChangedNotice)
                                  : QString::fromLocal8Bit(record.Line);
  if (record.LineCut) line += QChar(0x2026);  // "…": the line goes on
  ShowFromStart(widgets_.rawLineBox, line);
  shownFrame_ = frameNumber;
  // logChangeSaid_ is reset only by ShowLoad, so the status line is told at most once per load
  // however many changed frames are browsed.
  if (frame.LogChanged && !logChangeSaid_ && widgets_.statusLine != nullptr) {
    logChangeSaid_ = true;
    ShowFromStart(widgets_.statusLine,
                  ShownName(frames_.LogPath()) +
                      QStringLiteral(" has changed since it was loaded: F5 reads it again"));
  }
}

void FrameView::ShowNoFrame() {
  // Every value is absent, so each box follows the hold rule; after ShowLoad the boxes are already
  // empty.
  static const core::FrameRecord NoFrame;  // every value absent
  ShowValues(NoFrame);
  SetText(widgets_.busTimeBox, QString());
  ShowFromStart(widgets_.rawLineBox, QString());
  shownFrame_.reset();
}

void FrameView::ShowCounter(int position) {
  SetText(widgets_.frameCounter, QStringLiteral("#%1 / %2").arg(position).arg(frames_.Count()));
}

void FrameView::ShowBrowsedFrame(int position) {
  if (position <= 0 || position > frames_.Count()) return;
  ShowCounter(position);
  ShowFrame(position);
}

void FrameView::ShowLoad(int position) {
  logChangeSaid_ = false;
  const int frames = frames_.Count();
  const int first = frames > 0 ? 1 : 0;
  // For example, 5 frames and position 9 give 5; an empty table gives range 0..0, value 0 and the
  // counter "#0 / 0".
  const int shown = frames > 0 ? std::clamp(position, 1, frames) : 0;
  {
    // The browser is set here; its move would only show the frame a second time.
    const QSignalBlocker quiet(widgets_.frameBrowser);
    widgets_.frameBrowser->setRange(first, frames);
    widgets_.frameBrowser->setValue(shown);
  }
  ShowCounter(shown);
  // Emptied before ShowFrame so that the hold rule cannot keep a value from the previous load on
  // show.
  for (QLineEdit* box : widgets_.valueBoxes) {
    SetText(box, QString());
    SetTextColour(box, plainText_);
  }
  if (frames > 0) {
    ShowFrame(shown);
  } else {
    ShowNoFrame();
  }
}

void FrameView::ShowGrowth(int before) {
  const int frames = frames_.Count();
  QScrollBar* browser = widgets_.frameBrowser;
  // For example, with before = 3 and the browser at 3, growing to 7 frames moves it to 7 and shows
  // frame 7. A browser at 2 stays at 2, and the counter reads "#2 / 7".
  const bool atLast = browser->value() == before;  // also with no frame before: position 0
  {
    // The browser is set here; the frame it moves to is shown below.
    const QSignalBlocker quiet(browser);
    browser->setRange(frames > 0 ? 1 : 0, frames);
    if (atLast) browser->setValue(frames);
  }
  ShowCounter(browser->value());
  if (atLast && frames > 0) ShowFrame(frames);
}

void FrameView::ShowLoadingFile(const QString& path) { ShowFromStart(widgets_.rawLineBox, path); }

void FrameView::ShowAgain() {
  const int position = widgets_.frameBrowser->value();
  // An empty table leaves the browser at 0, which falls to ShowNoFrame.
  if (position >= 1 && position <= frames_.Count()) {
    ShowFrame(position);
  } else {
    ShowNoFrame();
  }
}

QString FrameView::ShownFrameReport() const {
  // A frame number beyond the current count gives an empty text rather than reading past the
  // table.
  if (!shownFrame_ || *shownFrame_ > frames_.Count()) return {};
  const core::FrameTable::FrameAndLine frame = frames_.FrameWithLine(*shownFrame_);
  const core::FrameRecord& record = frame.Record;
  // Built with "\r\n" line ends, as the report block is, then turned into "\n" below for the
  // clipboard.
  std::string block = (frame.LogChanged ? std::string(LogChangedNotice) : record.Line) + "\r\n";
  core::AppendTlmFrameTail(block, record, frames_.Page(*shownFrame_), LocaleDecimalSeparator());
  QString text = QString::fromLocal8Bit(block);
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return text;
}

}  // namespace app
