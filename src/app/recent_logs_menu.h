#pragma once

// File > Open Recent: the recent logs as entries, the one opened last first, and "Clear List".

#include <QObject>
#include <QString>

#include "app/recent_logs.h"

class QMenu;

namespace app {

class RecentLogsMenu : public QObject {
  Q_OBJECT

 public:
  // Fills `menu`, which outlives this, from the recent logs.
  explicit RecentLogsMenu(QMenu* menu);

  // `path` (as Qt names files) was opened: it heads the list.
  void Add(const QString& path);
  // `path` is gone: it leaves the list.
  void Remove(const QString& path);

 signals:
  // An entry was chosen.
  void chosen(const QString& path);

 private:
  void Show();

  QMenu* menu_;
  RecentLogs recentLogs_;
};

}  // namespace app
