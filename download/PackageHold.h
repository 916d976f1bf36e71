// Keeps a checked package from being changed, replaced or deleted until the
// program it holds has been started and has ended: the file stays open with
// others allowed to read (and so to run) it, nothing more. Without it a
// process that can write to the install folder could swap the package
// between the signature check and its start, and have it run elevated.
#pragma once

#include <cstdint>
#include <string>

class PackageHold {
 public:
  PackageHold() = default;
  explicit PackageHold(const std::wstring& path);
  ~PackageHold();
  PackageHold(PackageHold&& other) noexcept;
  PackageHold& operator=(PackageHold&& other) noexcept;
  PackageHold(const PackageHold&) = delete;
  PackageHold& operator=(const PackageHold&) = delete;

  bool held() const { return handle_ != nullptr; }
  uint32_t error() const { return error_; }  // why the file could not be held
  void Release();

 private:
  void* handle_ = nullptr;
  uint32_t error_ = 0;
};
