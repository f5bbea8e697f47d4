/*
 * Runs the check command: it reads the limits file and refuses it whole on any problem, then runs
 * CheckCommand over every frame of the log, where core::LimitsCheck writes its header and a row
 * per reading outside its limits. The same LimitsCheck, kept inside the command, is then asked for
 * the tally and for the count that picks the exit status.
 */
#include "cli/check_command.h"

#include <cstdio>

#include "cli/frame_command.h"
#include "core/channel_limits.h"
#include "core/limits_check.h"
#include "core/printable_name.h"

namespace cli {

namespace {

class CheckCommand final : public FrameCommand {
 public:
  explicit CheckCommand(const core::LimitTable& limits) : check_(limits) {}

  void Begin(std::string& out) override { core::LimitsCheck::AppendHeader(out); }
  void Frame(std::string& out, std::int64_t frameNumber, const core::FrameRecord& record,
             int) override {
    check_.AppendFrame(out, frameNumber, record);
  }
  void End(std::string&) override {}

  const core::LimitsCheck& Check() const { return check_; }

 private:
  core::LimitsCheck check_;
};

}  // namespace

int RunCheckCommand(const std::string& logPath, const std::string& limitsPath,
                    const std::optional<std::string>& outPath) {
  const core::LimitsResult limits =
      core::ReadLimitsFile(limitsPath, core::LogFileReader::Accepting::Pipes);
  if (!limits.Problems.empty()) {
    for (const core::LimitsProblem& problem : limits.Problems) {
      std::fprintf(stderr, "vantix-tlm: %s\n", core::Describe(problem).c_str());
    }
    // Problems may hold fewer entries than ProblemCount; those not listed are only counted, in one
    // line.
    if (limits.ProblemCount > limits.Problems.size()) {
      std::fprintf(stderr, "vantix-tlm: %s: %zu more lines refused\n",
                   core::PrintableName(limitsPath).c_str(),
                   limits.ProblemCount - limits.Problems.size());
    }
    return 1;
  }

  CheckCommand command(limits.Limits);
  // Naming the limits file as another input makes an OUT that writes into it a refusal.
  const int status = RunFrameCommand(logPath, outPath, command, {{limitsPath, "the limits file"}});
  if (status != 0) return status;
  std::fprintf(stderr, "%s\n", command.Check().Summary().c_str());
  return command.Check().ValuesOutside() > 0 ? OutOfLimitsStatus : 0;
}

}  // namespace cli
