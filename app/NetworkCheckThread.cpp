#include "app/NetworkCheckThread.h"

#include <objbase.h>

#include "utils/DebugPrint.h"
#include "utils/NetworkCheck.h"

namespace App {

void StartNetworkCheck(NetworkAnswer answer, std::unique_ptr<Utils::Thread>& thread) {
  thread.reset();
  thread = std::make_unique<Utils::Thread>(nullptr, L"ABDEF", [answer](void*) {
    HRESULT hr = CoInitialize(nullptr);
    uint32_t result = Utils::CheckNetwork();
    answer(result);
    if (SUCCEEDED(hr)) CoUninitialize();
    return 0;
  });
  if (thread->Start()) return;
  UTILS_LOG(L"NETCHECK_THREAD_NOT_STARTED error=%lu\r\n", ::GetLastError());
  thread.reset();
  answer(static_cast<uint32_t>(Utils::kNetworkNotChecked) << 16);
}

}  // namespace App
