#pragma once

// File names between the system and Qt. A name is bytes; Qt 6 holds it as text decoded as UTF-8,
// so a name that is not UTF-8 (a Latin-1 name from an older disk) loses bytes on its way into a
// QString, and encoding the text again names another file. These functions keep the bytes.

#include <QString>
#include <QUrl>
#include <string>
#include <string_view>

#include "core/file_problem.h"

namespace app {

// The bytes of the file that `path` names, as a dialog or a test gives it: QFile::encodeName(path)
// when a file of that name exists; otherwise, for every part of the path that does not exist
// under its encoded name, the one entry of its folder whose name decodes to the same text (so a
// name the dialog listed is found again). Without such an entry, the encoded name.
std::string LocalFileName(const QString& path);

// The bytes of the local file that `url` names, read from its percent-encoding, which keeps every
// byte (a dropped file).
std::string LocalFileName(const QUrl& url);

// The bytes of the command-line argument that Qt turned into `argument`: the argument of `argv`
// (or the value after "=" in an "--option=value" argument) that decodes to it; LocalFileName when
// none does.
std::string ArgumentBytes(const QString& argument, int argc, const char* const* argv);

// `localName` as a message shows it: control characters escaped (core::PrintableName), decoded
// as Qt decodes file names.
QString ShownName(std::string_view localName);

// The reason of `problem` met on the file `localPath`, for "<file> cannot be ...: <reason>": the
// reason alone, or "<path>: <reason>" when the problem names another path (the folder where a
// temporary file could not be made).
QString ShownReason(const core::FileProblem& problem, std::string_view localPath);

}  // namespace app
