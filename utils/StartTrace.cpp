/*
 * Appends start-up timestamps to the file named by QV_START_TRACE. A function-local static Trace
 * opens the file and fixes a starting point on the first mark. Each mark adds the
 * performance-counter time elapsed since then to the time already gone between process creation
 * and that first mark.
 */
#include "utils/StartTrace.h"

#ifdef _WIN32
#include <windows.h>

namespace Utils {

namespace {

struct Trace {
  HANDLE file = INVALID_HANDLE_VALUE;
  LARGE_INTEGER frequency = {}, first = {};
  ULONGLONG firstTenths = 0;  // the first mark, in tenths of a millisecond since the process was created

  Trace() {
    wchar_t path[MAX_PATH];
    DWORD n = ::GetEnvironmentVariableW(L"QV_START_TRACE", path, MAX_PATH);
    // Zero means the variable is unset, and a value of MAX_PATH or more did not fit. Either way
    // the file stays invalid and every mark returns at once.
    if (n == 0 || n >= MAX_PATH) return;
    // If the file cannot be opened, the handle is invalid and marks do nothing.
    file = ::CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0, nullptr);
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&first);
    FILETIME created, exited, kernel, user, now;
    ::GetSystemTimeAsFileTime(&now);
    if (::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user)) {
      ULARGE_INTEGER a = {{created.dwLowDateTime, created.dwHighDateTime}};
      ULARGE_INTEGER b = {{now.dwLowDateTime, now.dwHighDateTime}};
      // FILETIME counts 100 ns units, so dividing by 1000 gives tenths of a millisecond: 2,500,000
      // units (250 ms) give 2500.
      firstTenths = b.QuadPart > a.QuadPart ? (b.QuadPart - a.QuadPart) / 1000 : 0;
    }
  }
};

}  // namespace

void StartMark(const char* phase) {
  // Constructed on the first call only; C++ makes that initialisation thread-safe.
  static Trace trace;
  if (trace.file == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);
  // Ticks times 10000 over the frequency gives tenths of a millisecond: 5,000,000 ticks at
  // 10,000,000 per second give 5000.
  ULONGLONG tenths = trace.firstTenths + (now.QuadPart - trace.first.QuadPart) * 10000 / trace.frequency.QuadPart;
  char line[160];
  // For 2537 tenths this prints "253.7 phase". The %.120s bound keeps the line within the buffer.
  int n = ::wsprintfA(line, "%lu.%lu %.120s\r\n", (unsigned long)(tenths / 10), (unsigned long)(tenths % 10), phase);
  DWORD written;
  ::WriteFile(trace.file, line, (DWORD)n, &written, nullptr);
}

}  // namespace Utils

#else

namespace Utils {
void StartMark(const char*) {}
}  // namespace Utils

#endif
