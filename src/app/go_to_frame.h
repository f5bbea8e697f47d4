#pragma once

// "Go to Frame…" (Ctrl+G) and "Find Next at Bus Time" (F3): a frame reached by its number or its
// bus time, whatever the browser's steps.

#include <QDialog>
#include <QObject>
#include <functional>
#include <optional>

#include "core/frame_table.h"
#include "core/frame_target.h"

class QAction;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace app {

// Asks for a frame number or a bus time (core::ParseFrameTarget); OK is enabled only while the
// text is one. Its box is named "frameTargetBox".
class GoToFrameDialog : public QDialog {
  Q_OBJECT

 public:
  explicit GoToFrameDialog(QWidget* parent);
  // What the text asks for; nothing while it asks for nothing.
  std::optional<core::FrameTarget> Target() const;

 private:
  QLineEdit* box_;
  QDialogButtonBox* buttons_;
};

// The two commands, as actions for the window's menu. They read `frames`, show a frame through
// `browseTo`, learn the frame on show from `shownFrame` and report a target beyond the frames
// through `say`.
class FrameFinder : public QObject {
  Q_OBJECT

 public:
  FrameFinder(QWidget* window, const core::FrameTable& frames, std::function<void(int)> browseTo,
              std::function<int()> shownFrame, std::function<void(const QString&)> say);

  // "Go to Frame…", Ctrl+G ("goToFrameAction"): the dialog, then the frame asked for (the last
  // frame for a number beyond it), or for a bus time the first frame at or after it.
  QAction* GoToAction() const { return goTo_; }
  // "Find Next at Bus Time", F3 ("findNextAction"): the first frame at or after the last bus time
  // asked for, after the next bus-time reset from the frame on show.
  QAction* FindNextAction() const { return findNext_; }

  // The work of the two commands without the dialog.
  void GoTo(const core::FrameTarget& target);
  void FindNext();

 private:
  QWidget* window_;
  const core::FrameTable& frames_;
  std::function<void(int)> browseTo_;
  std::function<int()> shownFrame_;
  std::function<void(const QString&)> say_;
  QAction* goTo_;
  QAction* findNext_;
  std::optional<std::int64_t> busTime_;  // the last bus time asked for
};

}  // namespace app
