/*
 * Runs an entry function on a thread created suspended, names threads for a debugger by raising
 * the naming exception, and starts detached threads that own their work. A Thread creates its
 * thread in the constructor, Start resumes it, and the destructor lets a never-started thread end
 * without calling the entry, then joins. A test hook makes a given number of starts of one named
 * thread fail.
 */
#include "utils/Thread.h"

#include <process.h>

#include <memory>

#include "utils/DebugPrint.h"
#include "utils/TextConvert.h"

namespace Utils {

namespace {

const DWORD kSetThreadNameCode = 0x406D1388;

#pragma pack(push, 8)
struct ThreadNameInfo {
  DWORD type;   // 0x1000
  LPCSTR name;  // narrow, ANSI code page
  DWORD threadId;
  DWORD flags;  // 0
};
#pragma pack(pop)

// The handler that accepts the naming exception. It is registered last, so
// a debugger and any earlier handler still see the exception first.
LONG CALLBACK AcceptThreadName(EXCEPTION_POINTERS* info) {
  // Only the naming exception is resumed, so the RaiseException call returns normally; every other
  // exception passes on.
  if (info && info->ExceptionRecord && info->ExceptionRecord->ExceptionCode == kSetThreadNameCode)
    return EXCEPTION_CONTINUE_EXECUTION;
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void SetThreadDebuggerName(DWORD threadId, const std::wstring& name) {
  // Code page 0 is the ANSI code page. An empty or unconvertible name becomes "t" and the id, such
  // as "t4242".
  std::string narrow = ToNarrow(name, 0);
  if (narrow.empty()) narrow = "t" + std::to_string(threadId);
  ThreadNameInfo info{0x1000, narrow.c_str(), threadId, 0};
  PVOID handler = ::AddVectoredExceptionHandler(0, AcceptThreadName);
  // The exception is raised only while the accepting handler is registered.
  if (!handler) return;
  ::RaiseException(kSetThreadNameCode, 0, sizeof(info) / sizeof(ULONG_PTR), reinterpret_cast<const ULONG_PTR*>(&info));
  ::RemoveVectoredExceptionHandler(handler);
}

namespace {
struct RefusedStarts {
  SRWLOCK lock = SRWLOCK_INIT;
  std::wstring name;
  int count = 0;
};
RefusedStarts& Refused() {
  static RefusedStarts refused;
  return refused;
}
bool TakeRefusedStart(const std::wstring& name) {
  RefusedStarts& r = Refused();
  ::AcquireSRWLockExclusive(&r.lock);
  // Only an exact name match is refused, and each refusal uses up one of the count.
  const bool refuse = r.count > 0 && r.name == name;
  if (refuse) --r.count;
  ::ReleaseSRWLockExclusive(&r.lock);
  return refuse;
}
}  // namespace

// Replaces any earlier setting; a count of zero refuses nothing.
void Thread::FailStartsForTest(const std::wstring& name, int count) {
  RefusedStarts& r = Refused();
  ::AcquireSRWLockExclusive(&r.lock);
  r.name = name;
  r.count = count;
  ::ReleaseSRWLockExclusive(&r.lock);
}

Thread::Thread(void* owner, const std::wstring& name, Entry entry)
    : entry_(std::move(entry)), owner_(owner), name_(name) {
  // A refused start leaves no handle, so Start returns false.
  if (TakeRefusedStart(name_)) return;
  unsigned id = 0;
  // Suspended, so the entry cannot run before the thread is named and Start is called.
  uintptr_t h = _beginthreadex(nullptr, 0, &Thread::CallBack, this, CREATE_SUSPENDED, &id);
  if (h == 0) {
    // Kept so that Start can report it through SetLastError.
    if (::GetLastError() != 0) startError_ = ::GetLastError();
    return;
  }
  handle_ = reinterpret_cast<HANDLE>(h);
  id_ = id;
  SetThreadDebuggerName(id_, name_);
}

Thread::~Thread() {
  if (handle_) {
    // A thread that nobody resumed would make the wait below endless: let it
    // run to its end without calling the entry.
    DWORD previous = ::SuspendThread(handle_);
    // A previous count above zero means the thread was never resumed. For example, 1 becomes 2
    // after this suspend, and two resumes bring it to 0; CallBack then sees the cancel flag and
    // returns. A running thread (previous count 0) only has this suspend undone.
    if (previous != static_cast<DWORD>(-1)) {
      if (previous > 0) ::InterlockedExchange(&cancelled_, 1);
      ::ResumeThread(handle_);
      if (previous > 0) ::ResumeThread(handle_);
    }
  }
  Join();
  name_.clear();
  entry_ = nullptr;
}

// Without a thread this returns false with the stored error. Calling it again on a running thread
// still returns true.
bool Thread::Start() {
  if (!handle_) {
    ::SetLastError(startError_);
    return false;
  }
  return ::ResumeThread(handle_) != static_cast<DWORD>(-1);
}

// Waits without limit. A null handle makes repeated calls do nothing.
void Thread::Join() {
  if (!handle_) return;
  ::WaitForSingleObject(handle_, INFINITE);
  ::CloseHandle(handle_);
  handle_ = nullptr;
  id_ = static_cast<DWORD>(-1);
}

namespace {
unsigned __stdcall RunDetached(void* work) {
  // The thread owns the job from here and frees it when the work returns.
  std::unique_ptr<std::function<void()>> job(static_cast<std::function<void()>*>(work));
  (*job)();
  return 0;
}
}  // namespace

bool StartDetachedThread(const std::wstring& name, std::function<void()> work) {
  if (TakeRefusedStart(name)) {
    ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  auto* job = new std::function<void()>(std::move(work));
  unsigned id = 0;
  // Suspended, so the name is set before the work can run.
  uintptr_t handle = _beginthreadex(nullptr, 0, RunDetached, job, CREATE_SUSPENDED, &id);
  if (!handle) {
    const DWORD error = ::GetLastError();
    delete job;
    ::SetLastError(error ? error : ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  SetThreadDebuggerName(id, name);
  ::ResumeThread(reinterpret_cast<HANDLE>(handle));
  ::CloseHandle(reinterpret_cast<HANDLE>(handle));
  return true;
}

unsigned __stdcall Thread::CallBack(void* self) {
  Thread* thread = static_cast<Thread*>(self);
  // A compare-exchange of 0 with 0 is an atomic read of the cancel flag.
  if (::InterlockedCompareExchange(&thread->cancelled_, 0, 0)) return 0;
  UTILS_LOG(L"THREAD BEGIN\r\n");
  if (thread->entry_) thread->entry_(thread->owner_);
  UTILS_LOG(L"THREAD END\r\n");
  return 0;
}

}  // namespace Utils
