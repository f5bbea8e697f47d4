// vantix-tlm: batch reports, CSV, limit checks and statistics of received-frames logs, on the
// decoding core alone.

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/check_command.h"
#include "cli/csv_command.h"
#include "cli/report_command.h"
#include "cli/stats_command.h"
#include "core/printable_name.h"
#include "core/version.h"

namespace {

constexpr std::string_view Usage =
    "Usage: vantix-tlm csv LOG [-o OUT] [--follow]\n"
    "       vantix-tlm report LOG [-o OUT] [--follow]\n"
    "       vantix-tlm check LOG --limits FILE [-o OUT]\n"
    "       vantix-tlm stats LOG [-o OUT]\n"
    "       vantix-tlm --help | --version\n"
    "\n"
    "Decodes every VANTIX beacon frame line of the received-frames log LOG (a file\n"
    "or a pipe). A line ends at CR LF, at a lone CR or at a lone LF; a log saved as\n"
    "UTF-16 with a byte-order mark reads as the same text.\n"
    "\n"
    "  csv        one CSV row per frame: frame number, bus time, data page and\n"
    "             the 29 channel values (empty where the frame carries none)\n"
    "  report     the readable report: a block per frame with six channels of\n"
    "             its data page, the locale's decimal separator; written to\n"
    "             LOG's name up to its first \".\" plus \".tlm\", in LOG's folder\n"
    "  check      a CSV row for every value outside its limits in the limits\n"
    "             file FILE (frame,bus_time,channel,value,level,bound), a tally\n"
    "             on standard error; exit status 3 when any value is outside\n"
    "  stats      a CSV row per channel: how many frames carry it, its smallest\n"
    "             and largest value with the first frame holding each, its mean\n"
    "  --limits FILE\n"
    "             the limits file: CHANNEL,RED_LOW,AMBER_LOW,AMBER_HIGH,RED_HIGH\n"
    "             a line, CHANNEL as in the csv heading, an empty cell for no\n"
    "             bound, \"#\" for a comment line\n"
    "  -o OUT     write to OUT instead of standard output (csv, check, stats)\n"
    "             or the report path (report); \"-\" is standard output. A\n"
    "             regular file is replaced only once it is complete (a link\n"
    "             stays a link); a device or FIFO is written straight into\n"
    "  --follow   (csv, report) go on when the end of LOG is reached, like\n"
    "             tail -f: the rows or blocks of the lines another program\n"
    "             appends follow as they come, within a second, until SIGINT\n"
    "             or SIGTERM (Ctrl-C) ends the run with status 0; a last line\n"
    "             is read once its line end has come. A regular OUT appears\n"
    "             after the lines there are and grows by whole rows or blocks.\n"
    "             A LOG written anew or replaced is read again from its start\n"
    "  --help     show this help\n"
    "  --version  show the version\n"
    "\n"
    "Exit status: 0 on success (a log without frame lines is warned about on\n"
    "standard error), 1 on a failure (named on standard error), 2 on a usage\n"
    "error, 3 when check finds a value outside its limits.\n";

int UsageError(std::string_view message) {
  const std::string shown = core::PrintableName(message);  // it may quote any argument
  std::fprintf(stderr, "vantix-tlm: %s\n%.*s", shown.c_str(), static_cast<int>(Usage.size()),
               Usage.data());
  return 2;
}

struct FileArguments {
  std::string Log;
  std::optional<std::string> Out;
  std::optional<std::string> Limits;
  bool Follow = false;
};

// LOG, an optional "-o OUT", when `takesLimits` "--limits FILE" and when `takesFollow` "--follow",
// in any order; "--" ends the options.
std::optional<FileArguments> ParseFileArguments(const std::vector<std::string>& args,
                                                bool takesLimits, bool takesFollow,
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
      if (parsed.Out->empty()) return fail(arg + " needs a file name, not an empty one");
    } else if (!optionsEnded && takesLimits && arg == "--limits") {
      if (i + 1 >= args.size()) return fail(arg + " needs a file name");
      if (parsed.Limits) return fail("only one limits file may be given");
      parsed.Limits = args[++i];
      if (parsed.Limits->empty()) return fail(arg + " needs a file name, not an empty one");
    } else if (!optionsEnded && takesFollow && arg == "--follow") {
      parsed.Follow = true;
    } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
      return fail("unknown option " + arg);
    } else if (!haveLog) {
      if (arg.empty()) return fail("the log file name is empty");
      parsed.Log = arg;
      haveLog = true;
    } else {
      return fail("only one log file may be given");
    }
  }
  if (!haveLog) return fail("no log file given");
  if (takesLimits && !parsed.Limits) return fail("no limits file given (--limits FILE)");
  return parsed;
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that went away (`| head`) makes the next write fail with EPIPE, which is reported
  // and ends the run, instead of killing the process without a word.
  std::signal(SIGPIPE, SIG_IGN);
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
  if (command != "csv" && command != "report" && command != "check" && command != "stats") {
    return UsageError("unknown command " + command);
  }

  std::string error;
  const auto files = ParseFileArguments({args.begin() + 1, args.end()}, command == "check",
                                        command == "csv" || command == "report", error);
  if (!files) return UsageError(error);
  if (command == "report") return cli::RunReportCommand(files->Log, files->Out, files->Follow);
  if (command == "check") return cli::RunCheckCommand(files->Log, *files->Limits, files->Out);
  if (command == "stats") return cli::RunStatsCommand(files->Log, files->Out);
  return cli::RunCsvCommand(files->Log, files->Out, files->Follow);
}
