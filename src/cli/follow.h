#pragma once

// Following a growing log on the command line, like `tail -f`, until interrupted.

#include <functional>
#include <memory>
#include <string>

#include "core/log_follow.h"

namespace cli {

// Reads what is appended to the log that `follower` follows, again and again, until SIGINT or
// SIGTERM comes: about four times a second it passes `follower` to `readNew`, which reads the new
// lines and writes what they give. A log written again from its start, or replaced under its name,
// is followed anew from its start (`follower` then is a new one), and a log that is gone is waited
// for; each is said once on stderr. The two signals end the following without ending the process,
// whatever they would do otherwise; they are held back while `readNew` runs, so what it writes is
// whole. Returns false as soon as `readNew` does (it failed and said why).
bool FollowUntilInterrupted(const std::string& logPath,
                            std::unique_ptr<core::LogFollower>& follower,
                            const std::function<bool(core::LogFollower&)>& readNew);

}  // namespace cli
