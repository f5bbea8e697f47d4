#pragma once

// The names the window capture uses: the image file, the converter's command and its message.

#include <string>
#include <string_view>
#include <vector>

#include "core/file_paths.h"

namespace core {

// The external converter that turns the bitmap into a PNG, found on the PATH.
inline constexpr std::string_view ConverterProgram = "nconvert";

// The bitmap's path for a capture of the log `currentFile`: `imagePath` (a plain prefix, used as
// it stands), "vantix_", then the log's file name (the part after its last "/"; every "vantix_"
// removed from it) with its extension, from its last ".", replaced by ".bmp". A name without "."
// gets ".bmp" appended, so no log at all gives "<imagePath>vantix_.bmp".
// "/logs/vantix_beacon.kss" with "/img/" gives "/img/vantix_beacon.bmp".
std::string ImageFilePath(std::string_view imagePath, std::string_view currentFile);

// The PNG that the converter makes of `bitmapPath`: its ".bmp" ending replaced by ".png".
std::string ConvertedImagePath(std::string_view bitmapPath);

// The converter's arguments for `bitmapPath`: a PNG of 256 colours in which the window's grey
// (224, 224, 224) is transparent, quietly, deleting the bitmap afterwards. The path is one
// argument whatever it holds: the converter is started without a shell.
std::vector<std::string> ConverterArguments(std::string_view bitmapPath);

}  // namespace core
