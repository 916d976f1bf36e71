#include "app/NetworkCheckThread.h"

#include <objbase.h>

#include "app/ControllerNotice.h"
#include "utils/DebugPrint.h"
#include "utils/NetworkCheck.h"

namespace App {

void StartNetworkCheck(HWND window, std::unique_ptr<Utils::Thread>& thread) {
  thread.reset();
  thread = std::make_unique<Utils::Thread>(nullptr, L"ABDEF", [window](void*) {
    HRESULT hr = CoInitialize(nullptr);
    uint32_t result = Utils::CheckNetwork();
    ::PostMessageW(window, kNetworkCheckedMessage, result, 0);
    if (SUCCEEDED(hr)) CoUninitialize();
    return 0;
  });
  if (thread->Start()) return;
  UTILS_LOG(L"NETCHECK_THREAD_NOT_STARTED error=%lu\r\n", ::GetLastError());
  thread.reset();
  ::PostMessageW(window, kNetworkCheckedMessage, static_cast<WPARAM>(Utils::kNetworkNotChecked) << 16, 0);
}

}  // namespace App
