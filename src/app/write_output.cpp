/*
 * Opens a core::OutputFile at the path, writes the bytes and commits, the first problem of Open or
 * Commit becoming its shown reason.
 */
#include "app/write_output.h"

#include <string_view>

#include "app/local_names.h"
#include "core/output_file.h"

namespace app {

QString WriteOutput(const std::string& localPath, QByteArrayView bytes) {
  core::OutputFile file;
  if (const auto problem = file.Open(localPath)) return ShownReason(*problem, localPath);
  file.Write(std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())));
  if (const auto problem = file.Commit()) return ShownReason(*problem, localPath);
  return {};
}

}  // namespace app
