#include "app/load_progress.h"

#include <QProgressDialog>
#include <algorithm>

#include "app/loaded_log.h"

namespace app {

namespace {

// The load's progress in steps of this many per log; a log may be far longer than an int counts.
constexpr int ProgressSteps = 1000;
// The dialog shows only for a load that will take longer than this.
constexpr int ProgressShownAfterMs = 500;

}  // namespace

LoadProgress::LoadProgress(LoadedLog& log, QWidget* window)
    : QObject(window), log_(log), window_(window) {
  connect(&log_, &LoadedLog::loadStarted, this, &LoadProgress::Begin);
  connect(&log_, &LoadedLog::loadProgress, this, &LoadProgress::Show);
  connect(&log_, &LoadedLog::loadEnded, this, [this] { dialog_.reset(); });
}

LoadProgress::~LoadProgress() = default;

void LoadProgress::Begin(const QString& path, qint64 size) {
  size_ = size;
  dialog_ = std::make_unique<QProgressDialog>(QStringLiteral("Reading %1").arg(path),
                                              QStringLiteral("Cancel"), 0, ProgressSteps, window_);
  dialog_->setObjectName(QStringLiteral("loadProgress"));
  dialog_->setWindowTitle(QStringLiteral("Open Text File"));
  // Modal to the window: while it shows, nothing but Esc and Cancel reaches the window.
  dialog_->setWindowModality(Qt::WindowModal);
  dialog_->setMinimumDuration(ProgressShownAfterMs);
  dialog_->setAutoReset(false);
  dialog_->setAutoClose(false);
  // The button and closing the dialog cancel; Esc rejects it, which cancels too.
  connect(dialog_.get(), &QProgressDialog::canceled, &log_, &LoadedLog::CancelLoad);
  connect(dialog_.get(), &QProgressDialog::rejected, &log_, &LoadedLog::CancelLoad);
  dialog_->setValue(0);
}

void LoadProgress::Show(qint64 bytesRead) {
  if (!dialog_ || size_ <= 0) return;
  dialog_->setValue(static_cast<int>(std::min(bytesRead, size_) * ProgressSteps / size_));
}

}  // namespace app
