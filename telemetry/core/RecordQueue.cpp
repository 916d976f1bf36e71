/*
 * Holds serialised records in memory, at most kCapacity of them, and sends them in batches of up
 * to kBatchSize through the BatchSender. queueLock_ guards records_ and the staging flags.
 * sendLock_ allows only one batch in flight at a time. The staging file is read once, ahead of the
 * first Flush, FlushAll or Close, and is then emptied. Close writes whatever is left back to that
 * file.
 */
#include "telemetry/core/RecordQueue.h"

#include <cstdio>
#include <exception>

#include "telemetry/core/StdioFile.h"

namespace telemetry_core {

RecordQueue::RecordQueue(const std::string& url, const std::string& stagingPath)
    : stagingPath_(stagingPath), sender_(new BatchSender(url)) {}

RecordQueue::~RecordQueue() { Close(); }

void RecordQueue::Add(const std::string& record) {
  std::lock_guard<std::mutex> guard(queueLock_);
  records_.push_back(record);
  while (records_.size() > kCapacity) records_.pop_front();
}

size_t RecordQueue::Size() const {
  std::lock_guard<std::mutex> guard(queueLock_);
  return records_.size();
}

std::vector<std::string> RecordQueue::Snapshot() const {
  std::lock_guard<std::mutex> guard(queueLock_);
  return std::vector<std::string>(records_.begin(), records_.end());
}

void RecordQueue::LoadStaged() {
  std::lock_guard<std::mutex> guard(queueLock_);
  LoadStagedLocked();
}

void RecordQueue::LoadStagedLocked() {
  if (!loadPending_) return;
  // Staged records may fill only the room left. For example, with 1000 queued and 40 lines staged,
  // the last 24 staged lines are kept.
  size_t free = kCapacity - records_.size();
  if (free > 0 && !stagingPath_.empty()) {
    std::deque<std::string> kept;
    if (StdioFile in = OpenStdioFile(stagingPath_, "rb")) {
      std::string line;
      while (ReadLine(in.get(), line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Only lines that look like a JSON object, from "{" to "}", are taken.
        if (line.empty() || line.front() != '{' || line.back() != '}') continue;
        kept.push_back(line);
        if (kept.size() > free) kept.pop_front();
      }
    }
    // Staged records are older than any added in this run, so they go in front.
    records_.insert(records_.begin(), kept.begin(), kept.end());
  }
  // The file is emptied even when staging is skipped or nothing fit, so staged records are never
  // loaded twice.
  if (!stagingPath_.empty()) OpenStdioFile(stagingPath_, "wb");  // opened for writing, hence empty
  loadPending_ = false;
}

void RecordQueue::DumpStaged() {
  std::lock_guard<std::mutex> guard(queueLock_);
  DumpStagedLocked();
}

void RecordQueue::DumpStagedLocked() {
  if (stagingPath_.empty()) return;
  StdioFile out = OpenStdioFile(stagingPath_, "wb");
  if (!out) return;
  for (const auto& record : records_) {
    std::fwrite(record.data(), 1, record.size(), out.get());
    std::fputc('\n', out.get());
  }
}

bool RecordQueue::Flush() {
  LoadStaged();
  // LoadStaged takes and releases queueLock_ before sendLock_ is taken. After that, locks are
  // always taken send first, then queue, the same order Close uses.
  std::lock_guard<std::mutex> sending(sendLock_);
  try {
    std::vector<std::string> batch;
    {
      std::lock_guard<std::mutex> guard(queueLock_);
      if (!sender_) return false;  // closed
      size_t n = records_.size() < kBatchSize ? records_.size() : kBatchSize;
      if (n == 0) return true;
      // The batch leaves the queue before sending, so Add can go on while the request runs.
      batch.assign(records_.begin(), records_.begin() + n);
      records_.erase(records_.begin(), records_.begin() + n);
    }
    std::string text = "[";
    for (size_t i = 0; i < batch.size(); ++i) {
      if (i) text += ',';
      text += batch[i];
    }
    text += ']';
    bool ok = sender_->Send(text, sender_->Headers());
    if (!ok) {
      std::lock_guard<std::mutex> guard(queueLock_);
      size_t free = kCapacity - records_.size();
      size_t back = free < batch.size() ? free : batch.size();
      // A failed batch goes back in front, limited to the room left. If records were added
      // meanwhile, the oldest of the batch are the ones lost.
      records_.insert(records_.begin(), batch.end() - back, batch.end());
    }
    return ok;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Exception when flush failed: (%s) \n", error.what());
    return false;
  }
}

bool RecordQueue::FlushAll() {
  LoadStaged();
  for (;;) {
    {
      std::lock_guard<std::mutex> guard(queueLock_);
      // The loop ends when the queue is empty or a send fails. After Close, Flush returns false.
      if (records_.empty()) return true;
    }
    if (!Flush()) return false;
  }
}

void RecordQueue::Close() {
  // The send lock first, so a batch in flight is settled (delivered or put
  // back) before the queue is written out.
  std::lock_guard<std::mutex> sending(sendLock_);
  std::lock_guard<std::mutex> guard(queueLock_);
  // Close runs once. The destructor calls it again as a no-op.
  if (closed_) return;
  closed_ = true;
  LoadStagedLocked();
  DumpStagedLocked();
  // Dropping the sender marks the queue closed for Flush.
  sender_.reset();
}

}  // namespace telemetry_core
