/*
 * Derives the rotated log file's name and gives a diagnostic line exactly one line end.
 */
#include "utils/LogFileName.h"

namespace Utils {

std::wstring RotatedLogPath(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/");
  size_t dot = path.rfind(L'.');
  // No dot, a dot inside a folder name (before the last slash), or a dot that starts the file name
  // all get ".1" appended: "C:\a.b\log" gives "C:\a.b\log.1" and "C:\x\.log" gives "C:\x\.log.1".
  if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash) ||
      dot == (slash == std::wstring::npos ? 0 : slash + 1))
    return path + L".1";
  return path.substr(0, dot) + L".1" + path.substr(dot);
}

std::wstring LogFileLine(const wchar_t* text, size_t length) {
  while (length > 0 && (text[length - 1] == L'\r' || text[length - 1] == L'\n')) --length;
  std::wstring line(text, length);
  line += L"\r\n";
  return line;
}

}  // namespace Utils
