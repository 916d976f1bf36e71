// MD5 of a file that several writers fill at once, each its own byte range
// from the range's start upwards. The digest runs along the file from byte
// 0: the writer at that point feeds it the bytes it has just written; bytes
// that a writer further on wrote before the digest reached them are read
// back from the file once, by the writer whose range the digest has just
// finished. Pure logic: the file is read through a callable.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "download/Md5.h"

class RangeDigest {
 public:
  // Reads `size` bytes at `offset` of the file into `out`; false on failure.
  using ReadBack = std::function<bool(int64_t offset, size_t size, void* out)>;

  struct Range {
    int64_t start = 0;    // first byte
    int64_t end = 0;      // one past the last byte
    int64_t written = 0;  // bytes [start, written) are in the file
  };

  // A new run: the ranges in file order, each with the bytes already in the
  // file. Those are read back now, as far as they join up from byte 0.
  void Reset(const std::vector<Range>& ranges, ReadBack read);

  // Range `index` has written `size` bytes at `offset` (its written end).
  // Called by that range's writer after the bytes are in the file.
  void Written(size_t index, int64_t offset, const void* data, size_t size);

  // 32 lower-case hexadecimal digits when the digest covers the whole file,
  // after reading back whatever it has not seen; empty when a read failed
  // or the file is not complete.
  std::string Finish();

  // Bytes from byte 0 that the digest has taken in.
  int64_t Covered();

 private:
  // Reads back what lies between the digest's position and the written end
  // of the range it is in, moving on to the next ranges while they join
  // up. Called with the lock held; drops it while reading.
  void CatchUp(std::unique_lock<std::mutex>& hold);
  size_t RangeAt(int64_t offset) const;

  std::mutex lock_;
  std::vector<Range> ranges_;
  ReadBack read_;
  Utils::Md5 md5_;
  int64_t position_ = 0;     // bytes [0, position_) are in the digest
  bool catchingUp_ = false;  // one thread reads back; writers then leave md5_ alone
  bool failed_ = false;
};
