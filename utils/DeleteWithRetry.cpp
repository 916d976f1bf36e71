/*
 * Deletes a file and retries while something else still holds it. Missing files and paths count as
 * deleted, and each pause between tries goes through a hook that tests can replace. The default
 * rule allows 100 tries with up to 99 pauses of 100 ms, about 9.9 s at most.
 */
#include "utils/DeleteWithRetry.h"

#include <windows.h>

#include <mutex>

#include "utils/DebugPrint.h"

namespace Utils {

namespace {

std::mutex g_pauseLock;
std::function<void(unsigned)> g_pause;  // tests only

// The hook is copied under the lock and called outside it, so a hook that calls
// SetDeletePauseForTest does not deadlock.
void Pause(unsigned ms) {
  std::function<void(unsigned)> pause;
  {
    std::lock_guard<std::mutex> hold(g_pauseLock);
    pause = g_pause;
  }
  if (pause)
    pause(ms);
  else
    ::Sleep(ms);
}

bool Gone(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME;
}

}  // namespace

void SetDeletePauseForTest(std::function<void(unsigned ms)> pause) {
  std::lock_guard<std::mutex> hold(g_pauseLock);
  g_pause = std::move(pause);
}

bool DeleteWithRetry(const std::wstring& path, const DeleteRetryRule& rule) {
  DWORD error = ERROR_SUCCESS;
  for (int attempt = 1; attempt <= rule.attempts; ++attempt) {
    if (::DeleteFileW(path.c_str())) return true;
    error = ::GetLastError();
    if (Gone(error)) return true;
    // No pause follows the last try.
    if (attempt < rule.attempts) Pause(rule.pauseMs);
  }
  UTILS_LOG(L"DELETE_FAILED error=%lu %s\r\n", error, path.c_str());
  ::SetLastError(error);
  return false;
}

}  // namespace Utils
