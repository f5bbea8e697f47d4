#pragma once

// The progress of a log load: a dialog over the window, shown only for a long load, whose Cancel
// button and Esc cancel it. It follows the loaded log's signals.

#include <QObject>
#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

namespace app {

class LoadedLog;

class LoadProgress : public QObject {
  Q_OBJECT

 public:
  // Shows the loads of `log` over `window`; both outlive this.
  LoadProgress(LoadedLog& log, QWidget* window);
  ~LoadProgress() override;

 private:
  void Begin(const QString& path, qint64 size);
  void Show(qint64 bytesRead);

  LoadedLog& log_;
  QWidget* window_;
  std::unique_ptr<QProgressDialog> dialog_;  // named "loadProgress", while a log load runs
  qint64 size_ = 0;
};

}  // namespace app
