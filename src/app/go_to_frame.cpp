/*
 * Provides the Go to Frame dialog and the two menu actions that move the frame browser to a frame
 * chosen by number or by bus time. The dialog parses its text with core::ParseFrameTarget on every
 * edit to gate OK, and again when asked for its target. FrameFinder holds the frame table and
 * three callbacks. GoTo remembers a bus time in busTime_, and FindNext searches for it again from
 * the frame on show, so F3 does nothing until a bus time has been asked for.
 */
#include "app/go_to_frame.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>
#include <utility>

#include "core/bus_time_text.h"

namespace app {

GoToFrameDialog::GoToFrameDialog(QWidget* parent)
    : QDialog(parent),
      box_(new QLineEdit(this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
  setWindowTitle(QStringLiteral("Go to Frame"));
  box_->setObjectName(QStringLiteral("frameTargetBox"));
  auto* hint = new QLabel(
      QStringLiteral("A frame number (125), or a bus time in seconds (2699684 s) or as days and "
                     "time (31d 05:54:44):"),
      this);
  hint->setWordWrap(true);
  hint->setBuddy(box_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(hint);
  layout->addWidget(box_);
  layout->addWidget(buttons_);
  // OK starts disabled because the empty box parses to nothing; after that, each edit enables it
  // only while the text parses.
  buttons_->button(QDialogButtonBox::Ok)->setEnabled(false);
  connect(box_, &QLineEdit::textChanged, this,
          [this] { buttons_->button(QDialogButtonBox::Ok)->setEnabled(Target().has_value()); });
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

std::optional<core::FrameTarget> GoToFrameDialog::Target() const {
  return core::ParseFrameTarget(box_->text().toStdString());
}

FrameFinder::FrameFinder(QWidget* window, const core::FrameTable& frames,
                         std::function<void(int)> browseTo, std::function<int()> shownFrame,
                         std::function<void(const QString&)> say)
    : QObject(window),
      window_(window),
      frames_(frames),
      browseTo_(std::move(browseTo)),
      shownFrame_(std::move(shownFrame)),
      say_(std::move(say)),
      goTo_(new QAction(QStringLiteral("&Go to Frame…"), this)),
      findNext_(new QAction(QStringLiteral("Find &Next at Bus Time"), this)) {
  goTo_->setObjectName(QStringLiteral("goToFrameAction"));
  goTo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
  findNext_->setObjectName(QStringLiteral("findNextAction"));
  findNext_->setShortcut(QKeySequence(Qt::Key_F3));
  connect(goTo_, &QAction::triggered, this, [this] {
    // The dialog is on the stack, so exec blocks until it closes, and the dialog is destroyed when
    // the lambda returns.
    GoToFrameDialog dialog(window_);
    if (dialog.exec() == QDialog::Accepted) {
      if (const auto target = dialog.Target()) GoTo(*target);
    }
  });
  connect(findNext_, &QAction::triggered, this, &FrameFinder::FindNext);
}

namespace {

QString BusTimeText(std::int64_t seconds) {
  std::string text;
  core::AppendBusTime(text, seconds);
  return QString::fromStdString(text);
}

}  // namespace

void FrameFinder::GoTo(const core::FrameTarget& target) {
  if (frames_.Count() <= 0) return;
  if (target.What == core::FrameTarget::Kind::Frame) {
    // Only the top is clamped here: a request for 500 with 300 frames browses to 300.
    browseTo_(static_cast<int>(std::min<std::int64_t>(target.Number, frames_.Count())));
    return;
  }
  // The time is stored before the search, so F3 can search for the same time even when this search
  // finds nothing.
  busTime_ = target.Number;
  if (const auto frame = core::FirstFrameAtBusTime(frames_, target.Number, 1)) {
    browseTo_(*frame);
  } else {
    say_(QStringLiteral("No frame at or after bus time %1").arg(BusTimeText(target.Number)));
  }
}

void FrameFinder::FindNext() {
  if (!busTime_ || frames_.Count() <= 0) return;
  // The search starts from whatever frame is on show now, which may no longer be the one GoTo
  // reached.
  if (const auto frame = core::NextFrameAtBusTimeAfterReset(frames_, *busTime_, shownFrame_())) {
    browseTo_(*frame);
  } else {
    say_(QStringLiteral("No later frame at or after bus time %1 after a restart")
             .arg(BusTimeText(*busTime_)));
  }
}

}  // namespace app
