#include "core/settings_file.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "core/file_paths.h"
#include "core/frame_lines.h"

namespace core {

namespace {

// `text` without the characters of `blanks` at both ends.
std::string_view Trim(std::string_view text, std::string_view blanks) {
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Keys and the values of IMAGE_PATH and SCREENSHOT lose spaces only, as they always have
// (SCREENSHOT=YES and a tab hides the button); the values of the later keys LIMITS and
// MAX_FRAMES lose tabs as well, so that MAX_FRAMES=<tab>10 is not taken for no number.
constexpr std::string_view Spaces = " ";
constexpr std::string_view SpacesAndTabs = " \t";

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  return upper;
}

// A MAX_FRAMES value: decimal digits only, capped at the most an int counts.
std::optional<int> FrameCount(std::string_view value) {
  if (value.empty() || value.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (error == std::errc::result_out_of_range || number > std::numeric_limits<int>::max()) {
    return std::numeric_limits<int>::max();
  }
  return static_cast<int>(number);
}

}  // namespace

Settings ParseSettings(std::string_view bytes) {
  Settings settings;
  core::ForEachLine(bytes, [&settings](std::string_view line) {
    if (line.empty() || line.front() == '#') return;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return;
    const std::string key = UpperCase(Trim(line.substr(0, equals), Spaces));
    const std::string_view rawValue = line.substr(equals + 1);
    const std::string_view value = Trim(rawValue, Spaces);
    if (key == "IMAGE_PATH") {
      settings.ImagePath = std::string(value);
    } else if (key == "LIMITS") {
      settings.LimitsPath = std::string(Trim(rawValue, SpacesAndTabs));
    } else if (key == "MAX_FRAMES") {
      const std::optional<int> limit = FrameCount(Trim(rawValue, SpacesAndTabs));
      if (limit) settings.MaxFrames = limit;
    } else if (key == "SCREENSHOT") {
      settings.ShowScreenshotButton = UpperCase(value) == "YES";
    }
  });
  return settings;
}

Settings ReadSettingsFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) return {};  // a folder opens but cannot be read
  return ParseSettings(bytes);
}

std::optional<std::string> LimitsFileFor(const Settings& settings, const std::string& settingsPath,
                                         const std::vector<std::string>& lookupFolders) {
  if (settings.LimitsPath) {
    const std::string& named = *settings.LimitsPath;
    if (named.empty()) return std::nullopt;
    if (named.front() == FolderSeparator) return named;
    const std::size_t separator = settingsPath.rfind(FolderSeparator);
    return (separator == std::string::npos ? std::string()
                                           : settingsPath.substr(0, separator + 1)) +
           named;
  }
  for (const std::string& folder : lookupFolders) {
    const std::string candidate = folder + "limits.csv";
    std::error_code error;
    if (std::filesystem::exists(candidate, error)) return candidate;
  }
  return std::nullopt;
}

}  // namespace core
