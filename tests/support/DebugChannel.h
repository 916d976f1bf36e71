// Reads the debugger channel the way a debug-output viewer does (the
// DBWIN_BUFFER protocol), so tests can assert the exact lines that this
// process writes with OutputDebugString.
//
// The channel is one per session: every test program running at the same
// time under the same wineserver writes into it, and two listeners would
// take lines from each other. A listener therefore first takes a named
// mutex (other test programs wait for it), and Matching/WaitFor look only at
// the lines of this process; Lines() keeps every line with its writer's id.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace QvTest {

struct DebugLine {
  DWORD pid;
  std::wstring text;  // decoded from the ANSI code page the writer used
};

class DebugChannel {
 public:
  DebugChannel();  // waits for any other listener to finish, then listens
  ~DebugChannel();
  DebugChannel(const DebugChannel&) = delete;
  DebugChannel& operator=(const DebugChannel&) = delete;

  bool ok() const { return ok_; }
  std::vector<DebugLine> Lines() const;
  // Lines of this process whose text contains `needle`.
  std::vector<std::wstring> Matching(const std::wstring& needle) const;
  // Waits until a line of this process containing `needle` has arrived.
  bool WaitFor(const std::wstring& needle, DWORD timeoutMs) const;
  void Clear();

 private:
  void Run();
  HANDLE listenerLock_ = nullptr;  // owned while this object listens
  HANDLE bufferReady_ = nullptr, dataReady_ = nullptr, mapping_ = nullptr;
  const char* view_ = nullptr;
  bool ok_ = false;
  std::atomic<bool> stop_{false};
  mutable std::mutex lock_;
  std::vector<DebugLine> lines_;
  std::thread thread_;
};

}  // namespace QvTest
