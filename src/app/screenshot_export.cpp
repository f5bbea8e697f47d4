#include "app/screenshot_export.h"

#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProcess>
#include <QSaveFile>

#include "app/desktop.h"
#include "app/frame_sources.h"
#include "app/main_window.h"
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

void FitCapturePicture(app::Form1& form) {
  form.Picture2->setGeometry(0, 0, form.ClientArea->width(), form.ClientArea->height());
}

void CaptureWindow(app::Form1& form) {
  const std::string& logPath = form.Frames().LogPath();
  const std::string localBitmapPath = core::ImageFilePath(form.Paths().ImagePath, logPath);
  const QString bitmapPath = QString::fromLocal8Bit(localBitmapPath);
  app::Desktop& desktop = app::TheDesktop();
  if (core::IsSameFile(localBitmapPath, logPath)) {
    desktop.ShowMessage(&form, QMessageBox::Warning, QStringLiteral("Error"),
                        QStringLiteral("%1 is the log file itself; the picture is not saved "
                                       "over it.")
                            .arg(bitmapPath));
    return;
  }
  FitCapturePicture(form);
  form.Picture2->setPixmap(form.ClientArea->grab());
  const QString reason = SaveBitmap(form.Picture2->pixmap().toImage(), bitmapPath);
  if (!reason.isEmpty()) {
    desktop.ShowMessage(&form, QMessageBox::Warning, QStringLiteral("Error"),
                        QStringLiteral("%1 cannot be saved: %2").arg(bitmapPath, reason));
    return;
  }
  form.Text4->setText(bitmapPath + QStringLiteral(" saved"));

  QStringList arguments;
  for (const std::string& argument :
       core::ConverterArguments(bitmapPath.toLocal8Bit().toStdString())) {
    arguments << QString::fromLocal8Bit(argument);
  }
  if (!QProcess::startDetached(QString::fromLatin1(core::ConverterProgram), arguments)) {
    desktop.ShowMessage(&form, QMessageBox::Information, QStringLiteral("Error"),
                        QStringLiteral("nconvert.exe not found"));
    return;
  }
  form.Label3->setText(
      QString::fromLocal8Bit(core::ConvertedImagePath(bitmapPath.toLocal8Bit().toStdString())) +
      QStringLiteral(" converted and saved"));
}

}  // namespace app
