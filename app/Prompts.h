// The prompts the installer puts to the user, each a CMessageBoxWnd shown
// modally over the main window.
#pragma once
#include <windows.h>

#include <string>

namespace App {

// Texts given here are shown as they are; the fixed ones come from the
// window text table (app/UiText.h).
// Shows the skin's prompt over owner; text and caption go into textLbl and
// captionLbl when given and present. Returns the prompt's result.
int ShowPrompt(HWND owner, const wchar_t* skinFile, const wchar_t* text, const wchar_t* caption);

int ShowRunningProductPrompt(HWND owner);
int ShowPlainPrompt(HWND owner, const wchar_t* text);  // MessageBox2Wnd, caption "notice"
int ShowPackageMessage(HWND owner, const wchar_t* text);
int ShowExitPrompt(HWND owner);
int ShowNetworkPrompt(HWND owner);
int ShowInstalledPrompt(HWND owner);
// The proxy's credentials: true with the user name and password typed in
// when "OK" ends the prompt; false for cancel or close.
bool ShowProxyAuthPrompt(HWND owner, std::wstring* user, std::wstring* password);

}  // namespace App
