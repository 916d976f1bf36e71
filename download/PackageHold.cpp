/*
 * Holds a package open for reading and lets others only read it. While held() is true, the file
 * cannot be opened for writing or deletion. Release or the destructor closes it, and a move passes
 * the handle on.
 */
#include "download/PackageHold.h"

#include <windows.h>

PackageHold::PackageHold(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error_ = GetLastError();
    return;
  }
  handle_ = file;
}

PackageHold::~PackageHold() { Release(); }

PackageHold::PackageHold(PackageHold&& other) noexcept : handle_(other.handle_), error_(other.error_) {
  other.handle_ = nullptr;
}

PackageHold& PackageHold::operator=(PackageHold&& other) noexcept {
  if (this != &other) {
    Release();
    handle_ = other.handle_;
    error_ = other.error_;
    other.handle_ = nullptr;
  }
  return *this;
}

void PackageHold::Release() {
  if (handle_) CloseHandle(handle_);
  handle_ = nullptr;
}
