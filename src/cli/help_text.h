#pragma once

// The help and usage texts of vantix-tlm, made from the commands and options it declares with
// CLI11: a new command or option shows up in them without a word written here.

#include <string>

namespace CLI {
class App;
}

namespace cli {

// The usage lines of `app`: "Usage: NAME COMMAND ARGUMENTS..." for each of its commands (or for
// `app` itself when it has none), then "NAME --help | --version" for the tool. Each option is
// written by its short name when it has one, with its value's name ("[-o OUT]"), in brackets
// unless it is required.
std::string UsageText(const CLI::App& app);

// The full help of `app`: its usage lines, its description, its commands with their descriptions,
// then every option with its description, and its footer. The tool's help lists the options of
// all its commands, each once for each meaning it has, with the commands that take it so in
// parentheses unless every command does. Text is wrapped to 79 columns.
std::string HelpText(const CLI::App& app);

}  // namespace cli
