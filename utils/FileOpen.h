// Opening and removing files by name from any folder. Narrow names are UTF-8
// (never the ANSI code page, which lacks most characters of a user's folder
// names); on Windows they reach the wide-character file functions.
#pragma once

#include <cstdio>
#include <string>

namespace Utils {

// As fopen; null when the file cannot be opened or the name is not UTF-8.
FILE* OpenFile(const std::string& utf8Path, const char* mode);
// As remove: true when the file was deleted.
bool RemoveFile(const std::string& utf8Path);

#ifdef _WIN32
FILE* OpenFile(const std::wstring& path, const wchar_t* mode);
bool RemoveFile(const std::wstring& path);
// The UTF-8 name as wide text; empty for an empty or ill-formed name.
std::wstring WidePath(const std::string& utf8Path);
#endif

}  // namespace Utils
