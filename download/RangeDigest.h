// MD5 of a file that one or several writers fill at once, each its own byte
// range from the range's start upwards, computed on a thread of its own so
// that writers do not wait for the hashing.
//
// The digest runs along the file from byte 0. The writer at that point
// hands over a copy of the bytes it has just written (in flight: gathered
// into a few large blocks; while all are full, nothing is handed over);
// bytes that the digest did not get in flight, those a writer further on
// wrote before the digest reached them among them, are read back from the
// file once, when the digest gets there. Writers whose bytes are in the
// file at once never wait for it. Pure logic: the file is read through a
// callable.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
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

  RangeDigest() = default;
  ~RangeDigest();
  RangeDigest(const RangeDigest&) = delete;
  RangeDigest& operator=(const RangeDigest&) = delete;

  // How writers hand over their bytes. kInFile: the bytes are in the file
  // when Written() is called, so those the blocks have no room for are read
  // back later and no writer ever waits. kBuffered: a writer's own buffer
  // may still hold them, so every byte goes through the blocks and a writer
  // waits for room (only what the file held at Reset is read back).
  enum class Handover { kInFile, kBuffered };

  // A new run: the ranges in file order, each with the bytes already in the
  // file. Those are read back before it returns, as far as they join up
  // from byte 0.
  void Reset(const std::vector<Range>& ranges, ReadBack read, Handover handover = Handover::kInFile);

  // Range `index` has written `size` bytes at `offset` (its written end).
  // Called by that range's writer after the bytes are in the file. Bytes
  // past the range's end make the digest incomplete.
  void Written(size_t index, int64_t offset, const void* data, size_t size);

  // 32 lower-case hexadecimal digits when the digest covers the whole file,
  // after taking in whatever it has not seen yet; empty when a read failed
  // or the file is not complete.
  std::string Finish();

  // Bytes from byte 0 that the digest has taken in, once it has taken in
  // all it can.
  int64_t Covered();

  // Ends the hashing thread (it reads the file no more) until the next
  // Reset; Finish then gives what was taken in so far.
  void Stop();

  // The blocks in flight: kQueueBlocks of kBlockBytes (a network read
  // larger than a block makes a block of its own size).
  static constexpr size_t kBlockBytes = 256u << 10;
  static constexpr size_t kQueueBlocks = 4;

 private:
  struct Block {
    int64_t offset = 0;
    std::string bytes;
  };

  void Work();
  // The block being gathered behind the queued ones; null while all are queued.
  Block* Filling();
  // Hands the block being gathered, if it holds bytes, to the thread.
  void Publish();
  // Waits until the hashing thread has nothing left it could do.
  void Settle(std::unique_lock<std::mutex>& hold);
  size_t RangeAt(int64_t offset) const;
  int64_t Total() const { return ranges_.empty() ? 0 : ranges_.back().end; }

  std::mutex lock_;
  std::condition_variable wake_;  // the hashing thread: new bytes, or stop
  std::condition_variable room_;  // buffered writers: queue space; Settle: the thread idle
  std::vector<Range> ranges_;
  ReadBack read_;
  Handover handover_ = Handover::kInFile;
  Utils::Md5 md5_;             // touched by the hashing thread alone while busy_
  Block queue_[kQueueBlocks];  // a ring, contiguous from position_ on; blocks keep their room
  size_t head_ = 0;            // the block being hashed or next to be
  size_t queued_ = 0;          // blocks handed to the thread
  int64_t position_ = 0;       // bytes [0, position_) are in the digest
  int64_t streamEnd_ = 0;      // position_ + bytes in the blocks: a write here goes in flight
  bool busy_ = false;          // the hashing thread has work in hand
  bool failed_ = false;
  bool stop_ = false;
  std::thread worker_;
};
