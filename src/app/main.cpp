// vantix-decoder: the VANTIX Telemetry Decoder window.

#include <QApplication>
#include <QCommandLineParser>
#include <QPixmap>
#include <cstdio>

#include "app/main_window.h"
#include "core/version.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("vantix-decoder"));
  QApplication::setApplicationDisplayName(QStringLiteral("VANTIX Telemetry Decoder"));
  QApplication::setApplicationVersion(QString::fromLatin1(core::VersionText));
  QApplication::setDesktopFileName(QStringLiteral("vantix-decoder"));

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Decodes and shows the telemetry beacon frames of the VANTIX satellite."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("LOG"),
                               QStringLiteral("A received-frames log file to open at start."),
                               QStringLiteral("[LOG]"));
  const QCommandLineOption screenshot(
      QStringLiteral("screenshot"),
      QStringLiteral("Save a PNG picture of the window (after opening LOG) to FILE and exit."),
      QStringLiteral("FILE"));
  parser.addOption(screenshot);
  parser.process(app);

  app::Form1 window;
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
