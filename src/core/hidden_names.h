#pragma once

// Hidden, unique names for files that are still being written, removed again when the program is
// interrupted, so that no unfinished file is left behind under a name.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// The longest file name (one path component) Linux file systems take, in bytes.
inline constexpr std::size_t MaxFileNameLength = 255;

// Gives a new file a hidden name in `folder` ("" is the current folder) beside the file name
// `finalName`: "." + finalName + "." + six random letters and digits, finalName cut short where
// the whole would pass MaxFileNameLength. `create` makes the file under the path it is given and
// returns 0, or the errno why it could not (EEXIST: another name is tried, up to 100 names).
// From just before `create` runs until ForgetHiddenName, the path is on the list of names that
// RemoveHiddenNames removes. Returns the path, or the errno of the last attempt in `error`.
std::optional<std::string> CreateUnderHiddenName(
    std::string_view folder, std::string_view finalName,
    const std::function<int(const std::string& path)>& create, int& error);

// Takes `path` off the list of names removed on a signal: it has been renamed into place or
// removed. A path not on the list is ignored.
void ForgetHiddenName(const std::string& path);

// Marks the open file `descriptor` as being written for as long as any descriptor of that open
// file stays open (an advisory lock the kernel drops when the process ends, however it ends), so
// that RemoveLeftoverHiddenNames leaves the names it has alone. Where the file system takes no
// such lock, nothing is marked, and no name of the file is ever taken for a leftover either.
void MarkAsBeingWritten(int descriptor);

// Removes from `folder` ("" is the current folder) what a program ended by SIGKILL (or a power
// cut) may have left of a file it was writing under a hidden name beside `finalName`. An entry is
// removed only when all of these hold, and is left alone when any cannot be checked:
// - its name is exactly one that CreateUnderHiddenName gives beside `finalName`: "." + finalName
//   (cut as there) + "." + six ASCII letters and digits;
// - it is a regular file (not a link, a folder, a FIFO or a device) owned by the effective user,
//   with no other name (one link);
// - no process is writing it: it is not marked by MarkAsBeingWritten through a descriptor that
//   is still open.
// A folder that cannot be read is left as it is.
void RemoveLeftoverHiddenNames(std::string_view folder, std::string_view finalName);

// Removes every file on the list, for a program that is being ended by a signal. Safe to call in
// a signal handler, on any thread (it only reads fixed storage and calls unlink).
void RemoveHiddenNames();

// A signal handler for the signals that end a program (SIGINT, SIGTERM, SIGHUP): removes the
// hidden names, then raises the signal again so that it ends the process as it would without a
// handler. The library installs nothing and changes no signal's action: a program installs it
// with SA_RESETHAND (so that the second signal takes the default action), where it wants it (not
// for a signal it was started with ignored, as under nohup).
void EndBySignal(int signalNumber);

}  // namespace core
