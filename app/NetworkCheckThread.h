// The network check before an installation, off the UI thread.
#pragma once
#include <windows.h>

#include <memory>

#include "utils/Thread.h"

namespace App {

// Checks the network on the worker thread `thread` (an earlier check is
// waited for first) and posts the result to `window` as
// kNetworkCheckedMessage, wParam the Utils::CheckNetwork result. When the
// thread cannot start, the result is posted at once with the status
// Utils::kNetworkNotChecked, so the window answers as for a network it
// cannot use instead of waiting for an answer that never comes.
void StartNetworkCheck(HWND window, std::unique_ptr<Utils::Thread>& thread);

}  // namespace App
