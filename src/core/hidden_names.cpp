#include "core/hidden_names.h"

#include <limits.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>

#include "core/file_paths.h"

namespace core {

namespace {

constexpr std::array<int, 3> CleanedUpSignals{SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t RandomLength = 6;
constexpr int Attempts = 100;

// The names a signal removes. A signal handler may run at any moment, on any thread, so the list
// is fixed-size storage with one atomic state per slot: the handler only reads slots marked
// Ready, and a slot is marked Ready only once its path is written. A name longer than PATH_MAX
// or beyond the last slot is not listed: the file is still removed on every ordinary path.
class SignalCleanup {
 public:
  static constexpr int Free = 0;
  static constexpr int Writing = 1;
  static constexpr int Ready = 2;

  bool Add(const std::string& path) {
    if (path.size() >= PATH_MAX) return false;
    InstallHandlers();
    for (Slot& slot : slots_) {
      int expected = Free;
      if (!slot.State.compare_exchange_strong(expected, Writing)) continue;
      std::memcpy(slot.Path.data(), path.c_str(), path.size() + 1);
      slot.State.store(Ready);
      return true;
    }
    return false;
  }

  void Remove(const std::string& path) {
    for (Slot& slot : slots_) {
      if (slot.State.load() == Ready && path == slot.Path.data()) slot.State.store(Free);
    }
  }

 private:
  struct Slot {
    std::atomic<int> State{Free};
    std::array<char, PATH_MAX> Path{};
  };

  // Puts the handler in place for every cleaned-up signal whose handler is not it (it may have
  // been replaced since), keeping the one it replaces to pass the signal on to.
  void InstallHandlers() {
    for (std::size_t i = 0; i < CleanedUpSignals.size(); ++i) {
      struct sigaction current {};
      if (::sigaction(CleanedUpSignals[i], nullptr, &current) != 0) continue;
      if (current.sa_handler == SIG_IGN) continue;  // nohup and the like: stay ignored
      if (current.sa_handler == &SignalCleanup::OnSignal) continue;
      previous_[i] = current;
      struct sigaction cleanup {};
      cleanup.sa_handler = &SignalCleanup::OnSignal;
      sigemptyset(&cleanup.sa_mask);
      ::sigaction(CleanedUpSignals[i], &cleanup, nullptr);
    }
  }

  // Only async-signal-safe calls: unlink, sigaction, raise.
  static void OnSignal(int signalNumber);

  std::array<Slot, 16> slots_;
  std::array<struct sigaction, CleanedUpSignals.size()> previous_{};
};

// Constant-initialised, so the handler never meets it half-built.
SignalCleanup& TheSignalCleanup() {
  static constinit SignalCleanup cleanup;
  return cleanup;
}

void SignalCleanup::OnSignal(int signalNumber) {
  const int savedErrno = errno;
  SignalCleanup& cleanup = TheSignalCleanup();
  for (Slot& slot : cleanup.slots_) {
    if (slot.State.load() == Ready) ::unlink(slot.Path.data());
  }
  // Then the signal takes the course it had before: by default it ends the process, as the
  // caller expects, once this handler returns.
  for (std::size_t i = 0; i < CleanedUpSignals.size(); ++i) {
    if (CleanedUpSignals[i] == signalNumber)
      ::sigaction(signalNumber, &cleanup.previous_[i], nullptr);
  }
  std::raise(signalNumber);
  errno = savedErrno;
}

std::string RandomLettersAndDigits() {
  constexpr std::string_view Alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device source;
  std::uniform_int_distribution<std::size_t> pick(0, Alphabet.size() - 1);
  std::string letters;
  for (std::size_t i = 0; i < RandomLength; ++i) letters.push_back(Alphabet[pick(source)]);
  return letters;
}

}  // namespace

std::optional<std::string> CreateUnderHiddenName(
    std::string_view folder, std::string_view finalName,
    const std::function<int(const std::string& path)>& create, int& error) {
  const std::size_t room = MaxFileNameLength - 2 - RandomLength;
  std::string prefix(folder);
  if (!prefix.empty() && prefix.back() != FolderSeparator) prefix.push_back(FolderSeparator);
  prefix.append(".").append(finalName.substr(0, room)).append(".");
  error = EEXIST;
  for (int attempt = 0; attempt < Attempts && error == EEXIST; ++attempt) {
    const std::string path = prefix + RandomLettersAndDigits();
    const bool listed = TheSignalCleanup().Add(path);
    error = create(path);
    if (error == 0) return path;
    if (listed) TheSignalCleanup().Remove(path);
  }
  return std::nullopt;
}

void ForgetHiddenName(const std::string& path) { TheSignalCleanup().Remove(path); }

}  // namespace core
