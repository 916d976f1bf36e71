#include "download/RangeDigest.h"

#include <algorithm>

namespace {
constexpr size_t kReadBlock = 256 * 1024;
}

void RangeDigest::Reset(const std::vector<Range>& ranges, ReadBack read) {
  std::unique_lock<std::mutex> hold(lock_);
  ranges_ = ranges;
  read_ = std::move(read);
  md5_ = Utils::Md5();
  position_ = ranges_.empty() ? 0 : ranges_.front().start;
  catchingUp_ = false;
  failed_ = false;
  CatchUp(hold);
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
  if (catchingUp_ || failed_ || position_ != offset) return;  // read back later
  md5_.Update(data, size);
  position_ += static_cast<int64_t>(size);
  if (position_ == range.end) CatchUp(hold);  // this range is done: on into the next
}

void RangeDigest::CatchUp(std::unique_lock<std::mutex>& hold) {
  if (catchingUp_) return;
  catchingUp_ = true;
  std::string block;
  while (!failed_) {
    size_t at = RangeAt(position_);
    if (at == ranges_.size()) break;
    const int64_t until = ranges_[at].written;
    if (until <= position_) break;
    // The bytes up to `until` are in the file; writers meanwhile only add
    // bytes beyond it, which a later pass (or their own call) takes in.
    hold.unlock();
    if (block.empty()) block.resize(kReadBlock);
    int64_t from = position_;
    bool ok = true;
    while (from < until && ok) {
      size_t n = static_cast<size_t>(std::min<int64_t>(until - from, static_cast<int64_t>(block.size())));
      ok = read_ && read_(from, n, &block[0]);
      if (ok) {
        md5_.Update(block.data(), n);
        from += static_cast<int64_t>(n);
      }
    }
    hold.lock();
    position_ = from;
    if (!ok) failed_ = true;
  }
  catchingUp_ = false;
}

std::string RangeDigest::Finish() {
  std::unique_lock<std::mutex> hold(lock_);
  CatchUp(hold);
  int64_t total = ranges_.empty() ? 0 : ranges_.back().end;
  if (failed_ || position_ != total) return std::string();
  Utils::Md5 whole = md5_;
  uint8_t digest[16];
  whole.Final(digest);
  return Utils::Md5::Hex(digest);
}

int64_t RangeDigest::Covered() {
  std::lock_guard<std::mutex> hold(lock_);
  return position_;
}
