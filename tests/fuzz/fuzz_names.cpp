// The report-path and image-name rules on any paths: the report stays in the log's folder and is
// named "<name up to its first dot>.tlm"; the image starts with the image prefix and "vantix_"
// and ends in ".bmp", naming no folder of its own.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/screenshot_names.h"
#include "core/tlm_report.h"

namespace {

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  const std::string report = core::ReportPathFor(input);
  const std::size_t folderEnd =
      input.rfind('/') == std::string_view::npos ? 0 : input.rfind('/') + 1;
  if (report.compare(0, folderEnd, input.substr(0, folderEnd)) != 0) std::abort();
  if (!EndsWith(report, ".tlm")) std::abort();
  const std::string_view reportName =
      std::string_view(report).substr(folderEnd, report.size() - folderEnd - 4);
  if (reportName.find('.') != std::string_view::npos ||
      reportName.find('/') != std::string_view::npos) {
    std::abort();
  }

  // The input's first line is the image prefix, the rest the log path.
  const std::size_t newline = input.find('\n');
  const std::string_view imagePath = input.substr(0, newline);
  const std::string_view logPath =
      newline == std::string_view::npos ? std::string_view{} : input.substr(newline + 1);
  const std::string image = core::ImageFilePath(imagePath, logPath);
  if (image.compare(0, imagePath.size(), imagePath) != 0) std::abort();
  const std::string_view imageName = std::string_view(image).substr(imagePath.size());
  if (imageName.substr(0, 7) != "vantix_" || !EndsWith(imageName, ".bmp")) std::abort();
  if (imageName.find('/') != std::string_view::npos) std::abort();
  if (core::ConvertedImagePath(image) != image.substr(0, image.size() - 4) + ".png") std::abort();
  return 0;
}
