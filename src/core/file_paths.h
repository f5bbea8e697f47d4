#pragma once

namespace core {

// The folder separator of this platform, used wherever a path is cut into folder and file name.
inline constexpr char FolderSeparator = '/';

}  // namespace core
