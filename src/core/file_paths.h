#pragma once

#include <string>

namespace core {

// The folder separator of this platform, used wherever a path is cut into folder and file name.
inline constexpr char FolderSeparator = '/';

// True when `a` and `b` name the same file: the same path text, or two paths, both existing, that
// lead to the same file (the same device and inode: another spelling, a link, a hard link). A path
// that does not exist is the same file only as the very same text. Used wherever an output must
// not replace the log it is made from.
bool IsSameFile(const std::string& a, const std::string& b);

}  // namespace core
