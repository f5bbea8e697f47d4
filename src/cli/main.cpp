// vantix-tlm: batch reports and CSV of received-frames logs, on the decoding core alone.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/csv_command.h"
#include "cli/report_command.h"
#include "core/version.h"

namespace {

constexpr std::string_view Usage =
    "Usage: vantix-tlm csv LOG [-o OUT]\n"
    "       vantix-tlm report LOG [-o OUT]\n"
    "       vantix-tlm --help | --version\n"
    "\n"
    "Decodes every VANTIX beacon frame line of the received-frames log LOG.\n"
    "\n"
    "  csv        one CSV row per frame: frame number, bus time, data page and\n"
    "             the 29 channel values (empty where the frame carries none)\n"
    "  report     the readable report: a block per frame with six channels of\n"
    "             its data page, the locale's decimal separator; written to\n"
    "             LOG's name up to its first \".\" plus \".tlm\", in LOG's folder\n"
    "  -o OUT     write to the file OUT instead of standard output (csv) or\n"
    "             the report path (report); OUT is replaced only once it is\n"
    "             complete\n"
    "  --help     show this help\n"
    "  --version  show the version\n";

int UsageError(std::string_view message) {
  std::fprintf(stderr, "vantix-tlm: %.*s\n%.*s", static_cast<int>(message.size()), message.data(),
               static_cast<int>(Usage.size()), Usage.data());
  return 2;
}

struct FileArguments {
  std::string Log;
  std::optional<std::string> Out;
};

// LOG and an optional "-o OUT" in either order; "--" ends the options.
std::optional<FileArguments> ParseFileArguments(const std::vector<std::string>& args,
                                                std::string& error) {
  const auto fail = [&error](std::string message) -> std::optional<FileArguments> {
    error = std::move(message);
    return std::nullopt;
  };
  FileArguments parsed;
  bool haveLog = false;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && (arg == "-o" || arg == "--output")) {
      if (i + 1 >= args.size()) return fail(arg + " needs a file name");
      if (parsed.Out) return fail("only one output file may be given");
      parsed.Out = args[++i];
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      return fail("unknown option " + arg);
    } else if (!haveLog) {
      parsed.Log = arg;
      haveLog = true;
    } else {
      return fail("only one log file may be given");
    }
  }
  if (!haveLog) return fail("no log file given");
  return parsed;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return UsageError("no command given");
  const std::string& command = args.front();
  if (command == "--help" || command == "-h") {
    std::fwrite(Usage.data(), 1, Usage.size(), stdout);
    return 0;
  }
  if (command == "--version") {
    std::printf("vantix-tlm %.*s\n", static_cast<int>(core::VersionText.size()),
                core::VersionText.data());
    return 0;
  }
  if (command != "csv" && command != "report") return UsageError("unknown command " + command);

  std::string error;
  const auto files = ParseFileArguments({args.begin() + 1, args.end()}, error);
  if (!files) return UsageError(error);
  if (command == "report") return cli::RunReportCommand(files->Log, files->Out);
  return cli::RunCsvCommand(files->Log, files->Out);
}
