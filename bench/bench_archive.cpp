// Speed and size of the mission archive: a log of a million frames imported into a new archive,
// the same log imported again (every frame known), and the archive read back as a log.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "archive/archive_reader.h"
#include "archive/archive_writer.h"
#include "archive/log_import.h"
#include "core/frame_lines.h"
#include "tools/sample_log.h"

namespace {

constexpr std::int64_t Frames = 1'000'000;

std::filesystem::path Folder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() /
                ("vantix-bench-archive-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

// A sample log of a million frame lines (about 74 MB, as a receiver writes them), made once.
const std::string& LogPath() {
  static const std::string path = [] {
    const std::string file = (Folder() / "million.log").string();
    std::ofstream out(file, std::ios::binary);
    tools::WriteSampleLog(Frames, 1, true, [&out](std::string_view piece) {
      out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
      return static_cast<bool>(out);
    });
    return file;
  }();
  return path;
}

void RemoveArchive(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
}

// Imports the log into `archivePath`; counts the frames imported.
archive::ImportCounts Import(const std::string& archivePath, benchmark::State& state) {
  archive::ArchiveWriter writer;
  archive::ImportCounts counts;
  if (const auto problem = writer.Open(archivePath)) state.SkipWithError(problem->Reason.c_str());
  if (const auto problem = archive::ImportLog(writer, archivePath, LogPath(), counts)) {
    state.SkipWithError(problem->Reason.c_str());
  }
  return counts;
}

// A new archive each time: the import as `vantix-tlm archive DB LOG` runs it, from opening the
// archive to its last commit (the connection's close, which folds the WAL into the file, timed
// too). Reports the archive's size against the log's.
void BM_ImportNewArchive(benchmark::State& state) {
  const std::string archivePath = (Folder() / "new.db").string();
  const auto logSize = static_cast<double>(std::filesystem::file_size(LogPath()));
  for (auto _ : state) {
    state.PauseTiming();
    RemoveArchive(archivePath);
    state.ResumeTiming();
    benchmark::DoNotOptimize(Import(archivePath, state));
  }
  state.counters["frames"] = static_cast<double>(Frames);
  state.counters["archive/log size"] =
      static_cast<double>(std::filesystem::file_size(archivePath)) / logSize;
  RemoveArchive(archivePath);
}
BENCHMARK(BM_ImportNewArchive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same log again: every frame known, each counting one reception more.
void BM_ImportKnownFrames(benchmark::State& state) {
  const std::string archivePath = (Folder() / "known.db").string();
  RemoveArchive(archivePath);
  Import(archivePath, state);
  for (auto _ : state) benchmark::DoNotOptimize(Import(archivePath, state));
  RemoveArchive(archivePath);
}
BENCHMARK(BM_ImportKnownFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Every frame line of the archive handed to a sink, as csv, report, check and stats read it.
void BM_ReadArchiveLines(benchmark::State& state) {
  const std::string archivePath = (Folder() / "read.db").string();
  RemoveArchive(archivePath);
  Import(archivePath, state);
  struct Count final : core::FrameTextSink {
    std::uint64_t bytes = 0;
    void FramePiece(std::string_view piece) override { bytes += piece.size(); }
    void FrameEnd() override {}
  } sink;
  for (auto _ : state) {
    archive::ArchiveReader reader;
    if (reader.Open(archivePath) || reader.ReadFrameLines(0, sink)) state.SkipWithError("read");
  }
  benchmark::DoNotOptimize(sink.bytes);
  RemoveArchive(archivePath);
}
BENCHMARK(BM_ReadArchiveLines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(Folder());
  return 0;
}
