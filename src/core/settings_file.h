#pragma once

// The settings file "conf.ini" beside the program: reading and parsing, without the window.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// What a settings file asks for; a key it does not hold is left empty.
struct Settings {
  std::optional<std::string> ImagePath;      // IMAGE_PATH: the prefix of the capture's images
  std::optional<bool> ShowScreenshotButton;  // SCREENSHOT: YES shows the button, else hidden
  std::optional<std::string> LimitsPath;     // LIMITS: the limits file the window colours by
  std::optional<int> MaxFrames;              // MAX_FRAMES: the most frames one load holds, 0: all
};

// Parses the bytes of a settings file, cut into lines by ForEachLine (CR LF, a lone CR or a lone
// LF ends a line). Empty lines and lines whose first character is "#" are skipped. Any other line
// is split at its first "="; a line without one is skipped. Key and value lose their blanks (spaces
// only, not tabs: SCREENSHOT=YES and a tab hides the button) at both ends; the values of LIMITS
// and MAX_FRAMES lose tabs too; the key and the value "YES" are compared without regard to letter
// case, while the IMAGE_PATH and LIMITS values keep their case (file names on Linux are
// case-sensitive). MAX_FRAMES takes a number of decimal digits (0 for no limit; a number beyond
// what a load can count, 2^31 - 1, is taken as that); any other MAX_FRAMES value is ignored, as if
// its line were not there. Keys other than HEXFILE, IMAGE_PATH, LIMITS, MAX_FRAMES and
// SCREENSHOT, the empty key included, are ignored; HEXFILE is recognised and has no effect. A key
// given on several lines takes the value of its last line.
Settings ParseSettings(std::string_view bytes);

// Reads and parses the settings file at `path`. A file that cannot be read (missing, no rights,
// a folder) gives no settings at all: the program starts with its defaults, without a message.
Settings ReadSettingsFile(const std::string& path);

// The limits file to read with `settings`, the settings file at `settingsPath`: the LIMITS value,
// a relative path taken from the settings file's folder, and none for an empty value. Without a
// LIMITS line, "limits.csv" in the first of `lookupFolders` (each ending in the folder
// separator) that holds one, whatever kind of file it is, so that one the reader refuses is named;
// none when no folder holds one. The window looks where it looks for its settings file, whether
// or not there is one.
std::optional<std::string> LimitsFileFor(const Settings& settings, const std::string& settingsPath,
                                         const std::vector<std::string>& lookupFolders);

}  // namespace core
