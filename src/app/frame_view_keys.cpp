/*
 * Turns key presses and wheel turns over the frame view's widgets into moves of the frame browser
 * scroll bar, and Ctrl+C into a copy of the shown frame's report. One object filters the events of
 * every watched widget. eventFilter decides by the event's target, BrowserTarget picks where a key
 * moves, and BrowseTo clamps that position to the scroll bar's range. Any wheel turn short of a
 * whole notch is kept in wheelTurn_ between events.
 */
#include "app/frame_view_keys.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <optional>

#include "app/frame_view.h"
#include "core/frame_table.h"

namespace app {

namespace {

// Frames that Page Up and Page Down move the frame browser by.
constexpr int FramesPerPage = 10;

// Where a key moves the frame browser from `position` within first..last; nothing for a key that
// does not browse.
std::optional<int> BrowserTarget(int key, int position, int first, int last) {
  // The result is not clamped here: from position 3, Page Up gives -7, which BrowseTo then brings
  // up to the scroll bar's minimum.
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
      return position - 1;
    case Qt::Key_Right:
    case Qt::Key_Down:
      return position + 1;
    case Qt::Key_PageUp:
      return position - FramesPerPage;
    case Qt::Key_PageDown:
      return position + FramesPerPage;
    case Qt::Key_Home:
      return first;
    case Qt::Key_End:
      return last;
    default:
      return std::nullopt;
  }
}

}  // namespace

FrameViewKeys::FrameViewKeys(const std::vector<QWidget*>& parts, QScrollBar* browser,
                             const core::FrameTable& frames, const FrameView& view, QObject* parent)
    : QObject(parent), parts_(parts), browser_(browser), frames_(frames), view_(view) {
  // Children are looked up once, here, so only widgets already inside a part at construction get
  // the filter.
  for (QWidget* part : parts_) {
    part->installEventFilter(this);
    for (QWidget* inside : part->findChildren<QWidget*>()) inside->installEventFilter(this);
  }
}

void FrameViewKeys::BrowseTo(int position) {
  // With no frames the position stays as it is, though the caller still consumes the key or wheel
  // turn.
  if (frames_.Count() <= 0) return;
  browser_->setValue(std::clamp(position, browser_->minimum(), browser_->maximum()));
}

bool FrameViewKeys::IsInFrameView(const QObject* object) const {
  // Walks up the parent chain, so any widget nested inside a part counts as being in the frame
  // view.
  for (const QObject* part = object; part != nullptr; part = part->parent()) {
    if (std::find(parts_.begin(), parts_.end(), part) != parts_.end()) return true;
  }
  return false;
}

bool FrameViewKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Only the browser's own keys browse; a key that does not browse falls through to the copy
    // check. Returning true stops the scroll bar from also handling the key itself.
    if (watched == browser_) {
      if (const std::optional<int> target = BrowserTarget(
              key->key(), browser_->value(), browser_->minimum(), browser_->maximum())) {
        BrowseTo(*target);
        return true;
      }
    }
    if (key->matches(QKeySequence::Copy) && IsInFrameView(watched)) {
      const auto* box = qobject_cast<const QLineEdit*>(watched);
      // Returning false lets the box's own copy take its selection.
      if (box != nullptr && box->hasSelectedText()) return false;
      const QString report = view_.ShownFrameReport();
      if (!report.isEmpty()) QGuiApplication::clipboard()->setText(report);
      // The shortcut is consumed even when the report is empty, and the clipboard then stays as it
      // was.
      return true;
    }
  } else if (event->type() == QEvent::Wheel && IsInFrameView(watched) && watched != browser_) {
    wheelTurn_ += static_cast<QWheelEvent*>(event)->angleDelta().y();
    // A notch is QWheelEvent::DefaultDeltasPerStep, and the division truncates toward zero, so a
    // partial turn is kept. For example, two touchpad events of -90 sum to -180, giving -1 notch
    // with -60 kept.
    const int notches = wheelTurn_ / QWheelEvent::DefaultDeltasPerStep;
    wheelTurn_ -= notches * QWheelEvent::DefaultDeltasPerStep;
    // Turning the wheel down gives a negative delta, so subtracting the notches moves to later
    // frames.
    BrowseTo(browser_->value() - notches);
    return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace app
