// vantix-tlm: batch reports, CSV, limit checks and statistics of received-frames logs, on the
// decoding core alone. Its commands and options are declared once, here, with CLI11; the help and
// usage texts are made from that declaration.

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/archive_command.h"
#include "cli/check_command.h"
#include "cli/csv_command.h"
#include "cli/help_text.h"
#include "cli/report_command.h"
#include "cli/signals.h"
#include "cli/stats_command.h"
#include "core/printable_name.h"
#include "core/standard_descriptors.h"
#include "core/version.h"

namespace {

constexpr char Description[] =
    "Decodes every VANTIX beacon frame line of the received-frames log LOG (a file or a pipe). "
    "A line ends at CR LF, at a lone CR or at a lone LF; a log saved as UTF-16 with a byte-order "
    "mark reads as the same text. An archive made by the archive command reads as a log of its "
    "frame lines, in archive order.";

constexpr char ExitStatus[] =
    "Exit status: 0 on success (a log without frame lines is warned about on standard error), 1 "
    "on a failure (named on standard error), 2 on a usage error, 3 when check finds a value "
    "outside its limits.";

// What the command line names, filled in by the parser.
struct Arguments {
  std::string Log;
  std::optional<std::string> Out;
  std::string Limits;
  bool Follow = false;
  // The archive command's archive and logs.
  std::string Archive;
  std::vector<std::string> Logs;
  // The command that was given, run once the whole line is parsed.
  std::function<int()> Run;
};

// A file name that is empty names no file: refused as a usage error.
const CLI::Validator NotEmpty(
    [](const std::string& name) {
      return name.empty() ? std::string("needs a file name, not an empty one") : std::string();
    },
    "");

// The LOG argument and the "-o OUT" option that every command takes.
void AddLogAndOutput(CLI::App& command, Arguments& arguments) {
  command.add_option("LOG", arguments.Log)->required()->check(NotEmpty);
  command
      .add_option_function<std::string>(
          "-o,--output", [&arguments](const std::string& out) { arguments.Out = out; },
          "write to OUT instead of standard output (report: instead of the report "
          "beside LOG); \"-\" is standard output. A regular file is replaced only "
          "once it is complete (a link stays a link); a device or FIFO is written "
          "straight into")
      ->type_name("OUT")
      ->check(NotEmpty);
}

void AddFollow(CLI::App& command, Arguments& arguments) {
  command.add_flag(
      "--follow", arguments.Follow,
      "go on when the end of LOG is reached, like tail -F: the rows or blocks of the lines "
      "another program appends follow as they come, within a second, each line complete at any "
      "moment decoded once, in order; a last line counts once its line end has come. A LOG "
      "rotated is read to its end, then the new file; a LOG truncated or written anew in place is "
      "read again from its start, its rows numbered on; a pipe or FIFO is read as lines arrive and "
      "its end ends the run. SIGINT or SIGTERM (Ctrl-C) ends the run within a second with status "
      "0 and whole rows or blocks. A regular OUT appears after the lines there are and grows by "
      "whole rows or blocks. Should LOG become OUT, the run stops with status 1");
}

// A command of the tool, declared with its help and its options; `run` is called when it is the
// one given.
CLI::App& AddCommand(CLI::App& tool, const std::string& name, const std::string& description,
                     Arguments& arguments, std::function<int()> run) {
  CLI::App& command = *tool.add_subcommand(name, description);
  command.callback([&arguments, run = std::move(run)] { arguments.Run = run; });
  AddLogAndOutput(command, arguments);
  return command;
}

// The tool with its commands and options, writing what they name into `arguments`.
void Declare(CLI::App& tool, Arguments& arguments) {
  tool.formatter_fn([](const CLI::App* app, const std::string&, CLI::AppFormatMode) {
    return cli::HelpText(*app);
  });
  tool.set_help_flag("-h,--help", "show this help");
  tool.set_version_flag("--version", "vantix-tlm " + std::string(core::VersionText),
                        "show the version");
  tool.footer(ExitStatus);
  tool.require_subcommand(1);

  CLI::App& csv = AddCommand(
      tool, "csv",
      "one CSV row per frame: frame number, bus time, data page and the 29 channel values "
      "(empty where the frame carries none)",
      arguments,
      [&arguments] { return cli::RunCsvCommand(arguments.Log, arguments.Out, arguments.Follow); });
  AddFollow(csv, arguments);

  CLI::App& report = AddCommand(
      tool, "report",
      "the readable report: a block per frame with six channels of its data page, the locale's "
      "decimal separator; written to LOG's name up to its first \".\" plus \".tlm\", in LOG's "
      "folder",
      arguments, [&arguments] {
        return cli::RunReportCommand(arguments.Log, arguments.Out, arguments.Follow);
      });
  AddFollow(report, arguments);

  CLI::App& check = AddCommand(
      tool, "check",
      "a CSV row for every value outside its limits in the limits file FILE "
      "(frame,bus_time,channel,value,level,bound), a tally on standard error; exit status 3 "
      "when any value is outside",
      arguments, [&arguments] {
        return cli::RunCheckCommand(arguments.Log, arguments.Limits, arguments.Out);
      });
  check
      .add_option("--limits", arguments.Limits,
                  "the limits file: CHANNEL,RED_LOW,AMBER_LOW,AMBER_HIGH,RED_HIGH a line, "
                  "CHANNEL as in the csv heading, an empty cell for no bound, \"#\" for a "
                  "comment line")
      ->type_name("FILE")
      ->required()
      ->check(NotEmpty);

  AddCommand(tool, "stats",
             "a CSV row per channel: how many frames carry it, its smallest and largest value "
             "with the first frame holding each, its mean",
             arguments,
             [&arguments] { return cli::RunStatsCommand(arguments.Log, arguments.Out); });

  CLI::App& archive = *tool.add_subcommand(
      "archive",
      "import the frames of each LOG into the SQLite archive DB (made when missing), each frame "
      "once: a frame heard again counts one reception more. One line per LOG on standard "
      "output, \"LOG: N new frames, M already in the archive\"; each LOG goes in whole or not "
      "at all. docs/archive.md describes the archive's tables");
  archive.callback([&arguments] {
    if (arguments.Follow && arguments.Logs.size() > 1)
      throw CLI::ValidationError("--follow follows one LOG");
    arguments.Run = [&arguments] {
      return cli::RunArchiveCommand(arguments.Archive, arguments.Logs, arguments.Follow);
    };
  });
  archive.add_option("DB", arguments.Archive)->required()->check(NotEmpty);
  archive.add_option("LOG", arguments.Logs)->required()->check(NotEmpty);
  archive.add_flag("--follow", arguments.Follow,
                   "import the one LOG as it grows: what it holds, then the lines another "
                   "program appends, each batch committed within a second, until SIGINT or "
                   "SIGTERM (Ctrl-C) ends the run with status 0 and the line of counts");
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything is opened: a log must never become standard output (`>&-`).
  core::ReserveStandardDescriptors();
  // A reader that went away (`| head`) makes the next write fail with EPIPE, which is reported
  // and ends the run, instead of killing the process without a word.
  std::signal(SIGPIPE, SIG_IGN);
  CLI::App tool(Description, "vantix-tlm");
  Arguments arguments;
  Declare(tool, arguments);
  try {
    tool.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    const std::string help = tool.help();
    std::fwrite(help.data(), 1, help.size(), stdout);
    return 0;
  } catch (const CLI::CallForVersion& version) {
    std::printf("%s\n", version.what());
    return 0;
  } catch (const CLI::ParseError& error) {
    // A first argument that is no option and no command is named as what it is meant to be.
    const bool unknownCommand =
        tool.get_subcommands().empty() && argc > 1 && argv[1][0] != '-' && argv[1][0] != '\0';
    // The message may quote any argument: control characters are shown escaped.
    const std::string message = core::PrintableName(
        unknownCommand ? "unknown command " + std::string(argv[1]) : std::string(error.what()));
    const std::string usage = cli::UsageText(tool);
    std::fprintf(stderr, "vantix-tlm: %s\n%s", message.c_str(), usage.c_str());
    return 2;
  }
  cli::InstallSignalHandlers(arguments.Follow ? cli::OnInterrupt::Stop : cli::OnInterrupt::End);
  return arguments.Run();
}
