#include "cli/signals.h"

#include <signal.h>

#include <atomic>

#include "core/hidden_names.h"
#include "core/output_file.h"

namespace cli {

namespace {

// The first of SIGINT and SIGTERM that came, or 0. Lock-free, so a handler may set it.
std::atomic<int> stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

void AskToStop(int signalNumber) {
  int none = 0;
  stopSignal.compare_exchange_strong(none, signalNumber);
}

// No SA_RESTART: a blocked read, poll or open returns EINTR, and the run looks at the request.
void Install(int signalNumber, void (*handler)(int), bool evenIfIgnored) {
  struct sigaction current {};
  if (::sigaction(signalNumber, nullptr, &current) != 0) return;
  if (current.sa_handler == SIG_IGN && !evenIfIgnored) return;
  struct sigaction wanted {};
  wanted.sa_handler = handler;
  // A handler that ends the program raises its signal again, to take the default action.
  if (handler == core::EndBySignal) wanted.sa_flags = SA_RESETHAND;
  sigemptyset(&wanted.sa_mask);
  ::sigaction(signalNumber, &wanted, nullptr);
}

}  // namespace

void InstallSignalHandlers(OnInterrupt onInterrupt) {
  Install(SIGHUP, core::EndBySignal, false);
  const bool stop = onInterrupt == OnInterrupt::Stop;
  for (const int signalNumber : {SIGINT, SIGTERM}) {
    Install(signalNumber, stop ? AskToStop : core::EndBySignal, stop);
  }
  if (stop) core::OutputFile::StopWritingWhen(StopRequested);
}

bool StopRequested() { return stopSignal.load() != 0; }

}  // namespace cli
