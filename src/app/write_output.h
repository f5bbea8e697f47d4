#pragma once

// Writing a file the window makes (a picture, a table of values) by the rule every output of the
// program follows.

#include <QByteArrayView>
#include <QString>
#include <string>

namespace app {

// Writes `bytes` to the file `localPath` (bytes) through core::OutputFile: a regular file whole or
// not at all, never a temporary name left behind, a file replaced keeping its mode; a device or
// FIFO straight into. Returns the reason of a failure (ShownReason), or an empty text.
QString WriteOutput(const std::string& localPath, QByteArrayView bytes);

}  // namespace app
