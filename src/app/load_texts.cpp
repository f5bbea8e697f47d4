/*
 * Builds the status and message texts about reading a log, from a core::FileProblem or from a
 * count of frame lines that did not fit.
 */
#include "app/load_texts.h"

#include "app/local_names.h"
#include "core/file_problem.h"

namespace app {

QString ReadProblemText(const core::FileProblem& problem) {
  const QString path = ShownName(problem.Path);
  const QString reason = QString::fromLocal8Bit(problem.Reason);
  // Only a system problem gets "cannot be read:"; any other reason follows the path directly.
  if (problem.Kind == core::ProblemKind::System) {
    return QStringLiteral("%1 cannot be read: %2").arg(path, reason);
  }
  return QStringLiteral("%1 %2").arg(path, reason);
}

QString FramesNotStoredText(std::int64_t notStored, const QString& source, int limit,
                            const QString& settingsFile) {
  // Only exactly one takes the singular: 1 gives "1 frame line … was", while 3 gives "3 frame
  // lines … were".
  const bool one = notStored == 1;
  return QStringLiteral(
             "%1 %2 of %3 %4 not loaded: one load holds at most %5 frames. MAX_FRAMES=N in %6 "
             "sets the limit (0 for none).")
      .arg(QString::number(notStored),
           one ? QStringLiteral("frame line") : QStringLiteral("frame lines"), source,
           one ? QStringLiteral("was") : QStringLiteral("were"), QString::number(limit),
           settingsFile);
}

}  // namespace app
