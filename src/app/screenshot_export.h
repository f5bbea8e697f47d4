#pragma once

// The capture button: a picture of the window's client area saved as a bitmap named after the
// log, then handed to the external converter for a PNG.

namespace app {

class Form1;

// Keeps the capture picture at the top-left corner of the client area, exactly as large.
void FitCapturePicture(app::Form1& form);

// The click of the capture button: grabs the client area into the capture picture, saves it as a
// BMP at ImageFilePath of the window's image path and log path, says "<path> saved" in the status
// line and starts the converter without waiting, then shows "<png path> converted and saved" beside
// the bus time. Refusals and failures, each in a message box: an image path that is the log itself
// (nothing is written), a bitmap that cannot be saved (path and reason; no converter), and a
// converter that cannot be started ("nconvert.exe not found"; the bitmap stays).
void CaptureWindow(app::Form1& form);

}  // namespace app
