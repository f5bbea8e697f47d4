// vantix-make-sample-log: writes a sample beacon log to standard output, for the example file and
// for logs of any size to measure the decoder with.

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "tools/sample_log.h"

namespace {

constexpr std::string_view Usage =
    "Usage: vantix-make-sample-log [--frames N] [--seed S] [--no-extra-lines]\n"
    "Writes a sample beacon log of N frame lines (default 400) to standard output, the same\n"
    "for the same seed S (default 1). Unless --no-extra-lines is given, the log also has a\n"
    "comment line, an empty line and a \"signal lost\" note. Lines end with CR LF.\n";

struct Options {
  std::int64_t Frames = 400;
  std::uint64_t Seed = 1;
  bool ExtraLines = true;
};

// Reads all of `text` as a decimal number into `value`; false on anything else.
template <typename Number>
bool ParseNumber(std::string_view text, Number& value) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc{} && result.ptr == text.data() + text.size();
}

void Complain(const std::string& message) {
  std::fprintf(stderr, "vantix-make-sample-log: %s\n", message.c_str());
}

// A usage error: the message on stderr and exit status 2.
int Fail(const std::string& message) {
  Complain(message);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fwrite(Usage.data(), 1, Usage.size(), stdout);
      return 0;
    }
    if (arg == "--no-extra-lines") {
      options.ExtraLines = false;
    } else if (arg == "--frames" || arg == "--seed") {
      if (i + 1 == argc) return Fail(std::string(arg) + " needs a value");
      const std::string_view value = argv[++i];
      const bool ok = arg == "--frames" ? ParseNumber(value, options.Frames) && options.Frames >= 0
                                        : ParseNumber(value, options.Seed);
      if (!ok) return Fail("invalid value for " + std::string(arg) + ": " + std::string(value));
    } else {
      return Fail("unknown argument: " + std::string(arg) + " (see --help)");
    }
  }

  // Pieces of about a megabyte go straight to the file; stdout's own buffer adds nothing.
  int writeError = 0;
  bool written = tools::WriteSampleLog(
      options.Frames, options.Seed, options.ExtraLines, [&writeError](std::string_view piece) {
        errno = 0;
        if (std::fwrite(piece.data(), 1, piece.size(), stdout) == piece.size()) return true;
        writeError = errno;
        return false;
      });
  if (written) {
    errno = 0;
    written = std::fflush(stdout) == 0 && !std::ferror(stdout);
    if (!written) writeError = errno;
  }
  if (!written) {
    Complain(std::string("cannot write to standard output: ") +
             (writeError != 0 ? std::strerror(writeError) : "write failed"));
    return 1;
  }
  return 0;
}
