#pragma once

// The capture: a picture of the window's client area saved as a bitmap named after the log, then
// handed to the external converter for a PNG.

#include <QMessageBox>
#include <QString>
#include <string>

class QImage;
class QWidget;

namespace app {

// What a capture did, for the window to show.
struct CaptureResult {
  QString savedBitmap;     // the bitmap written; empty when none was
  QString convertedImage;  // the PNG the converter was started for; empty when it was not
  QString problem;         // what went wrong, for a message box; empty when nothing did
  QMessageBox::Icon problemIcon = QMessageBox::Warning;
};

// Writes `image` in the QImageWriter format `format` ("bmp", "png") to the file `localPath`
// (bytes) through core::OutputFile: a regular file whole or not at all, never a temporary name
// left; standard output ("-", /dev/stdout) straight into. An existing path that is neither a
// regular file nor a folder (a FIFO, a device) is refused unopened, "not a regular file", so the
// window never waits on a FIFO. Returns the reason of a failure (ShownReason), or an empty text.
QString SaveImage(const QImage& image, const char* format, const std::string& localPath);

// Grabs `clientArea` and saves it as a BMP at ImageFilePath(imagePath, currentLog), then starts
// the converter on it without waiting. Refusals and failures come back as the problem: an image
// path that is the log itself (nothing is written), a bitmap that cannot be saved (path and
// reason; no converter), and a converter that cannot be started ("nconvert.exe not found", an
// information; the bitmap stays).
CaptureResult CaptureWindow(QWidget& clientArea, const std::string& imagePath,
                            const std::string& currentLog);

}  // namespace app
