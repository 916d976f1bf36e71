// A named worker thread: created suspended, runs one callable with its
// owner pointer, logs "THREAD BEGIN"/"THREAD END". Destroying the object
// waits for the thread, so an owner must never destroy it from inside the
// thread's own entry.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace Utils {

class Thread {
 public:
  using Entry = std::function<int(void* owner)>;

  Thread(void* owner, const std::wstring& name, Entry entry);
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Resumes the thread; false when there is no thread or resuming failed,
  // with the system's reason as the last error.
  bool Start();
  // Waits for the thread without time limit and detaches it (handle null, id -1).
  void Join();

  HANDLE Handle() const { return handle_; }
  DWORD Id() const { return id_; }

  static unsigned __stdcall CallBack(void* self);

  // Tests only: the next `count` threads created with this name are refused,
  // as when the system cannot create another thread; their Start() fails
  // with ERROR_NOT_ENOUGH_MEMORY.
  static void FailStartsForTest(const std::wstring& name, int count);

 private:
  DWORD id_ = static_cast<DWORD>(-1);
  HANDLE handle_ = nullptr;
  Entry entry_;
  void* owner_ = nullptr;
  std::wstring name_;
  DWORD startError_ = ERROR_NOT_ENOUGH_MEMORY;  // why there is no thread
  // Set when the object is destroyed before anyone resumed the thread: the
  // thread then ends without running the entry.
  volatile LONG cancelled_ = 0;
};

// Runs `work` on a new thread nobody waits for; the thread carries `name`
// for a debugger and for Thread::FailStartsForTest. False, with the system's
// error as the last error, when no thread could be made: `work` never runs.
bool StartDetachedThread(const std::wstring& name, std::function<void()> work);

// Announces a thread's name to an attached debugger (exception 0x406D1388,
// handled at once, so nothing happens without a debugger). An empty name
// becomes "t" followed by the thread id.
void SetThreadDebuggerName(DWORD threadId, const std::wstring& name);

}  // namespace Utils
