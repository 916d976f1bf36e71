/*
 * Keeps a flat list of control timers, each keyed by owner, window and local id. Each record
 * carries a native id. Stopped timers stay listed, marked killed, so that a restart reuses their
 * native id. RemoveOwner and Clear hand back the ids still live, so the caller can end those
 * native timers.
 */
#include "ui/TimerTable.h"

namespace SkinUI {

TimerTable::StartResult TimerTable::Start(const void* owner, const void* window, int localId, unsigned* nativeId) {
  for (TimerRecord& r : records_) {
    if (r.owner == owner && r.window == window && r.localId == localId) {
      if (!r.killed) return StartResult::kFailed;
      r.killed = false;
      if (nativeId) *nativeId = r.nativeId;
      return StartResult::kRevived;
    }
  }
  // Ids count up from 1 on the first start and wrap modulo 255: after 254 comes 0. Revived records
  // keep their old id and do not advance the counter.
  lastNative_ = (lastNative_ + 1) % 255;
  TimerRecord rec;
  rec.owner = owner;
  rec.window = window;
  rec.localId = localId;
  rec.nativeId = lastNative_;
  records_.push_back(rec);
  if (nativeId) *nativeId = rec.nativeId;
  return StartResult::kStarted;
}

bool TimerTable::Stop(const void* owner, const void* window, int localId, unsigned* nativeId) {
  for (TimerRecord& r : records_) {
    if (r.owner == owner && r.window == window && r.localId == localId && !r.killed) {
      r.killed = true;
      if (nativeId) *nativeId = r.nativeId;
      return true;
    }
  }
  return false;
}

// Matches by window and native id only, skipping killed records. The pointer is into records_ and
// is valid only until the next change to the list.
const TimerRecord* TimerTable::FindLive(const void* window, unsigned nativeId) const {
  for (const TimerRecord& r : records_)
    if (r.window == window && r.nativeId == nativeId && !r.killed) return &r;
  return nullptr;
}

// Rebuilds the list without the owner's records instead of erasing in place. The killed records of
// the owner are dropped without being reported.
std::vector<unsigned> TimerTable::RemoveOwner(const void* owner) {
  std::vector<unsigned> live;
  std::vector<TimerRecord> keep;
  for (const TimerRecord& r : records_) {
    if (r.owner == owner) {
      if (!r.killed) live.push_back(r.nativeId);
    } else {
      keep.push_back(r);
    }
  }
  records_.swap(keep);
  return live;
}

std::vector<unsigned> TimerTable::Clear() {
  std::vector<unsigned> live;
  for (const TimerRecord& r : records_)
    if (!r.killed) live.push_back(r.nativeId);
  records_.clear();
  return live;
}

}  // namespace SkinUI
