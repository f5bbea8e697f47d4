#include "cli/help_text.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace cli {
namespace {

constexpr std::size_t LineWidth = 79;
// Where descriptions begin: a name of up to ten characters stays on their first line.
constexpr std::size_t DescriptionColumn = 13;

// `text` wrapped at blanks into lines of at most LineWidth columns, each but the first indented by
// `indent` blanks; the first continues a line already `column` wide. "\n" in `text` starts a new
// paragraph at the indent. A word longer than a line stays whole.
std::string Wrap(std::string_view text, std::size_t indent, std::size_t column) {
  std::string wrapped;
  std::size_t width = column;
  bool lineEmpty = true;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find_first_of(" \n", start), text.size());
    const std::string_view word = text.substr(start, end - start);
    if (!word.empty()) {
      if (!lineEmpty && width + 1 + word.size() > LineWidth) {
        wrapped.append("\n").append(indent, ' ');
        width = indent;
        lineEmpty = true;
      }
      if (!lineEmpty) {
        wrapped += ' ';
        ++width;
      }
      wrapped += word;
      width += word.size();
      lineEmpty = false;
    }
    if (end < text.size() && text[end] == '\n') {
      wrapped.append("\n").append(indent, ' ');
      width = indent;
      lineEmpty = true;
    }
    start = end + 1;
  }
  return wrapped;
}

// One entry of a list: "  NAME" and the description from DescriptionColumn on, on the next line
// when the name is too long to leave room before it.
std::string Entry(std::string_view name, std::string_view description) {
  std::string entry = "  ";
  entry += name;
  if (entry.size() + 1 > DescriptionColumn) {
    entry.append("\n").append(DescriptionColumn, ' ');
  } else {
    entry.append(DescriptionColumn - entry.size(), ' ');
  }
  return entry + Wrap(description, DescriptionColumn, DescriptionColumn) + "\n";
}

// Every name of `option`, short ones first: "-o, --output OUT".
std::string OptionNames(const CLI::Option& option) {
  std::string names;
  for (const std::string& name : option.get_snames()) names += (names.empty() ? "-" : ", -") + name;
  for (const std::string& name : option.get_lnames()) {
    names += (names.empty() ? "--" : ", --") + name;
  }
  if (!option.get_type_name().empty()) names += " " + option.get_type_name();
  return names;
}

// The option as a usage line shows it: "--limits FILE", "[-o OUT]", "[--follow]".
std::string OptionUsage(const CLI::Option& option) {
  std::string usage = option.get_snames().empty() ? "--" + option.get_lnames().front()
                                                  : "-" + option.get_snames().front();
  if (!option.get_type_name().empty()) usage += " " + option.get_type_name();
  return option.get_required() ? usage : "[" + usage + "]";
}

// The command's own options and arguments, in the order they were declared, without --help.
std::vector<const CLI::Option*> OwnOptions(const CLI::App& command) {
  return command.get_options(
      [&command](const CLI::Option* option) { return option != command.get_help_ptr(); });
}

// Every command `app` declares, in order. get_subcommands() without a filter gives only the ones
// given on this command line.
std::vector<const CLI::App*> Commands(const CLI::App& app) {
  return app.get_subcommands([](const CLI::App*) { return true; });
}

// The program's name and, for a command, the command's: "vantix-tlm csv".
std::string CommandName(const CLI::App& command) {
  return command.get_parent() != nullptr
             ? command.get_parent()->get_name() + " " + command.get_name()
             : command.get_name();
}

std::string CommandUsage(const CLI::App& command) {
  std::string usage = CommandName(command);
  for (const CLI::Option* option : OwnOptions(command)) {
    if (!option->get_positional()) continue;
    usage += " " + option->get_name();
    if (option->get_items_expected_max() > 1) usage += "...";  // a list of files
  }
  // Required options first, as they belong with the arguments.
  for (const bool required : {true, false}) {
    for (const CLI::Option* option : OwnOptions(command)) {
      if (!option->get_positional() && option != command.get_version_ptr() &&
          option->get_required() == required) {
        usage += " " + OptionUsage(*option);
      }
    }
  }
  return usage;
}

// The options `app`'s help lists: its commands' options, each once, then its own, --help last.
// An option that means something else in another command ("--follow" of archive) is listed again
// with that meaning, each entry naming its commands unless every command takes it so.
std::string OptionList(const CLI::App& app) {
  std::string list;
  std::vector<const CLI::App*> commands = Commands(app);
  if (commands.empty()) commands.push_back(&app);
  std::vector<std::pair<std::string, std::string>> listed;  // names and description
  for (const CLI::App* command : commands) {
    for (const CLI::Option* option : OwnOptions(*command)) {
      const std::pair entry(OptionNames(*option), option->get_description());
      if (option->get_positional() ||
          std::find(listed.begin(), listed.end(), entry) != listed.end()) {
        continue;
      }
      listed.push_back(entry);
      std::string takers;
      std::size_t takerCount = 0;
      for (const CLI::App* taker : commands) {
        const CLI::Option* same = taker->get_option_no_throw(option->get_name());
        if (same == nullptr || same->get_description() != entry.second) continue;
        takers += (takers.empty() ? "" : ", ") + taker->get_name();
        ++takerCount;
      }
      list +=
          Entry(entry.first,
                takerCount == commands.size() ? entry.second : "(" + takers + ") " + entry.second);
    }
  }
  if (commands.front() != &app) {
    for (const CLI::Option* option : OwnOptions(app)) {
      list += Entry(OptionNames(*option), option->get_description());
    }
  }
  if (const CLI::Option* help = app.get_help_ptr()) {
    list += Entry(OptionNames(*help), help->get_description());
  }
  return list;
}

}  // namespace

std::string UsageText(const CLI::App& app) {
  std::vector<std::string> lines;
  for (const CLI::App* command : Commands(app)) lines.push_back(CommandUsage(*command));
  if (lines.empty()) lines.push_back(CommandUsage(app));
  if (app.get_parent() == nullptr) lines.push_back(app.get_name() + " --help | --version");
  std::string usage;
  for (const std::string& line : lines)
    usage += (usage.empty() ? "Usage: " : "       ") + line + "\n";
  return usage;
}

std::string HelpText(const CLI::App& app) {
  std::string help = UsageText(app);
  help += "\n" + Wrap(app.get_description(), 0, 0) + "\n";
  if (const auto commands = Commands(app); !commands.empty()) {
    help += "\nCommands:\n";
    for (const CLI::App* command : commands) {
      help += Entry(command->get_name(), command->get_description());
    }
  }
  help += "\nOptions:\n" + OptionList(app);
  const CLI::App* root = &app;
  while (root->get_parent() != nullptr) root = root->get_parent();
  if (!root->get_footer().empty()) help += "\n" + Wrap(root->get_footer(), 0, 0) + "\n";
  return help;
}

}  // namespace cli
