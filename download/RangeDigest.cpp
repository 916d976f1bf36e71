#include "download/RangeDigest.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr size_t kReadBlock = 1u << 20;
}  // namespace

RangeDigest::~RangeDigest() { Stop(); }

void RangeDigest::Stop() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stop_ = true;
  }
  wake_.notify_all();
  room_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void RangeDigest::Reset(const std::vector<Range>& ranges, ReadBack read) {
  Stop();
  std::unique_lock<std::mutex> hold(lock_);
  ranges_ = ranges;
  read_ = std::move(read);
  md5_ = Utils::Md5();
  head_ = queued_ = queuedBytes_ = 0;
  position_ = ranges_.empty() ? 0 : ranges_.front().start;
  streamEnd_ = position_;
  failed_ = false;
  stop_ = false;
  busy_ = true;  // until the thread has looked at what the file holds
  worker_ = std::thread([this] { Work(); });
  Settle(hold);
}

size_t RangeDigest::RangeAt(int64_t offset) const {
  for (size_t i = 0; i < ranges_.size(); ++i)
    if (offset >= ranges_[i].start && offset < ranges_[i].end) return i;
  return ranges_.size();
}

void RangeDigest::Written(size_t index, int64_t offset, const void* data, size_t size) {
  std::unique_lock<std::mutex> hold(lock_);
  if (index >= ranges_.size() || size == 0) return;
  Range& range = ranges_[index];
  range.written = std::max(range.written, offset + static_cast<int64_t>(size));
  if (range.written > range.end) failed_ = true;  // more than the range holds: no digest of the file
  if (!failed_ && !stop_ && offset == streamEnd_) {
    // In flight: the next bytes of the digest. Wait while the queue is full
    // (the thread hashes faster than any network delivers).
    room_.wait(hold,
               [&] { return stop_ || queued_ == 0 || (queued_ < kQueueBlocks && queuedBytes_ + size <= kQueueBytes); });
    if (!stop_ && offset == streamEnd_) {
      Block& block = queue_[(head_ + queued_) % kQueueBlocks];
      block.offset = offset;
      block.bytes.assign(static_cast<const char*>(data), size);
      ++queued_;
      queuedBytes_ += size;
      streamEnd_ += static_cast<int64_t>(size);
    }
  }
  hold.unlock();
  wake_.notify_one();  // queued bytes, or bytes in the file to read back
}

void RangeDigest::Work() {
  std::string buffer;
  std::unique_lock<std::mutex> hold(lock_);
  while (!stop_) {
    if (queued_ > 0) {
      // Writers only fill the slots behind this one, so it is read unlocked.
      const std::string& bytes = queue_[head_].bytes;
      // Never hashed twice or past a gap (the queue holds the stream in order).
      const bool inOrder = queue_[head_].offset == position_;
      busy_ = true;
      hold.unlock();
      if (inOrder) md5_.Update(bytes.data(), bytes.size());
      hold.lock();
      if (inOrder)
        position_ += static_cast<int64_t>(bytes.size());
      else
        failed_ = true;
      queuedBytes_ -= bytes.size();
      head_ = (head_ + 1) % kQueueBlocks;
      --queued_;
      room_.notify_all();
      continue;
    }
    // Nothing in flight: what lies in the file between the digest's position
    // and the written end of its range is read back. Writers meanwhile only
    // add bytes beyond that end: the write that starts there is queued
    // behind them, later ones are read back on the next turn.
    const size_t at = RangeAt(position_);
    const int64_t until =
        (failed_ || at == ranges_.size()) ? position_ : std::min(ranges_[at].written, ranges_[at].end);
    if (until > position_) {
      // The stream goes on after these bytes: a writer that was waiting for
      // room with bytes now read back must not queue them a second time.
      streamEnd_ = until;
      busy_ = true;
      hold.unlock();
      if (buffer.empty()) buffer.resize(kReadBlock);
      int64_t from = position_;
      bool ok = true;
      while (from < until && ok) {
        size_t n = static_cast<size_t>(std::min<int64_t>(until - from, static_cast<int64_t>(buffer.size())));
        ok = read_ && read_(from, n, &buffer[0]);
        if (ok) {
          md5_.Update(buffer.data(), n);
          from += static_cast<int64_t>(n);
        }
      }
      hold.lock();
      position_ = from;
      if (!ok) failed_ = true;
      continue;
    }
    busy_ = false;
    room_.notify_all();
    wake_.wait(hold);
  }
  busy_ = false;
  room_.notify_all();
}

void RangeDigest::Settle(std::unique_lock<std::mutex>& hold) {
  if (!worker_.joinable()) return;
  wake_.notify_one();
  room_.wait(hold, [&] {
    if (stop_ || busy_ || queued_ > 0) return stop_;
    // Idle, but a writer may have added bytes to read back since it looked.
    const size_t at = RangeAt(position_);
    return failed_ || at == ranges_.size() || std::min(ranges_[at].written, ranges_[at].end) <= position_;
  });
}

std::string RangeDigest::Finish() {
  std::unique_lock<std::mutex> hold(lock_);
  Settle(hold);
  if (failed_ || position_ != Total()) return std::string();
  Utils::Md5 whole = md5_;
  uint8_t digest[16];
  whole.Final(digest);
  return Utils::Md5::Hex(digest);
}

int64_t RangeDigest::Covered() {
  std::unique_lock<std::mutex> hold(lock_);
  Settle(hold);
  return position_;
}
