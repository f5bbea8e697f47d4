/*
 * Keeps the recent logs as a string list under one key of an INI file in the user's configuration
 * folder, reopened on every call so the object holds no list. The constructor moves a list from an
 * earlier file once; Add and Remove start from the cleaned Paths and write back through Store.
 */
#include "app/recent_logs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "app/user_folders.h"

namespace app {

namespace {

const QString Key = QStringLiteral("recentLogs");

// Read afresh each time, so that every window of the program (and the tests) reaches the same
// list.
QSettings ListFile() {
  return QSettings(QDir(UserConfigFolder()).filePath(QStringLiteral("recent-logs.conf")),
                   QSettings::IniFormat);
}

}  // namespace

RecentLogs::RecentLogs() {
  const QDir config(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
  const QString earlierFolder = QStringLiteral("vantix");
  const QString earlierPath =
      config.filePath(earlierFolder + QStringLiteral("/vantix-decoder.conf"));
  if (!QFileInfo(earlierPath).isFile()) return;
  bool othersLeft = false;
  {
    QSettings earlier(earlierPath, QSettings::IniFormat);
    if (earlier.contains(Key)) {
      QSettings kept = ListFile();
      if (!kept.contains(Key)) {
        kept.setValue(Key, earlier.value(Key));
        kept.sync();
        // On a failed write the earlier key is not removed, so the move is tried again by the next
        // RecentLogs.
        if (kept.status() != QSettings::NoError) return;  // the earlier list stays for next time
      }
    }
    earlier.remove(Key);
    othersLeft = !earlier.allKeys().isEmpty();
  }
  if (!othersLeft && QFile::remove(earlierPath)) config.rmdir(earlierFolder);
}

QStringList RecentLogs::Paths() const {
  QStringList paths = ListFile().value(Key).toStringList();
  paths.removeDuplicates();
  paths.removeAll(QString());
  return paths.mid(0, MaxCount);
}

void RecentLogs::Add(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  QStringList paths = Paths();
  // A path already listed moves to the front: [a, b, c] with c added becomes [c, a, b].
  paths.removeAll(absolute);
  paths.prepend(absolute);
  Store(paths.mid(0, MaxCount));
}

void RecentLogs::Remove(const QString& path) {
  QStringList paths = Paths();
  // Matched as given, not made absolute; nothing is written when the path was not listed.
  if (paths.removeAll(path) > 0) Store(paths);
}

void RecentLogs::Clear() { Store({}); }

void RecentLogs::Store(const QStringList& paths) { ListFile().setValue(Key, paths); }

}  // namespace app
