// The folders CreateDirectories makes, in order (pure).
#pragma once

#include <string>
#include <vector>

namespace Utils {

const size_t kMaxDirectoryPath = 260;

// Every prefix of path that ends in a separator (a backslash or a forward
// slash; the drive root first), then the whole path when it does not end in
// one. A network path starts at its share's root ("\\server\share\"), which
// cannot be created, only found. Empty for an empty path or one longer than
// kMaxDirectoryPath characters.
std::vector<std::wstring> DirectoryChain(const std::wstring& path);

}  // namespace Utils
