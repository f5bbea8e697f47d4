#include "cli/archive_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>

#include "archive/archive_writer.h"
#include "archive/log_import.h"
#include "cli/error_output.h"
#include "core/printable_name.h"

namespace cli {

namespace {

bool Exists(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0;
}

std::string CountsLine(const std::string& logPath, const archive::ImportCounts& counts) {
  return core::PrintableName(logPath) + ": " + std::to_string(counts.New) + " new frames, " +
         std::to_string(counts.Known) + " already in the archive\n";
}

// Prints `text` to standard output at once, so that each log's line shows as it is done.
std::optional<core::FileProblem> Say(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    return core::ProblemFromErrno("standard output", errno);
  }
  return std::nullopt;
}

}  // namespace

int RunArchiveCommand(const std::string& archivePath, const std::vector<std::string>& logPaths,
                      bool follow) {
  const bool existed = Exists(archivePath);
  bool leftEmpty = false;
  int status = 0;
  {
    archive::ArchiveWriter writer;
    if (const auto problem = writer.Open(archivePath)) {
      ReportProblem(*problem);
      status = 1;
    } else {
      for (const std::string& logPath : logPaths) {
        archive::ImportCounts counts;
        if (const auto failed = archive::ImportLog(writer, archivePath, logPath, counts)) {
          status = ReportProblem(*failed);
          continue;
        }
        if (const auto unsaid = Say(CountsLine(logPath, counts))) {
          status = ReportProblem(*unsaid);
          break;
        }
      }
      leftEmpty = writer.HoldsNoLog();
    }
  }
  // An archive this run made and nothing went into is taken away again: the failure leaves the
  // folder as it was. One that another process has imported into meanwhile holds a log.
  if (!existed && leftEmpty) {
    for (const char* suffix : {"", "-wal", "-shm"}) ::unlink((archivePath + suffix).c_str());
  }
  return status;
}

}  // namespace cli
