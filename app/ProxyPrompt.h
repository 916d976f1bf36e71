// The credentials prompt for a proxy that refused a transfer: transfers run
// on worker threads, the prompt on the window's thread. The worker sends the
// window a message and waits for the answer.
#pragma once

#include <windows.h>

#include "utils/net/TransferOptions.h"

namespace App {

constexpr UINT kProxyCredentialsMessage = WM_USER + 1002;

// A prompt that asks through the window (from any thread but the
// window's own, where it asks directly).
Net::CredentialsPrompt PromptThroughWindow(HWND window);

// The window's handler of kProxyCredentialsMessage.
LRESULT OnProxyCredentialsMessage(HWND window, LPARAM request);

}  // namespace App
