#include "cli/stats_command.h"

#include "cli/frame_command.h"
#include "core/channel_statistics.h"

namespace cli {

namespace {

// Gathers every frame's readings; the table is written once the last frame is in.
class StatsCommand final : public FrameCommand {
 public:
  void Begin(std::string&) override {}
  void Frame(std::string&, std::int64_t frameNumber, const core::FrameRecord& record,
             int) override {
    statistics_.AddFrame(record, frameNumber);
  }
  void End(std::string& out) override { core::AppendStatisticsCsv(out, statistics_); }

 private:
  core::FrameStatistics statistics_;
};

}  // namespace

int RunStatsCommand(const std::string& logPath, const std::optional<std::string>& outPath) {
  StatsCommand command;
  return RunFrameCommand(logPath, outPath, command);
}

}  // namespace cli
