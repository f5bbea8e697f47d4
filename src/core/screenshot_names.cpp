/*
 * Builds screenshot file names: a bitmap path in the image folder from the current file's name,
 * the PNG path that bitmap converts to, and the argument list for that conversion.
 */
#include "core/screenshot_names.h"

namespace core {

namespace {

constexpr std::string_view ImagePrefix = "vantix_";

// Removes every occurrence of the prefix, not only a leading one: "a_vantix_b" gives "a_b".
std::string WithoutImagePrefix(std::string_view name) {
  std::string result;
  for (std::size_t at = name.find(ImagePrefix); at != std::string_view::npos;
       at = name.find(ImagePrefix)) {
    result.append(name.substr(0, at));
    name.remove_prefix(at + ImagePrefix.size());
  }
  result.append(name);
  return result;
}

}  // namespace

std::string ImageFilePath(std::string_view imagePath, std::string_view currentFile) {
  const std::size_t separator = currentFile.rfind(FolderSeparator);
  std::string name = WithoutImagePrefix(
      separator == std::string_view::npos ? currentFile : currentFile.substr(separator + 1));
  // Only the last extension goes: "log.tar.gz" becomes "log.tar"; a name without a dot stays
  // whole.
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  // The name is appended directly, so imagePath must already end with a separator.
  std::string path(imagePath);
  path.append(ImagePrefix).append(name).append(".bmp");
  return path;
}

std::string ConvertedImagePath(std::string_view bitmapPath) {
  std::string path(bitmapPath);
  // Only an exact lower-case ".bmp" is dropped: "shot.BMP" becomes "shot.BMP.png".
  if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".bmp") == 0)
    path.resize(path.size() - 4);
  return path + ".png";
}

std::vector<std::string> ConverterArguments(std::string_view bitmapPath) {
  return {"-out",   "png", "-transpcolor",         "224", "224", "224", "-colors", "256",
          "-quiet", "-D",  std::string(bitmapPath)};
}

}  // namespace core
