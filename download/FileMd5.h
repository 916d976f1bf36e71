// The digest of a file as the downloaders compare it with the address.
#pragma once

#include <cstdio>
#include <string>

namespace Utils {

// MD5 of the file's raw bytes as 32 lower-case hexadecimal digits; empty
// text when the file cannot be opened. `path` is UTF-8.
std::string FileMd5(const std::string& path);
#ifdef _WIN32
// The same for a wide path: any folder, whatever the ANSI code page holds.
std::string FileMd5(const std::wstring& path);
#endif

}  // namespace Utils
