#pragma once

// The capture: a picture of the window's client area saved as a bitmap named after the log, then
// handed to the external converter for a PNG.

#include <QMessageBox>
#include <QString>
#include <string>

class QWidget;

namespace app {

// What a capture did, for the window to show.
struct CaptureResult {
  QString savedBitmap;     // the bitmap written; empty when none was
  QString convertedImage;  // the PNG the converter was started for; empty when it was not
  QString problem;         // what went wrong, for a message box; empty when nothing did
  QMessageBox::Icon problemIcon = QMessageBox::Warning;
};

// Grabs `clientArea` and saves it as a BMP at ImageFilePath(imagePath, currentLog), then starts
// the converter on it without waiting. Refusals and failures come back as the problem: an image
// path that is the log itself (nothing is written), a bitmap that cannot be saved (path and
// reason; no converter), and a converter that cannot be started ("nconvert.exe not found", an
// information; the bitmap stays).
CaptureResult CaptureWindow(QWidget& clientArea, const std::string& imagePath,
                            const std::string& currentLog);

}  // namespace app
