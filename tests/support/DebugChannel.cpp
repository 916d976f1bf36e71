/*
 * Listens on the system debug-output channel for the lifetime of the object. The constructor first
 * waits for the session-wide listener mutex, then opens the two DBWIN events and the 4096-byte
 * shared buffer, and starts a thread running Run. Run hands the buffer to writers, waits for each
 * line, and stores the writer's id and decoded text in lines_ under lock_. Lines, Matching,
 * WaitFor and Clear use the same lock. The destructor stops and joins the thread before unmapping
 * the view and releasing the mutex.
 */
#include "support/DebugChannel.h"

namespace QvTest {

namespace {
// Long enough for the longest test that listens in another program.
const DWORD kListenerWaitMs = 240000;
}  // namespace

DebugChannel::DebugChannel() {
  listenerLock_ = ::CreateMutexW(nullptr, FALSE, L"QvTest.DebugChannel.Listener");
  if (listenerLock_) {
    // WAIT_ABANDONED still grants ownership after a holder exits. On a time-out, the handle is
    // dropped and listening goes ahead without the lock.
    DWORD waited = ::WaitForSingleObject(listenerLock_, kListenerWaitMs);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
      ::CloseHandle(listenerLock_);
      listenerLock_ = nullptr;
    }
  }
  bufferReady_ = ::CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_BUFFER_READY");
  dataReady_ = ::CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_DATA_READY");
  mapping_ = ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, L"DBWIN_BUFFER");
  if (mapping_) view_ = static_cast<const char*>(::MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, 4096));
  // When ok_ is false no thread starts, and every query sees an empty list.
  ok_ = bufferReady_ && dataReady_ && view_;
  if (ok_) thread_ = std::thread([this] { Run(); });
}

DebugChannel::~DebugChannel() {
  stop_ = true;
  // Joining before unmapping keeps Run from reading a freed view. Run notices stop_ within its 50
  // ms wait.
  if (thread_.joinable()) thread_.join();
  if (view_) ::UnmapViewOfFile(view_);
  if (mapping_) ::CloseHandle(mapping_);
  if (dataReady_) ::CloseHandle(dataReady_);
  if (bufferReady_) ::CloseHandle(bufferReady_);
  if (listenerLock_) {
    ::ReleaseMutex(listenerLock_);
    ::CloseHandle(listenerLock_);
  }
}

void DebugChannel::Run() {
  ::SetEvent(bufferReady_);
  while (!stop_) {
    if (::WaitForSingleObject(dataReady_, 50) != WAIT_OBJECT_0) continue;
    DebugLine line;
    // The buffer holds the writer's DWORD id followed by its text. strnlen bounds the text to the
    // remaining 4092 bytes even without a terminator.
    line.pid = *reinterpret_cast<const DWORD*>(view_);
    const char* text = view_ + sizeof(DWORD);
    size_t len = strnlen(text, 4096 - sizeof(DWORD));
    int n = ::MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(len), nullptr, 0);
    line.text.resize(n > 0 ? n : 0);
    if (n > 0) ::MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(len), &line.text[0], n);
    {
      std::lock_guard<std::mutex> g(lock_);
      lines_.push_back(std::move(line));
    }
    ::SetEvent(bufferReady_);
  }
}

std::vector<DebugLine> DebugChannel::Lines() const {
  std::lock_guard<std::mutex> g(lock_);
  return lines_;
}

std::vector<std::wstring> DebugChannel::Matching(const std::wstring& needle) const {
  std::vector<std::wstring> out;
  const DWORD self = ::GetCurrentProcessId();
  std::lock_guard<std::mutex> g(lock_);
  for (const auto& l : lines_)
    if (l.pid == self && l.text.find(needle) != std::wstring::npos) out.push_back(l.text);
  return out;
}

bool DebugChannel::WaitFor(const std::wstring& needle, DWORD timeoutMs) const {
  // Unsigned subtraction stays correct across a tick-count wrap. The loop polls every 20 ms.
  DWORD start = ::GetTickCount();
  for (;;) {
    if (!Matching(needle).empty()) return true;
    if (::GetTickCount() - start >= timeoutMs) return false;
    ::Sleep(20);
  }
}

void DebugChannel::Clear() {
  std::lock_guard<std::mutex> g(lock_);
  lines_.clear();
}

}  // namespace QvTest
