#pragma once

#include <string>
#include <vector>

namespace cli {

// Imports the frames of each log of `logPaths`, in order, into the archive at `archivePath`
// (made when missing), each log in one transaction (archive::ImportLog), and prints
// "<log>: N new frames, M already in the archive" for it. A log that fails is named on stderr
// with the reason, left out whole, and the next one is imported; an archive this run made and
// left without any log is removed again. With `follow`, the one log is imported as it grows
// (FollowArchive). Returns the process exit status: 0, or 1 when anything failed.
int RunArchiveCommand(const std::string& archivePath, const std::vector<std::string>& logPaths,
                      bool follow);

}  // namespace cli
