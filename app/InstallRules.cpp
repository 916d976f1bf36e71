/*
 * Implements the pure installation rules as string and number functions, with no system calls.
 * Paths are handled as plain text: backslash and forward slash count alike when trimming or
 * testing, and nothing here touches the file system.
 */
#include "app/InstallRules.h"

#include <cstdio>
#include <cwchar>

namespace App {

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
  std::wstring f = folder;
  while (!f.empty() && (f.back() == L'\\' || f.back() == L'/')) f.pop_back();
  size_t start = 0;
  while (start < name.size() && (name[start] == L'\\' || name[start] == L'/')) ++start;
  // "C:\x\" joined with "\a.exe" gives "C:\x\a.exe", and an empty folder gives "\name".
  return f + L"\\" + name.substr(start);
}

std::wstring OldUninstallerFor(const std::wstring& installPath, const std::wstring& uninstallEp) {
  if (!uninstallEp.empty()) return uninstallEp;
  if (installPath.empty()) return std::wstring();
  return JoinPath(installPath, L"uninst.ep");
}

std::wstring CustomFolderFor(const std::wstring& text, bool textIsDefaultFolder, const std::wstring& defaultFolder) {
  if (textIsDefaultFolder) return defaultFolder;
  return JoinPath(text, kProductCode);
}

bool IsFullFolderPath(const std::wstring& folder) {
  auto slash = [](wchar_t c) { return c == L'\\' || c == L'/'; };
  const wchar_t d = folder.empty() ? 0 : folder[0];
  const bool letter = (d >= L'A' && d <= L'Z') || (d >= L'a' && d <= L'z');
  if (folder.size() >= 3 && letter && folder[1] == L':' && slash(folder[2])) return true;
  // Five characters is the shortest share form, \\s\t. The server part must be non-empty and be
  // followed by a share name that does not start with another slash.
  if (folder.size() >= 5 && slash(folder[0]) && slash(folder[1])) {
    // \\server\share: a server name, then a share name.
    size_t server = folder.find_first_of(L"\\/", 2);
    return server != std::wstring::npos && server > 2 && server + 1 < folder.size() && !slash(folder[server + 1]);
  }
  return false;
}

bool KeepsOldVersion(bool chosenIsExistingFolder, const std::wstring& isOverride) {
  return chosenIsExistingFolder && isOverride == L"false";
}

bool HasRoomForInstall(bool queryOk, uint64_t freeBytesForUser) {
  // 1073741824 bytes is 2^30, one GiB, so 1073741823 free bytes comes to just under 1.0 and is
  // refused.
  double gib = queryOk ? static_cast<double>(freeBytesForUser) / 1073741824.0 : 0.0;
  return gib >= 1.0;
}

std::wstring DriveOf(const std::wstring& folder) {
  if (folder.size() >= 2 && folder[1] == L':') return folder.substr(0, 2);
  return std::wstring();
}

bool ShouldOpenStartUrl(const std::wstring& url) { return url.size() > 5; }

std::wstring FormatUpdateTime(int year, int month, int day, int hour, int minute, int second) {
  // Room for six numbers of any size: a cut-off text would leave the
  // buffer without its terminating zero on some runtimes.
  wchar_t buf[96];
  if (std::swprintf(buf, 96, L"%d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second) < 0)
    return std::wstring();
  return buf;
}

std::wstring WithoutLineEnd(std::wstring value) {
  while (!value.empty() && (value.back() == L'\r' || value.back() == L'\n')) value.pop_back();
  return value;
}

std::wstring WithoutTrailingBackslash(std::wstring path) {
  while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/')) {
    // For "C:\\" the loop stops at "C:\", which keeps the drive root; a lone "\" is kept by the
    // size test.
    if (path.size() == 3 && path[1] == L':') break;
    path.pop_back();
  }
  return path;
}

}  // namespace App
