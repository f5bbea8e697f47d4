#pragma once

// Following a growing log on the command line, like `tail -F`, until interrupted.

#include <functional>
#include <string>

#include "core/frame_lines.h"
#include "core/log_follow.h"

namespace cli {

// Follows the log through the opened `follower` (core::LogFollower's contract), its frames going
// to `frames`, until SIGINT or SIGTERM asks to stop (cli::StopRequested), a pipe's writer closes
// it, or something fails. `passOn` writes what `frames` gathered and returns false once a write
// has failed; it runs after every block of whole lines and whenever a look ends, so the output
// grows by whole rows or blocks. `caughtUp` runs once, when every line there was at the start has
// been passed on (the output is put in place there); false from it ends the run. Each event is
// said once on stderr ("vantix-tlm: LOG was truncated; read again from its start"), a read
// problem or a refused file too, and `onEvent`, when given, is told it before the new text is
// read. Looks about four times a second, at once when a pipe has bytes. Returns true when the run
// ended as asked or with the pipe, false on a failure.
bool FollowLog(core::LogFollower& follower, core::FrameTextSink& frames,
               const std::function<bool()>& passOn, const std::function<bool()>& caughtUp,
               const std::function<void(core::FollowEvent)>& onEvent = {});

// Makes `follower` refuse to read the output at `outPath` ("-" is standard output), once it is in
// place: a log replaced by a link to it would feed the output back into itself.
void RefuseOutputAsLog(core::LogFollower& follower, const std::string& outPath);

}  // namespace cli
