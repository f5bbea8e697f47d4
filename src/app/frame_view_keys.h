#pragma once

// The frame view's keys and wheel. The browser moves a frame with the arrow keys, ten with Page Up
// and Page Down (a click in its trough still moves one), to the first and last with Home and End.
// Ctrl+C copies the report block of the frame on show, unless a box has text selected, which it
// copies as usual. The wheel browses, a notch a frame, turned down for the next one.

#include <QObject>
#include <vector>

class QScrollBar;

namespace core {
class FrameTable;
}  // namespace core
class QWidget;

namespace app {

class FrameView;

class FrameViewKeys : public QObject {
  Q_OBJECT

 public:
  // Watches `parts` (and everything inside them), the frame view's widgets, `browser` among them;
  // browses `frames` and copies what `view` shows. All outlive this.
  FrameViewKeys(const std::vector<QWidget*>& parts, QScrollBar* browser,
                const core::FrameTable& frames, const FrameView& view, QObject* parent);

  // Moves the frame browser to `position`, or as near as the frames loaded go; nothing without
  // frames.
  void BrowseTo(int position);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool IsInFrameView(const QObject* object) const;

  std::vector<QWidget*> parts_;
  QScrollBar* browser_;
  const core::FrameTable& frames_;
  const FrameView& view_;
  int wheelTurn_ = 0;  // wheel turn over the frame view not yet made into whole frames
};

}  // namespace app
