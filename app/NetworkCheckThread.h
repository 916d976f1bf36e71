// The network check before an installation, off the UI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "utils/Thread.h"

namespace App {

// Hears the Utils::CheckNetwork result; the window posts it to itself as
// kNetworkCheckedMessage.
using NetworkAnswer = std::function<void(uint32_t result)>;

// Checks the network on the worker thread `thread` (an earlier check is
// waited for first) and hands the result to `answer` there. When the thread
// cannot start, `answer` hears at once, on the caller's thread, a result with
// the status Utils::kNetworkNotChecked, so the window answers as for a
// network it cannot use instead of waiting for an answer that never comes.
void StartNetworkCheck(NetworkAnswer answer, std::unique_ptr<Utils::Thread>& thread);

}  // namespace App
