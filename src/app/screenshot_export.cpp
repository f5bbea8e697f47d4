#include "app/screenshot_export.h"

#include <sys/stat.h>

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPixmap>
#include <QProcess>
#include <QWidget>

#include "app/local_names.h"
#include "app/write_output.h"
#include "core/file_paths.h"
#include "core/output_file.h"
#include "core/screenshot_names.h"

namespace app {

QString SaveImage(const QImage& image, const char* format, const std::string& localPath) {
  // Only into a regular file, or standard output: OutputFile would write into a FIFO or a device
  // as it is, and opening a FIFO waits for its reader, which could keep the window waiting.
  struct stat status {};
  if (!core::OutputFile::NamesStandardOutput(localPath) &&
      ::stat(localPath.c_str(), &status) == 0 && !S_ISREG(status.st_mode) &&
      !S_ISDIR(status.st_mode)) {
    return QStringLiteral("not a regular file");
  }
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  if (!writer.write(image)) return writer.errorString();
  return WriteOutput(localPath, encoded);
}

CaptureResult CaptureWindow(QWidget& clientArea, const std::string& imagePath,
                            const std::string& currentLog) {
  CaptureResult result;
  const std::string localBitmapPath = core::ImageFilePath(imagePath, currentLog);
  const QString bitmapPath = ShownName(localBitmapPath);
  if (core::IsSameFile(localBitmapPath, currentLog)) {
    result.problem = QStringLiteral("%1 is the log file itself; the picture is not saved over it.")
                         .arg(bitmapPath);
    return result;
  }
  const QString reason = SaveImage(clientArea.grab().toImage(), "bmp", localBitmapPath);
  if (!reason.isEmpty()) {
    result.problem = QStringLiteral("%1 cannot be saved: %2").arg(bitmapPath, reason);
    return result;
  }
  result.savedBitmap = bitmapPath;

  // The converter's arguments cross into Qt as text: a name that is not UTF-8 does not reach it
  // intact, and it then fails on its own (the bitmap stays).
  QStringList arguments;
  for (const std::string& argument : core::ConverterArguments(localBitmapPath)) {
    arguments << QFile::decodeName(QByteArray::fromStdString(argument));
  }
  if (!QProcess::startDetached(QString::fromLatin1(core::ConverterProgram), arguments)) {
    result.problem = QStringLiteral("nconvert.exe not found");
    result.problemIcon = QMessageBox::Information;
    return result;
  }
  result.convertedImage = ShownName(core::ConvertedImagePath(localBitmapPath));
  return result;
}

}  // namespace app
