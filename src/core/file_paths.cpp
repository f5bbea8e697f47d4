#include "core/file_paths.h"

#include <filesystem>
#include <system_error>

namespace core {

bool IsSameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  // Compares device and inode; a path that does not exist (or cannot be looked at) sets `error`
  // and gives false.
  std::error_code error;
  return std::filesystem::equivalent(a, b, error);
}

}  // namespace core
