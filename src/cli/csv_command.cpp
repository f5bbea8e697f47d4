#include "cli/csv_command.h"

#include "cli/frame_command.h"
#include "core/csv_table.h"

namespace cli {

namespace {

class CsvCommand final : public FrameCommand {
 public:
  void Begin(std::string& out) override { core::AppendCsvHeader(out); }
  void Frame(std::string& out, std::int64_t frameNumber, const core::FrameRecord& record,
             int page) override {
    core::AppendCsvRow(out, frameNumber, record, page);
  }
  void End(std::string&) override {}
};

}  // namespace

int RunCsvCommand(const std::string& logPath, const std::optional<std::string>& outPath) {
  CsvCommand command;
  return RunFrameCommand(logPath, outPath, command);
}

}  // namespace cli
