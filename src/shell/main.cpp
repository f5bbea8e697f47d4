// vantix-decoder: the VANTIX Telemetry Decoder window.

#include <QApplication>
#include <QCommandLineParser>

#include "shell/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("vantix-decoder"));
  QApplication::setApplicationDisplayName(QStringLiteral("VANTIX Telemetry Decoder"));
  QApplication::setApplicationVersion(QStringLiteral(VANTIX_VERSION));
  // The desktop file name lets the desktop match the window to its launcher entry.
  QApplication::setDesktopFileName(QStringLiteral("vantix-decoder"));

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Decodes and shows the telemetry beacon frames of the VANTIX satellite."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("LOG"),
                               QStringLiteral("A received-frames log file to open at start."),
                               QStringLiteral("[LOG]"));
  // Prints help or the version and exits for those options, and exits with a message on an unknown
  // option.
  parser.process(app);

  shell::Form1 window;
  window.show();
  const QStringList logs = parser.positionalArguments();
  // Only the first LOG argument is opened; any further ones are ignored. The window is already
  // shown when the file loads.
  if (!logs.isEmpty()) window.OpenChosenLogFile(logs.first());
  return QApplication::exec();
}
