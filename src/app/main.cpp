// vantix-decoder: the VANTIX Telemetry Decoder window.

#include <QApplication>
#include <QCommandLineParser>
#include <QPixmap>
#include <cstdio>
#include <string_view>

#include "app/main_window.h"
#include "core/version.h"

namespace {

void SetApplicationNames() {
  QApplication::setApplicationName(QStringLiteral("vantix-decoder"));
  QApplication::setApplicationDisplayName(QStringLiteral("VANTIX Telemetry Decoder"));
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
      QStringLiteral("Save a PNG picture of the window (after opening LOG) to FILE and exit."),
      QStringLiteral("FILE"));
  parser.addOption(screenshot);
  return screenshot;
}

// True when an argument asks for the help or the version, which need no window system.
bool AsksForHelpOrVersion(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") return false;
    if (arg == "-h" || arg == "--help" || arg == "-v" || arg == "--version") return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  SetApplicationNames();
  if (AsksForHelpOrVersion(argc, argv)) {
    // Answered without opening a display, so that they work over ssh and in scripts: process()
    // prints the text and ends the program. (An argument that is in fact the value of
    // --screenshot is no such request; the window then starts as usual.)
    QCoreApplication textOnly(argc, argv);
    QCommandLineParser parser;
    DescribeCommandLine(parser);
    parser.process(textOnly);
  }

  QApplication app(argc, argv);
  QCommandLineParser parser;
  const QCommandLineOption screenshot = DescribeCommandLine(parser);
  parser.process(app);

  app::MainWindow window(QCoreApplication::applicationDirPath());
  window.show();
  const QStringList logs = parser.positionalArguments();
  if (!logs.isEmpty()) window.OpenChosenLogFile(logs.first());
  if (parser.isSet(screenshot)) {
    QApplication::processEvents();
    const QString path = parser.value(screenshot);
    if (!window.grab().save(path, "PNG")) {
      std::fprintf(stderr, "vantix-decoder: %s: cannot be written\n", qPrintable(path));
      return 1;
    }
    return 0;
  }
  return QApplication::exec();
}
