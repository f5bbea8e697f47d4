#include "cli/follow.h"

#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "core/printable_name.h"

namespace cli {

namespace {

// How long the follower waits between two readings: a row written to the log reaches a reader of
// the output well within a second.
constexpr long PauseNanoseconds = 250'000'000;

void Note(const std::string& logPath, const char* what) {
  std::fprintf(stderr, "vantix-tlm: %s %s\n", core::PrintableName(logPath).c_str(), what);
}

// The handler the held signals get: it never runs (they are taken by sigtimedwait), but a signal
// that is ignored would be thrown away at once, not held (a shell starts background commands
// with SIGINT ignored).
void NoAction(int) {}

// SIGINT and SIGTERM held back for as long as it lives: they wait to be taken by sigtimedwait.
class HeldSignals {
 public:
  HeldSignals() {
    sigemptyset(&set_);
    sigaddset(&set_, SIGINT);
    sigaddset(&set_, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set_, &before_);
    struct sigaction held {};
    held.sa_handler = NoAction;
    sigemptyset(&held.sa_mask);
    sigaction(SIGINT, &held, &interruptBefore_);
    sigaction(SIGTERM, &held, &terminateBefore_);
  }
  ~HeldSignals() {
    sigaction(SIGINT, &interruptBefore_, nullptr);
    sigaction(SIGTERM, &terminateBefore_, nullptr);
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

  // Waits for one of the signals for at most the pause; true when one came.
  bool CameDuringPause() const {
    const timespec pause{0, PauseNanoseconds};
    const int taken = sigtimedwait(&set_, nullptr, &pause);
    return taken == SIGINT || taken == SIGTERM;
  }

 private:
  sigset_t set_{};
  sigset_t before_{};
  struct sigaction interruptBefore_ {};
  struct sigaction terminateBefore_ {};
};

}  // namespace

bool FollowUntilInterrupted(const std::string& logPath,
                            std::unique_ptr<core::LogFollower>& follower,
                            const std::function<bool(core::LogFollower&)>& readNew) {
  const HeldSignals signals;
  bool gone = false;
  while (!signals.CameDuringPause()) {
    const core::LogFileReader::Change change = follower->CheckFile();
    if (change == core::LogFileReader::Change::Gone) {
      if (!gone) Note(logPath, "is gone; waiting for it to come back");
      gone = true;
      continue;
    }
    if (change != core::LogFileReader::Change::None) {
      auto fresh = std::make_unique<core::LogFollower>();
      if (fresh->Open(logPath, core::LogFileReader::Accepting::Pipes)) continue;  // not yet
      Note(logPath, gone ? "is back; reading it from its start"
                    : change == core::LogFileReader::Change::Truncated
                        ? "was truncated; reading it again from its start"
                        : "was replaced; reading the new file from its start");
      follower = std::move(fresh);
      gone = false;
    }
    if (!readNew(*follower)) return false;
  }
  return true;
}

}  // namespace cli
