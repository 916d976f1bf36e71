#include "app/Prompts.h"

#include "app/MessageBoxWnd.h"
#include "app/UiText.h"
#include "utils/DebugPrint.h"

namespace App {

int ShowPrompt(HWND owner, const wchar_t* skinFile, const wchar_t* text, const wchar_t* caption) {
  UTILS_LOG(L"PROMPT %s\r\n", skinFile);
  CMessageBoxWnd box(skinFile);
  if (!box.Create(owner, UiText(L"promptTitle"), 0x10CF0000, 0)) return 1;
  box.SetTexts(text, caption);
  box.CenterOnOwner();
  box.RunModal();
  UTILS_LOG(L"PROMPT_RESULT %d\r\n", box.Result());
  return box.Result();
}

int ShowRunningProductPrompt(HWND owner) {
  return ShowPrompt(owner, L"MessageBox1Wnd.xml", UiText(L"productRunning"), UiText(L"notice"));
}

int ShowPlainPrompt(HWND owner, const wchar_t* text) {
  return ShowPrompt(owner, L"MessageBox2Wnd.xml", text, UiText(L"notice"));
}

int ShowPackageMessage(HWND owner, const wchar_t* text) {
  return ShowPrompt(owner, L"MessageBox1Wnd.xml", text, UiText(L"message"));
}

int ShowExitPrompt(HWND owner) { return ShowPrompt(owner, L"ExitTipWnd.xml", nullptr, nullptr); }
int ShowNetworkPrompt(HWND owner) { return ShowPrompt(owner, L"NetworkTipWnd.xml", nullptr, nullptr); }

bool ShowProxyAuthPrompt(HWND owner, std::wstring* user, std::wstring* password) {
  UTILS_LOG(L"PROMPT %s\r\n", L"ProxyAuthWnd.xml");
  CMessageBoxWnd box(L"ProxyAuthWnd.xml");
  box.KeepFieldsOnOk({L"userEdit", L"passEdit"});
  if (!box.Create(owner, UiText(L"promptTitle"), 0x10CF0000, 0)) return false;
  box.CenterOnOwner();
  box.RunModal();
  // The result only: what was typed never reaches the log.
  UTILS_LOG(L"PROMPT_RESULT %d\r\n", box.Result());
  const bool ok = box.Result() == 0;
  if (ok) {
    *user = box.Field(L"userEdit");
    *password = box.Field(L"passEdit");
  }
  box.ClearFields();
  return ok;
}
int ShowInstalledPrompt(HWND owner) { return ShowPrompt(owner, L"InstalledPathTipWnd.xml", nullptr, nullptr); }

}  // namespace App
