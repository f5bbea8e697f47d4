#include "app/screenshot_export.h"

#include <QImageWriter>
#include <QPixmap>
#include <QProcess>
#include <QSaveFile>
#include <QWidget>

#include "core/file_paths.h"
#include "core/screenshot_names.h"

namespace app {

namespace {

// Writes the bitmap whole or not at all; returns the reason of a failure, or an empty text.
QString SaveBitmap(const QImage& image, const QString& path) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  QImageWriter writer(&file, "bmp");
  if (!writer.write(image)) {
    file.cancelWriting();
    return writer.errorString();
  }
  if (!file.commit()) return file.errorString();
  return {};
}

}  // namespace

CaptureResult CaptureWindow(QWidget& clientArea, const std::string& imagePath,
                            const std::string& currentLog) {
  CaptureResult result;
  const std::string localBitmapPath = core::ImageFilePath(imagePath, currentLog);
  const QString bitmapPath = QString::fromLocal8Bit(localBitmapPath);
  if (core::IsSameFile(localBitmapPath, currentLog)) {
    result.problem = QStringLiteral("%1 is the log file itself; the picture is not saved over it.")
                         .arg(bitmapPath);
    return result;
  }
  const QString reason = SaveBitmap(clientArea.grab().toImage(), bitmapPath);
  if (!reason.isEmpty()) {
    result.problem = QStringLiteral("%1 cannot be saved: %2").arg(bitmapPath, reason);
    return result;
  }
  result.savedBitmap = bitmapPath;

  QStringList arguments;
  for (const std::string& argument : core::ConverterArguments(localBitmapPath)) {
    arguments << QString::fromLocal8Bit(argument);
  }
  if (!QProcess::startDetached(QString::fromLatin1(core::ConverterProgram), arguments)) {
    result.problem = QStringLiteral("nconvert.exe not found");
    result.problemIcon = QMessageBox::Information;
    return result;
  }
  result.convertedImage = QString::fromLocal8Bit(core::ConvertedImagePath(localBitmapPath));
  return result;
}

}  // namespace app
