#include "download/RangeDigest.h"

#include <algorithm>

namespace {
constexpr size_t kReadBlock = 256u << 10;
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

void RangeDigest::Reset(const std::vector<Range>& ranges, ReadBack read, Handover handover) {
  Stop();
  std::unique_lock<std::mutex> hold(lock_);
  ranges_ = ranges;
  read_ = std::move(read);
  handover_ = handover;
  md5_ = Utils::Md5();
  for (Block& block : queue_) block.bytes.clear();
  head_ = queued_ = 0;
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

RangeDigest::Block* RangeDigest::Filling() {
  return queued_ < kQueueBlocks ? &queue_[(head_ + queued_) % kQueueBlocks] : nullptr;
}

void RangeDigest::Publish() {
  Block* fill = Filling();
  if (!fill || fill->bytes.empty()) return;
  ++queued_;
  wake_.notify_one();
}

void RangeDigest::Written(size_t index, int64_t offset, const void* data, size_t size) {
  std::unique_lock<std::mutex> hold(lock_);
  if (index >= ranges_.size() || size == 0) return;
  // The digest's next bytes go in flight: gathered into blocks of
  // kBlockBytes, so that the thread is woken once a block, not once a
  // network read.
  bool next = offset == streamEnd_;
  if (next) {
    Block* fill = Filling();
    if (fill && !fill->bytes.empty() && fill->bytes.size() + size > kBlockBytes) Publish();
    // Bytes that may not be in the file yet wait for room, and count as
    // written only then (the thread reads back written bytes).
    if (handover_ == Handover::kBuffered) {
      room_.wait(hold, [&] { return stop_ || queued_ < kQueueBlocks; });
      next = offset == streamEnd_;
    }
  }
  Range& range = ranges_[index];
  range.written = std::max(range.written, offset + static_cast<int64_t>(size));
  if (range.written > range.end) failed_ = true;  // more than the range holds: no digest of the file
  if (failed_ || stop_) return;
  if (!next) {
    // Ahead of the digest: read back when it gets here; woken only when it
    // idles in this very range with nothing in flight.
    if (!busy_ && queued_ == 0 && RangeAt(position_) == index && Filling()->bytes.empty()) wake_.notify_one();
    return;
  }
  // A writer of bytes in the file never waits for the digest: while every
  // block is full (the thread is reading back what another range wrote, or
  // the network outruns it for a moment) the bytes stay where they are, in
  // the file, and are read back when the digest gets there.
  Block* fill = Filling();
  if (!fill) return;
  if (fill->bytes.empty()) {
    if (fill->bytes.capacity() < kBlockBytes) fill->bytes.reserve(kBlockBytes);
    fill->offset = offset;
  }
  fill->bytes.append(static_cast<const char*>(data), size);
  streamEnd_ += static_cast<int64_t>(size);
  // A full block, or the end of a range (the thread moves on to the bytes
  // the next range has written meanwhile), goes to the thread now.
  if (fill->bytes.size() >= kBlockBytes || streamEnd_ == range.end) Publish();
}

void RangeDigest::Work() {
  std::string buffer;
  std::unique_lock<std::mutex> hold(lock_);
  while (!stop_) {
    if (queued_ > 0) {
      // Writers only fill the blocks behind this one, so it is read unlocked.
      Block& block = queue_[head_];
      // Never hashed twice or past a gap (the blocks hold the stream in order).
      const bool inOrder = block.offset == position_;
      busy_ = true;
      hold.unlock();
      if (inOrder) md5_.Update(block.bytes.data(), block.bytes.size());
      hold.lock();
      if (inOrder)
        position_ += static_cast<int64_t>(block.bytes.size());
      else
        failed_ = true;
      block.bytes.clear();  // keeps its room for the next fill
      head_ = (head_ + 1) % kQueueBlocks;
      --queued_;
      room_.notify_all();
      continue;
    }
    // Nothing in flight and nothing being gathered: what lies in the file
    // between the digest's position and the written end of its range is
    // read back. Writers meanwhile only add bytes beyond that end: the write
    // that starts there is gathered behind them, later ones are read back
    // on the next turn.
    const size_t at = RangeAt(position_);
    const bool gathering = !Filling()->bytes.empty();
    const int64_t until =
        (gathering || failed_ || at == ranges_.size()) ? position_ : std::min(ranges_[at].written, ranges_[at].end);
    if (until > position_) {
      // The stream goes on after these bytes: what the range's writer adds
      // meanwhile is gathered behind them.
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
  Publish();  // what is being gathered goes to the thread now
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
