/*
 * Works out where settings are read from and where pictures go, returning folders as bytes ending
 * in the separator for the core file functions. ConfigFolders lists the program folder before the
 * user's configuration folders; SettingsFilePath takes the first of them that holds the settings
 * file; DefaultImageFolder prefers the program folder when it is writable and not a system program
 * folder.
 */
#include "app/user_folders.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <array>

#include "core/file_paths.h"

namespace app {

namespace {

const QString SettingsFileName = QStringLiteral("conf.ini");
const QString ConfigFolderName = QStringLiteral("vantix-decoder");

std::string FolderPrefix(const QString& folder) {
  std::string prefix = QFile::encodeName(folder).toStdString();
  // The separator is added only when missing, so a folder given with or without it yields the same
  // prefix; an empty folder becomes the separator alone.
  if (prefix.empty() || prefix.back() != core::FolderSeparator) prefix += core::FolderSeparator;
  return prefix;
}

bool IsSystemProgramFolder(const QString& folder) {
  static constexpr std::array<const char*, 8> Folders = {
      "/usr/bin", "/usr/sbin", "/usr/local/bin", "/usr/local/sbin",
      "/bin",     "/sbin",     "/usr/games",     "/usr/local/games"};
  // Compared as resolved paths: on merged-/usr systems /bin is a link to /usr/bin.
  const QString resolved = QFileInfo(folder).canonicalFilePath();
  for (const char* system : Folders) {
    if (resolved == QFileInfo(QString::fromLatin1(system)).canonicalFilePath()) return true;
  }
  return false;
}

bool IsWritableFolder(const QString& folder) {
  const QFileInfo info(folder);
  // access() asks the system itself, so ownership, groups and read-only mounts all count.
  return info.isDir() && ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

}  // namespace

QString UserConfigFolder() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
      .filePath(ConfigFolderName);
}

std::vector<std::string> ConfigFolders(const QString& programFolder) {
  // The program folder always comes first, so a settings file beside the program wins over any in
  // the user's folders.
  std::vector<std::string> folders{FolderPrefix(programFolder)};
  for (const QString& config :
       QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
    folders.push_back(FolderPrefix(QDir(config).filePath(ConfigFolderName)));
  }
  return folders;
}

std::string SettingsFilePath(const QString& programFolder) {
  const std::string fileName = QFile::encodeName(SettingsFileName).toStdString();
  for (const std::string& folder : ConfigFolders(programFolder)) {
    // Each candidate must be a regular file; a folder bearing the settings file's name is passed
    // over.
    if (QFileInfo(QFile::decodeName(QByteArray::fromStdString(folder + fileName))).isFile()) {
      return folder + fileName;
    }
  }
  return QFile::encodeName(QDir(UserConfigFolder()).filePath(SettingsFileName)).toStdString();
}

std::string DefaultImageFolder(const QString& programFolder) {
  if (IsWritableFolder(programFolder) && !IsSystemProgramFolder(programFolder)) {
    return FolderPrefix(programFolder);
  }
  QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  // An empty pictures location falls back to the home folder.
  if (pictures.isEmpty()) pictures = QDir::homePath();
  QDir().mkpath(pictures);
  return FolderPrefix(pictures);
}

}  // namespace app
