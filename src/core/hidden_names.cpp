#include "core/hidden_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>

#include "core/file_paths.h"

namespace core {

namespace {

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

  // Only async-signal-safe calls: unlink.
  void UnlinkAll() {
    for (Slot& slot : slots_) {
      if (slot.State.load() == Ready) ::unlink(slot.Path.data());
    }
  }

 private:
  struct Slot {
    std::atomic<int> State{Free};
    std::array<char, PATH_MAX> Path{};
  };

  std::array<Slot, 16> slots_;
};

// Constant-initialised, so a signal handler never meets it half-built.
SignalCleanup& TheSignalCleanup() {
  static constinit SignalCleanup cleanup;
  return cleanup;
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

// "." + finalName + ".", finalName cut short so that the random letters still fit into a name.
std::string HiddenNamePrefix(std::string_view finalName) {
  const std::size_t room = MaxFileNameLength - 2 - RandomLength;
  std::string prefix(".");
  return prefix.append(finalName.substr(0, room)).append(".");
}

bool IsHiddenNameWith(std::string_view name, std::string_view prefix) {
  if (name.size() != prefix.size() + RandomLength || !name.starts_with(prefix)) return false;
  return std::all_of(
      name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
      });
}

bool IsLeftover(const struct stat& status) {
  return S_ISREG(status.st_mode) && status.st_uid == ::geteuid() && status.st_nlink == 1;
}

// Removes the entry `name` of the open folder `folder` when it is a leftover (see
// RemoveLeftoverHiddenNames). It is looked at before it is opened, since opening a device may
// already do something, and again through the descriptor, which the lock needs.
void RemoveLeftover(int folder, const char* name) {
  struct stat named {};
  if (::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !IsLeftover(named)) return;
  constexpr int Flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int file = ::openat(folder, name, O_RDONLY | Flags);
  if (file < 0 && errno == EACCES) file = ::openat(folder, name, O_WRONLY | Flags);  // mode 0200
  if (file < 0) return;
  struct stat opened {};
  // The lock is taken only when no writer holds it; it is dropped with the descriptor.
  if (::fstat(file, &opened) == 0 && IsLeftover(opened) && opened.st_dev == named.st_dev &&
      opened.st_ino == named.st_ino && ::flock(file, LOCK_EX | LOCK_NB) == 0) {
    struct stat now {};
    // The name may have been given to another file since it was looked at.
    if (::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == opened.st_dev &&
        now.st_ino == opened.st_ino) {
      ::unlinkat(folder, name, 0);
    }
  }
  ::close(file);
}

}  // namespace

std::optional<std::string> CreateUnderHiddenName(
    std::string_view folder, std::string_view finalName,
    const std::function<int(const std::string& path)>& create, int& error) {
  std::string prefix(folder);
  if (!prefix.empty() && prefix.back() != FolderSeparator) prefix.push_back(FolderSeparator);
  prefix.append(HiddenNamePrefix(finalName));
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

void MarkAsBeingWritten(int descriptor) {
  static_cast<void>(::flock(descriptor, LOCK_EX | LOCK_NB));
}

void RemoveLeftoverHiddenNames(std::string_view folder, std::string_view finalName) {
  const std::string prefix = HiddenNamePrefix(finalName);
  const std::string folderPath = folder.empty() ? std::string(".") : std::string(folder);
  DIR* listing = ::opendir(folderPath.c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = ::readdir(listing)) {
    if (IsHiddenNameWith(entry->d_name, prefix)) RemoveLeftover(::dirfd(listing), entry->d_name);
  }
  ::closedir(listing);
}

void RemoveHiddenNames() { TheSignalCleanup().UnlinkAll(); }

void EndBySignal(int signalNumber) {
  const int savedErrno = errno;
  RemoveHiddenNames();
  // Installed with SA_RESETHAND, the signal's action is the default again by now: raised once
  // more, it ends the process as soon as this handler returns, with the status a shell expects
  // of it (130 for SIGINT).
  std::raise(signalNumber);
  errno = savedErrno;
}

}  // namespace core
