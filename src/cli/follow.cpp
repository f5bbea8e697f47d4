#include "cli/follow.h"

#include <unistd.h>

#include <cstdio>

#include "cli/error_output.h"
#include "cli/signals.h"
#include "core/output_file.h"
#include "core/printable_name.h"

namespace cli {

namespace {

// How long the follower waits between two looks at a file: a row written to the log reaches a
// reader of the output well within a second, and a stop is seen as soon.
constexpr int PauseMilliseconds = 250;

}  // namespace

bool FollowLog(core::LogFollower& follower, core::FrameTextSink& frames,
               const std::function<bool()>& passOn, const std::function<bool()>& caughtUp,
               const std::function<void(core::FollowEvent)>& onEvent) {
  bool placed = false;
  const auto blockDone = [&passOn](std::uint64_t) { return passOn() && !StopRequested(); };
  while (!StopRequested()) {
    const core::LogFollower::Step step = follower.Look(frames, blockDone);
    if (!passOn()) return false;
    switch (step.Result) {
      case core::LogFollower::Outcome::Event: {
        const std::string note = "vantix-tlm: " + core::PrintableName(follower.Path()) + " " +
                                 std::string(core::FollowEventText(step.Event)) + "\n";
        std::fwrite(note.data(), 1, note.size(), stderr);
        if (onEvent) onEvent(step.Event);
        continue;  // the new text is looked at at once
      }
      case core::LogFollower::Outcome::Failed:
        ReportProblem(*step.Problem);
        return false;
      case core::LogFollower::Outcome::Ended:
        return true;
      case core::LogFollower::Outcome::Stopped:
        continue;  // a stop asked for, seen at the top
      case core::LogFollower::Outcome::CaughtUp:
        break;
    }
    if (!placed) {
      placed = true;
      if (!caughtUp()) return false;
    }
    follower.Wait(PauseMilliseconds);
  }
  return true;
}

void RefuseOutputAsLog(core::LogFollower& follower, const std::string& outPath) {
  const auto identity = outPath == core::OutputFile::StandardOutputPath
                            ? core::IdentityOfDescriptor(STDOUT_FILENO)
                            : core::IdentityOfPath(outPath);
  if (!identity) return;
  follower.Refuse(*identity,
                  "the output " + core::PrintableName(core::OutputFile::ShownPath(outPath)));
}

}  // namespace cli
