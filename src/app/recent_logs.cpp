#include "app/recent_logs.h"

#include <QFileInfo>
#include <QSettings>

namespace app {

namespace {

const QString Key = QStringLiteral("recentLogs");

// Named outright rather than through the application object, so that every program of the
// project (and the tests) reaches the same list.
QSettings UserSettings() {
  return QSettings(QStringLiteral("vantix"), QStringLiteral("vantix-decoder"));
}

}  // namespace

QStringList RecentLogs::Paths() const {
  QStringList paths = UserSettings().value(Key).toStringList();
  paths.removeDuplicates();
  paths.removeAll(QString());
  return paths.mid(0, MaxCount);
}

void RecentLogs::Add(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  QStringList paths = Paths();
  paths.removeAll(absolute);
  paths.prepend(absolute);
  Store(paths.mid(0, MaxCount));
}

void RecentLogs::Remove(const QString& path) {
  QStringList paths = Paths();
  if (paths.removeAll(path) > 0) Store(paths);
}

void RecentLogs::Clear() { Store({}); }

void RecentLogs::Store(const QStringList& paths) { UserSettings().setValue(Key, paths); }

}  // namespace app
