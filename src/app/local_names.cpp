/*
 * Turns file names that Qt holds as text back into the bytes the system uses, and turns those
 * bytes into text for messages. LocalFileName keeps a path part that exists under its encoded
 * name; for any other part it searches that part's folder for the single entry that decodes to the
 * same text. ArgumentBytes matches Qt's decoded argument against the raw argv. ShownName and
 * ShownReason build the texts that messages show.
 */
#include "app/local_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QFile>
#include <memory>
#include <optional>

#include "core/file_paths.h"
#include "core/printable_name.h"

namespace app {

namespace {

bool Exists(const std::string& path) {
  // lstat, so a link counts as existing even when it dangles, and it is not followed.
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

// The entry of `folder` ("" for the current folder) whose name decodes to `name`, when there is
// exactly one.
std::optional<std::string> EntryDecodingTo(const std::string& folder, const QString& name) {
  // closedir is the deleter, so the listing is closed on every return, including the early one for
  // a duplicate.
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(
      ::opendir(folder.empty() ? "." : folder.c_str()), &::closedir);
  if (!listing) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = ::readdir(listing.get())) {
    if (QFile::decodeName(entry->d_name) != name) continue;
    if (found) return std::nullopt;  // two names look alike: neither is taken
    found = entry->d_name;
  }
  return found;
}

}  // namespace

std::string LocalFileName(const QString& path) {
  const std::string encoded = QFile::encodeName(path).toStdString();
  // Only a name that lost bytes holds the replacement character; all others are what they say.
  if (!path.contains(QChar::ReplacementCharacter) || Exists(encoded)) return encoded;
  std::string resolved;
  const QStringList parts = path.split(QLatin1Char(core::FolderSeparator));
  for (qsizetype i = 0; i < parts.size(); ++i) {
    if (i > 0) resolved.push_back(core::FolderSeparator);
    const std::string part = QFile::encodeName(parts[i]).toStdString();
    if (parts[i].isEmpty() || Exists(resolved + part)) {
      resolved += part;
      continue;
    }
    const std::optional<std::string> entry = EntryDecodingTo(resolved, parts[i]);
    // A part with no single match gives back the whole encoded name.
    if (!entry) return encoded;
    resolved += *entry;
  }
  return resolved;
}

std::string LocalFileName(const QUrl& url) {
  // The fully encoded path is ASCII, with every non-UTF-8 byte as %XX, so toLatin1 loses nothing.
  return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

std::string ArgumentBytes(const QString& argument, int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (QFile::decodeName(argv[i]) == argument) return std::string(arg);
    // The value starts after the first "=", so "--log=a=b" yields "a=b".
    const std::size_t equals = arg.find('=');
    if (arg.starts_with("--") && equals != std::string_view::npos &&
        QFile::decodeName(
            QByteArray(arg.data() + equals + 1, static_cast<qsizetype>(arg.size() - equals - 1))) ==
            argument) {
      return std::string(arg.substr(equals + 1));
    }
  }
  return LocalFileName(argument);
}

QString ShownName(std::string_view localName) {
  return QFile::decodeName(QByteArray::fromStdString(core::PrintableName(localName)));
}

QString ShownReason(const core::FileProblem& problem, std::string_view localPath) {
  const QString reason = QString::fromLocal8Bit(problem.Reason);
  if (problem.Path == localPath) return reason;
  return ShownName(problem.Path) + QStringLiteral(": ") + reason;
}

}  // namespace app
