// Parsing any settings file: never crashes; an image path, when set, has no blank at either end.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const core::Settings settings =
      core::ParseSettings(std::string_view(reinterpret_cast<const char*>(data), size));
  if (settings.ImagePath && !settings.ImagePath->empty() &&
      (settings.ImagePath->front() == ' ' || settings.ImagePath->back() == ' ')) {
    std::abort();
  }
  return 0;
}
