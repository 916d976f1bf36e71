// The language of the installer's window: Chinese for a Chinese user
// interface, English for every other; "-lang=zh|en" overrides it.
#pragma once
#include <functional>
#include <string>

namespace App {

enum class UiLanguage { kChinese, kEnglish };

// The language for a Windows UI language id (LANGID): Chinese for every
// zh-* (primary language 0x04), English otherwise.
UiLanguage LanguageForLangId(unsigned langId);

// The value of "-lang": "zh" or "en", any letter case. False for anything
// else (the detected language then stays).
bool ParseLanguageName(const std::wstring& value, UiLanguage* language);

// "zh" or "en".
const wchar_t* LanguageName(UiLanguage language);

// The face the skins' fonts are drawn with: Chinese "微软雅黑"; English
// "Segoe UI", or "Tahoma" where the system lacks it.
std::wstring UiFontFace(UiLanguage language, const std::function<bool(const std::wstring&)>& installed);

// The language of this process (Chinese until start-up chooses).
UiLanguage CurrentUiLanguage();
void SetCurrentUiLanguage(UiLanguage language);

}  // namespace App
