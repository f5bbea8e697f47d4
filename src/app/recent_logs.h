#pragma once

// The logs opened last, for File > Open Recent, kept in the user's configuration folder of the
// program (UserConfigFolder: ~/.config/vantix-decoder/recent-logs.conf) so that they outlive the
// program.

#include <QString>
#include <QStringList>

namespace app {

class RecentLogs {
 public:
  static constexpr int MaxCount = 10;

  // Earlier versions kept the list in ~/.config/vantix/vantix-decoder.conf (the folder of the
  // organisation "vantix"). A list found there while none is kept yet is moved over; the earlier
  // file goes, and its folder too when nothing else is left in it. A list already kept stays, and
  // the earlier one goes all the same, so the move happens once.
  RecentLogs();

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
