#pragma once

// The logs opened last, for File > Open Recent, kept in the user's settings (QSettings of the
// organisation "vantix" and the application "vantix-decoder": on Linux
// ~/.config/vantix/vantix-decoder.conf) so that they outlive the program.

#include <QString>
#include <QStringList>

namespace app {

class RecentLogs {
 public:
  static constexpr int MaxCount = 10;

  // The logs, the one opened last first; at most MaxCount, none twice.
  QStringList Paths() const;

  // Puts `path` (made absolute) first, dropping an earlier entry of it and any beyond MaxCount.
  void Add(const QString& path);

  // Drops `path` from the list, if it is there.
  void Remove(const QString& path);

  // Empties the list.
  void Clear();

 private:
  void Store(const QStringList& paths);
};

}  // namespace app
