#include "cli/archive_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "archive/archive_writer.h"
#include "archive/line_counter.h"
#include "archive/log_import.h"
#include "cli/error_output.h"
#include "cli/follow.h"
#include "core/file_paths.h"
#include "core/log_follow.h"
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

// The longest a batch of a growing log stays uncommitted: readers of the archive see its frames
// within a second.
constexpr auto BatchTime = std::chrono::milliseconds(500);

// Hands each frame a follower finds to the writer, with its line in the file being followed,
// inside a transaction: `inTransaction` begins one when none is under way (false: it failed, and
// the frame is left out).
class FollowedFrameSink final : public core::FrameTextSink {
 public:
  FollowedFrameSink(archive::ArchiveWriter& writer,
                    std::unique_ptr<archive::FileLineNumbers>& lines,
                    std::function<bool()> inTransaction)
      : writer_(writer), lines_(lines), inTransaction_(std::move(inTransaction)) {}

  void FrameStart(std::uint64_t textOffset) override {
    line_ = lines_->LineAt(textOffset);
    text_.clear();
  }
  void FramePiece(std::string_view piece) override { text_.append(piece); }
  void FrameEnd() override {
    if (inTransaction_()) writer_.AddFrame(text_, line_);
  }

 private:
  archive::ArchiveWriter& writer_;
  std::unique_ptr<archive::FileLineNumbers>& lines_;
  std::function<bool()> inTransaction_;
  std::string text_;
  std::int64_t line_ = 0;
};

// Imports the log at `logPath` as it grows (core::LogFollower through FollowLog): what it holds,
// then what is appended, in transactions of about BatchTime, until SIGINT or SIGTERM; then the
// log's line. Frames of a log rotated or written anew are imported from its start, into the same
// log row.
int FollowArchive(archive::ArchiveWriter& writer, const std::string& archivePath,
                  const std::string& logPath) {
  if (core::IsSameFile(logPath, archivePath)) {
    return ReportProblem({logPath, "is the archive itself; it cannot be imported into itself",
                          core::ProblemKind::IsTheLog});
  }
  // A regular file only: the line numbers are counted by a second reader of the same text.
  core::LogFollower follower;
  if (const auto problem = follower.Open(logPath)) return ReportProblem(*problem);
  if (const auto identity = core::IdentityOfPath(archivePath)) {
    follower.Refuse(*identity, "the archive " + core::PrintableName(archivePath));
  }
  auto lines = std::make_unique<archive::FileLineNumbers>();
  lines->Open(logPath);  // a file that went again between the two opens has no lines
  if (const auto problem = writer.BeginLog(logPath)) return ReportProblem(*problem);
  bool inTransaction = true;
  bool failed = false;
  auto batchStart = std::chrono::steady_clock::now();
  FollowedFrameSink sink(writer, lines, [&] {
    if (inTransaction || failed) return !failed;
    if (const auto problem = writer.BeginMore()) {
      ReportProblem(*problem);
      failed = true;
      return false;
    }
    inTransaction = true;
    batchStart = std::chrono::steady_clock::now();
    return true;
  });
  const auto commit = [&] {
    inTransaction = false;
    if (const auto problem = writer.Commit(follower.BytesRead())) {
      ReportProblem(*problem);
      failed = true;
    }
    return !failed;
  };
  // Called after every block and every look: a batch is committed once it is BatchTime old, so
  // no transaction outlives a look by more than that while the log is quiet.
  const auto passOn = [&] {
    if (failed) return false;
    if (!inTransaction || std::chrono::steady_clock::now() - batchStart < BatchTime) return true;
    return commit();
  };
  const auto newText = [&](core::FollowEvent) {
    // The line numbers of the new text are counted from its start.
    lines = std::make_unique<archive::FileLineNumbers>();
    lines->Open(logPath);
  };
  const bool followed = FollowLog(
      follower, sink, passOn, [] { return true; }, newText);
  if (failed || (inTransaction && !commit()) || !followed) return 1;
  if (const auto unsaid = Say(CountsLine(logPath, writer.Committed()))) {
    return ReportProblem(*unsaid);
  }
  return 0;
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
    } else if (follow) {
      status = FollowArchive(writer, archivePath, logPaths.front());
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
