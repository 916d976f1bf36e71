/*
 * Queries the free and total space of the volume that holds a path and keeps the three byte counts
 * in the object's fields, which change only when the query succeeds.
 */
#include "utils/HardDiskManager.h"

#include <windows.h>

#include "utils/DebugPrint.h"

namespace Utils {

bool HardDiskManager::CheckFreeSpace(const std::wstring& path) {
  ULARGE_INTEGER forUser{}, total{}, totalFree{};
  // The system wants a network path (\\server\share\...) to end in a backslash.
  std::wstring query = path;
  // A network path starts with two separators, each of which may be a backslash or a forward
  // slash.
  const bool network =
      query.size() >= 2 && (query[0] == L'\\' || query[0] == L'/') && (query[1] == L'\\' || query[1] == L'/');
  if (network && query.back() != L'\\' && query.back() != L'/') query.push_back(L'\\');
  if (!::GetDiskFreeSpaceExW(query.c_str(), &forUser, &total, &totalFree)) {
    UTILS_LOG(L"HardDiskManager::CheckFreeSpace FAIL code=%ld\r\n", static_cast<long>(::GetLastError()));
    return false;
  }
  freeBytesForUser = forUser.QuadPart;
  totalBytes = total.QuadPart;
  totalFreeBytes = totalFree.QuadPart;
  return true;
}

}  // namespace Utils
