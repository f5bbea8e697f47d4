#pragma once

// What the status line and the message boxes say about reading a log, shared by a load and the
// following of a log.

#include <QString>
#include <cstdint>

namespace core {
struct FileProblem;
}  // namespace core

namespace app {

// "<path> cannot be read: <the system's reason>", or "<path> <reason>" for a problem whose reason
// says what the path is or did ("is not a regular file").
QString ReadProblemText(const core::FileProblem& problem);

// After a load that met more frame lines than a table of `limit` frames holds: how many of
// `source` were not loaded, and that MAX_FRAMES in `settingsFile` sets the limit.
QString FramesNotStoredText(std::int64_t notStored, const QString& source, int limit,
                            const QString& settingsFile);

}  // namespace app
