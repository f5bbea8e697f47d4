#pragma once

// Writing an output: a regular file whole or not at all, anything else straight through.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/file_problem.h"

namespace core {

// One output of the program, by the rule every output follows:
// - A regular file (new, or replacing one) is written whole or not at all: the bytes go into an
//   unnamed file in the target's folder (O_TMPFILE), which Commit links into place in one step.
//   Until then the path shows nothing new; a failure, a destruction without Commit, even a
//   kill -9 leave no file behind. A link cannot replace a file, so a file that replaces another
//   is linked under a hidden unique name beside it and renamed over it: a kill -9 (or a power
//   cut) in the moment between the two leaves the new file, whole, under that hidden name.
//   Where the file system has no unnamed files, the hidden name is used from the start, and a
//   kill -9 while the file is written leaves it there, unfinished. Hidden names are removed
//   again on failure and on SIGINT, SIGTERM and SIGHUP, and Open removes what a killed run left
//   under them for the same file (RemoveLeftoverHiddenNames) before it writes. A new file gets
//   0666 less the umask; a file that replaces another keeps its mode.
// - A path that is a symbolic link to a regular file (or to no file yet) replaces the file the
//   link points to, so the link stays a link.
// - An existing path that is not a regular file (a character or block device such as /dev/null,
//   a FIFO, a socket) is written straight into, with no temporary file and no rename; opening a
//   FIFO waits for its reader, as Unix tools do.
// - "-" and /dev/stdout are standard output, /dev/stderr standard error, /dev/fd/N and
//   /proc/self/fd/N descriptor N: written straight through that open descriptor, which is left
//   open, so the output lands where the caller's redirection points (`>>` keeps appending).
// Writes are gathered in a buffer of 1 MiB and handed to the file in pieces of at most 64 KiB. The
// first failed write ends the writing: Failed() turns true, so the producer can stop, and Commit
// reports it.
class OutputFile {
 public:
  // The path that names standard output.
  static constexpr std::string_view StandardOutputPath = "-";
  // How standard output is named in problems.
  static constexpr std::string_view StandardOutputName = "standard output";

  // True for the paths that name standard output: "-", /dev/stdout, /dev/fd/1, /proc/self/fd/1.
  static bool NamesStandardOutput(std::string_view path);

  // True when an output opened at `path` would write into the existing file at `file`, which a
  // program must then refuse when `file` is one of its inputs: IsSameFile for a path, and for a
  // path that names a descriptor ("-", /dev/stdout, /dev/fd/N) whether that descriptor has `file`
  // open (a shell's `>> LOG`, which would otherwise feed the output back into the log).
  static bool WritesInto(const std::string& path, const std::string& file);

  // For a program that ends cleanly on a signal: from now on, a write that has to wait for room
  // (a full pipe, a reader that does not read) looks at `stopWanted` every tenth of a second and,
  // once it is true, gives up: nothing more is written, which is no failure. Into anything but a
  // regular file each write is then at most one pipe buffer (PIPE_BUF) ending at a line end where
  // there is one, so a reader is never left half a line. Process-wide; empty turns it off.
  static void StopWritingWhen(std::function<bool()> stopWanted);

  // How problems name the output at `path`: "standard output" for "-", else `path`.
  static std::string ShownPath(const std::string& path);

  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // Opens the output at `path` as the rule above says. Problems name `path` ("Is a directory"
  // when it is a folder), except that a temporary file that cannot be made names the folder it
  // was to be made in, with the reason "cannot create a temporary file: <system's reason>".
  std::optional<core::FileProblem> Open(const std::string& path);

  // Appends bytes: small pieces are gathered in a buffer of 1 MiB, pieces of 64 KiB and more are
  // written at once. Does nothing after a failure or when nothing is open.
  void Write(std::string_view bytes);

  // True once a write has failed; nothing more is written.
  bool Failed() const { return error_ != 0; }

  // Passes what is gathered on now, in one write: an output written straight, and a regular file
  // once PutInPlace has put it in place, show it to their readers at once.
  void Flush();

  // Puts a regular file in place as Commit does, but keeps the output open: what is written from
  // then on goes to the end of the file in place, each Flush one write of what was gathered
  // (the way of an output that follows a growing log: it is whole at the end of every Flush).
  // Anything else is flushed and stays open. Returns the first problem met since Open, as Commit
  // does, and then closes the output.
  std::optional<core::FileProblem> PutInPlace();

  // Writes out what is gathered and finishes the output: a regular file is put in place at the
  // path given to Open (or the file its link points to), anything else is closed (standard
  // output stays open). Returns the first problem met since Open, naming the path given to Open
  // (or "standard output"); a regular file is then left as it was before Open.
  std::optional<core::FileProblem> Commit();

 private:
  enum class Kind { None, Straight, Unnamed, Hidden };

  void Discard();
  void WriteOut(std::string_view bytes);
  bool WaitForRoom() const;
  std::optional<core::FileProblem> OpenTemporary(const std::string& finalPath);
  int LinkIntoPlace();
  std::optional<core::FileProblem> Problem(int errorNumber) const;

  Kind kind_ = Kind::None;
  int descriptor_ = -1;
  bool ownsDescriptor_ = false;  // false for standard output and other descriptors named outright
  std::string path_;             // as given to Open
  std::string finalPath_;      // where the regular file goes: path_, or the file its link points to
  std::string hiddenPath_;     // the temporary file's name, when it has one
  std::string buffer_;         // bytes not yet handed to the file
  int error_ = 0;              // errno of the first failed write
  std::uint64_t written_ = 0;  // bytes handed to the file since Open
  bool stopped_ = false;       // a stop was wanted while a write waited: nothing more is written
};

}  // namespace core
