/*
 * Opens and removes files by path. On Windows a UTF-8 path is widened and passed to _wfopen and
 * _wremove; elsewhere it goes to fopen and remove unchanged. An empty path, or one that fails
 * conversion, gives null or false.
 */
#include "utils/FileOpen.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace Utils {

#ifdef _WIN32
std::wstring WidePath(const std::string& utf8Path) {
  if (utf8Path.empty()) return std::wstring();
  const int length = static_cast<int>(utf8Path.size());
  // Invalid UTF-8 makes the conversion fail instead of being replaced, so it yields an empty path.
  int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8Path.data(), length, nullptr, 0);
  if (size <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(size), L'\0');
  if (::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8Path.data(), length, &wide[0], size) != size)
    return std::wstring();
  // A NUL inside the name would silently open another file.
  if (wide.find(L'\0') != std::wstring::npos) return std::wstring();
  return wide;
}

FILE* OpenFile(const std::wstring& path, const wchar_t* mode) {
  if (path.empty()) return nullptr;
  return ::_wfopen(path.c_str(), mode);
}

bool RemoveFile(const std::wstring& path) { return !path.empty() && ::_wremove(path.c_str()) == 0; }

FILE* OpenFile(const std::string& utf8Path, const char* mode) {
  std::wstring wideMode;
  // The mode is widened byte by byte, which keeps ASCII mode letters such as "rb" as they are.
  for (const char* m = mode; *m; ++m) wideMode.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*m)));
  return OpenFile(WidePath(utf8Path), wideMode.c_str());
}

bool RemoveFile(const std::string& utf8Path) { return RemoveFile(WidePath(utf8Path)); }
#else
FILE* OpenFile(const std::string& utf8Path, const char* mode) {
  // An embedded NUL would cut the name at c_str(), so such a path is refused.
  if (utf8Path.empty() || utf8Path.find('\0') != std::string::npos) return nullptr;
  return std::fopen(utf8Path.c_str(), mode);
}

bool RemoveFile(const std::string& utf8Path) {
  return !utf8Path.empty() && utf8Path.find('\0') == std::string::npos && std::remove(utf8Path.c_str()) == 0;
}
#endif

}  // namespace Utils
