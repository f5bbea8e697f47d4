// vantix-decoder: the VANTIX Telemetry Decoder window.

#include <signal.h>

#include <QApplication>
#include <QCommandLineParser>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <variant>

#include "app/desktop.h"
#include "app/local_names.h"
#include "app/main_window.h"
#include "app/screenshot_export.h"
#include "core/channel_names.h"
#include "core/channels.h"
#include "core/hidden_names.h"
#include "core/output_file.h"
#include "core/standard_descriptors.h"
#include "core/version.h"

namespace {

// No display name: on Linux Qt would append it to the title of every window, and each window
// names itself ("Info", "Error"; the main window names the program).
void SetApplicationNames() {
  QApplication::setApplicationName(QStringLiteral("vantix-decoder"));
  QApplication::setApplicationVersion(QString::fromLatin1(core::VersionText));
  QApplication::setDesktopFileName(QStringLiteral("vantix-decoder"));
}

// Describes the command line to `parser`; returns the --screenshot option.
QCommandLineOption DescribeCommandLine(QCommandLineParser& parser) {
  parser.setApplicationDescription(
      QStringLiteral("Decodes and shows the telemetry beacon frames of the VANTIX satellite."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("LOG"),
                               QStringLiteral("A received-frames log file to open at start."),
                               QStringLiteral("[LOG]"));
  QCommandLineOption screenshot(
      QStringLiteral("screenshot"),
      QStringLiteral("Save a PNG picture of the window (after opening LOG) to FILE and exit, "
                     "without showing any dialog: problems go to standard error and end the "
                     "run with exit status 1."),
      QStringLiteral("FILE"));
  parser.addOption(screenshot);
  parser.addOption(QCommandLineOption(
      QStringLiteral("chart"),
      QStringLiteral("Chart CHANNEL from the first load; given twice, the two channels. CHANNEL is "
                     "the channel's CSV heading, with or without its unit in brackets, in any case "
                     "(\"Battery Voltage\", \"PL1 Temp [C]\")."),
      QStringLiteral("CHANNEL")));
  parser.addOption(QCommandLineOption(
      QStringLiteral("follow"),
      QStringLiteral("Follow LOG as it grows (File > Follow Log): the frame lines appended to it "
                     "are added as they come.")));
  return screenshot;
}

// What the command line asks for, the file names as bytes.
struct CommandLine {
  std::optional<std::string> log;
  std::optional<std::string> screenshot;
  bool follow = false;
  std::vector<int> chart;  // the channels to chart, none for the usual choice
};

int UsageError(const QString& message, const QCommandLineParser& parser) {
  std::fprintf(stderr, "vantix-decoder: %s\n%s", qPrintable(message),
               qPrintable(parser.helpText()));
  return 2;
}

// What the parsed command line asks for, or the exit status of a usage error. Help and version
// are printed by `parser.process`, which then ends the program.
std::variant<CommandLine, int> Interpret(QCommandLineParser& parser,
                                         const QCommandLineOption& screenshot,
                                         const QCoreApplication& app, int argc, char** argv) {
  for (const char* asked : {"help", "help-all", "version"}) {
    if (parser.isSet(QString::fromLatin1(asked))) parser.process(app);
  }
  const QStringList logs = parser.positionalArguments();
  if (logs.size() > 1) return UsageError(QStringLiteral("only one log file may be given"), parser);
  CommandLine wanted;
  wanted.follow = parser.isSet(QStringLiteral("follow"));
  if (!logs.isEmpty()) {
    if (logs.first().isEmpty()) {
      return UsageError(QStringLiteral("the log file name is empty"), parser);
    }
    wanted.log = app::ArgumentBytes(logs.first(), argc, argv);
  }
  if (parser.isSet(screenshot)) {
    const QString picture = parser.value(screenshot);
    if (picture.isEmpty()) {
      return UsageError(QStringLiteral("--screenshot needs a file name, not an empty one"), parser);
    }
    wanted.screenshot = app::ArgumentBytes(picture, argc, argv);
  }
  const QStringList charted = parser.values(QStringLiteral("chart"));
  if (charted.size() > 2) {
    return UsageError(QStringLiteral("--chart may be given at most twice"), parser);
  }
  for (const QString& name : charted) {
    const std::vector<int> named = core::ChannelsNamed(name.toStdString());
    if (named.size() != 1) {
      QString names;
      for (int channel = 0; channel < core::ChannelCount; ++channel) {
        names += QStringLiteral("\n  ") + QString::fromStdString(core::ChannelColumnName(channel));
      }
      return UsageError(QStringLiteral("--chart: \"%1\" %2; the channels are:%3\n")
                            .arg(name,
                                 named.empty() ? QStringLiteral("names no channel")
                                               : QStringLiteral("names more than one channel"),
                                 names),
                        parser);
    }
    wanted.chart.push_back(named.front());
  }
  return wanted;
}

// True when every option of the command line that the parser did not know is one of those that
// Qt's QApplication takes for itself (-platform, -style...).
bool OnlyQtOptionsUnknown(const QCommandLineParser& parser) {
  static const QStringList QtOptions{"platform",
                                     "platformpluginpath",
                                     "platformtheme",
                                     "plugin",
                                     "qwindowgeometry",
                                     "qwindowicon",
                                     "qwindowtitle",
                                     "reverse",
                                     "session",
                                     "display",
                                     "geometry",
                                     "style",
                                     "stylesheet",
                                     "widgetcount",
                                     "qmljsdebugger",
                                     "nograb",
                                     "dograb",
                                     "title",
                                     "visual",
                                     "ncols",
                                     "cmap",
                                     "name",
                                     "fn",
                                     "font",
                                     "bg",
                                     "background",
                                     "fg",
                                     "foreground",
                                     "btn",
                                     "button",
                                     "im",
                                     "inputstyle"};
  const QStringList unknown = parser.unknownOptionNames();
  return !unknown.isEmpty() && std::all_of(unknown.begin(), unknown.end(), [](const QString& name) {
    return QtOptions.contains(name);
  });
}

// Reads the command line without a window system, so that --help, --version and a wrong command
// line work over ssh and in scripts. Nothing when the line holds Qt's own options, which only the
// QApplication takes off it: the line is read again after.
std::optional<std::variant<CommandLine, int>> ReadCommandLineWithoutWindows(int argc, char** argv) {
  const QCoreApplication textOnly(argc, argv);
  QCommandLineParser parser;
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);  // as Qt's are
  const QCommandLineOption screenshot = DescribeCommandLine(parser);
  if (!parser.parse(QCoreApplication::arguments())) {
    if (OnlyQtOptionsUnknown(parser)) return std::nullopt;
    return UsageError(parser.errorText(), parser);
  }
  return Interpret(parser, screenshot, textOnly, argc, argv);
}

// The run for a picture: it never waits for a person. What a message box would say goes to
// stderr, the picture is saved all the same, and the exit status is then 1. A picture that would
// replace the log is refused; the picture is written whole or not at all (core::OutputFile).
int SavePicture(app::MainWindow& window, const std::optional<std::string>& log,
                const std::string& picture) {
  if (log && core::OutputFile::WritesInto(picture, *log)) {
    std::fprintf(stderr, "vantix-decoder: %s is the log itself; the picture is not saved over it\n",
                 qPrintable(app::ShownName(core::OutputFile::ShownPath(picture))));
    return 1;
  }
  bool problems = false;
  app::TheDesktop().ShowMessage = [&problems](QWidget*, QMessageBox::Icon, const QString& title,
                                              const QString& text) {
    std::fprintf(stderr, "vantix-decoder: %s: %s\n", qPrintable(title), qPrintable(text));
    problems = true;
  };
  window.show();
  // The load runs on a worker thread: the picture waits for its end, and then for what the window
  // has still to do (laying out, drawing), which the zero timer lets go first.
  QEventLoop waiting;
  const auto settle = [&waiting] { QTimer::singleShot(0, &waiting, &QEventLoop::quit); };
  QObject::connect(&window.Log(), &app::LoadedLog::loadEnded, &waiting, settle);
  if (log) window.OpenLocalLogFile(*log);
  if (!window.Log().Loading()) settle();
  waiting.exec();
  const QString reason = app::SaveImage(window.grab().toImage(), "png", picture);
  if (!reason.isEmpty()) {
    std::fprintf(stderr, "vantix-decoder: %s cannot be saved: %s\n",
                 qPrintable(app::ShownName(picture)), qPrintable(reason));
    return 1;
  }
  return problems ? 1 : 0;
}

// SIGINT, SIGTERM and SIGHUP end the window as they would without a handler, but first remove the
// hidden names of outputs still being written; a signal it was started with ignored stays so.
void InstallSignalHandlers() {
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction current {};
    if (::sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
      continue;
    struct sigaction cleanup {};
    cleanup.sa_handler = core::EndBySignal;
    cleanup.sa_flags = SA_RESETHAND;  // the handler raises the signal again, to end by it
    sigemptyset(&cleanup.sa_mask);
    ::sigaction(signalNumber, &cleanup, nullptr);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything is opened: no file may become standard error and receive the messages.
  core::ReserveStandardDescriptors();
  InstallSignalHandlers();
  SetApplicationNames();
  std::optional<std::variant<CommandLine, int>> read = ReadCommandLineWithoutWindows(argc, argv);
  if (read) {
    if (const int* status = std::get_if<int>(&*read)) return *status;
  }
  // A picture needs no screen: without a display, and unless the platform is chosen, the run
  // draws offscreen instead of failing to connect to one.
  if (read && std::get<CommandLine>(*read).screenshot && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);  // takes Qt's own options off the command line
  if (!read) {
    QCommandLineParser parser;
    const QCommandLineOption screenshot = DescribeCommandLine(parser);
    if (!parser.parse(QCoreApplication::arguments())) {
      return UsageError(parser.errorText(), parser);
    }
    read = Interpret(parser, screenshot, app, argc, argv);
  }
  if (const int* status = std::get_if<int>(&*read)) return *status;
  const CommandLine& wanted = std::get<CommandLine>(*read);

  app::MainWindow window(QCoreApplication::applicationDirPath());
  if (!wanted.chart.empty()) window.ChartChannels(wanted.chart);
  // A picture is of the log as it is: it is taken at once, so there is nothing to follow.
  if (wanted.screenshot) return SavePicture(window, wanted.log, *wanted.screenshot);
  window.SetFollowLog(wanted.follow);
  window.show();
  if (wanted.log) window.OpenLocalLogFile(*wanted.log);
  return QApplication::exec();
}
