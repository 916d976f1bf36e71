// The network check's thread: its answer reaches the window, also when the
// thread cannot start.
#include <gtest/gtest.h>

#include <windows.h>

#include "app/ControllerNotice.h"
#include "app/NetworkCheckThread.h"
#include "utils/NetworkCheck.h"

namespace {

// A message-only window of this thread and the first check answer it gets.
struct Listener {
  HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ~Listener() { DestroyWindow(window); }
  bool Answer(WPARAM* result, DWORD timeoutMs) {
    const ULONGLONG until = GetTickCount64() + timeoutMs;
    MSG msg;
    while (GetTickCount64() < until) {
      if (PeekMessageW(&msg, window, App::kNetworkCheckedMessage, App::kNetworkCheckedMessage, PM_REMOVE)) {
        *result = msg.wParam;
        return true;
      }
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_POSTMESSAGE);
    }
    return false;
  }
};

}  // namespace

TEST(NetworkCheckThread, AnswersTheWindowAtOnceWhenItsThreadCannotStart) {
  Listener listener;
  ASSERT_TRUE(listener.window);
  std::unique_ptr<Utils::Thread> thread;
  WPARAM result = 0;
  // Refused: the answer comes at once, as a network the window cannot use.
  // (The check itself, on a thread that starts, runs in the window scenarios.)
  Utils::Thread::FailStartsForTest(L"ABDEF", 1);
  App::StartNetworkCheck(listener.window, thread);
  EXPECT_FALSE(thread);
  ASSERT_TRUE(listener.Answer(&result, 1000));
  EXPECT_EQ(Utils::NetworkStatusOf(static_cast<uint32_t>(result)), Utils::kNetworkNotChecked);
}
