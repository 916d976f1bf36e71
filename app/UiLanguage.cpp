/*
 * Maps Windows language ids and "-lang" values to the window language, picks the font face, and
 * holds the process's language in one shared atomic.
 */
#include "app/UiLanguage.h"

#include <atomic>

namespace App {

namespace {
// Atomic, so any thread may read or set the language. It stays Chinese until SetCurrentUiLanguage
// runs.
std::atomic<int> g_language{static_cast<int>(UiLanguage::kChinese)};
}  // namespace

UiLanguage LanguageForLangId(unsigned langId) {
  // The low 10 bits of a LANGID are the primary language, e.g. 0x0804 gives 0x04 (Chinese) and
  // 0x0409 gives 0x09 (English).
  return (langId & 0x3FF) == 0x04 ? UiLanguage::kChinese : UiLanguage::kEnglish;
}

bool ParseLanguageName(const std::wstring& value, UiLanguage* language) {
  std::wstring v;
  // Lowercases only ASCII A-Z, so "ZH" and "En" match.
  for (wchar_t c : value) v.push_back(c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c);
  if (v == L"zh") {
    *language = UiLanguage::kChinese;
    return true;
  }
  if (v == L"en") {
    *language = UiLanguage::kEnglish;
    return true;
  }
  return false;
}

const wchar_t* LanguageName(UiLanguage language) { return language == UiLanguage::kChinese ? L"zh" : L"en"; }

std::wstring UiFontFace(UiLanguage language, const std::function<bool(const std::wstring&)>& installed) {
  if (language == UiLanguage::kChinese) return L"微软雅黑";
  // An empty function counts as the face being missing, which gives Tahoma.
  if (installed && installed(L"Segoe UI")) return L"Segoe UI";
  return L"Tahoma";
}

UiLanguage CurrentUiLanguage() { return static_cast<UiLanguage>(g_language.load()); }
void SetCurrentUiLanguage(UiLanguage language) { g_language.store(static_cast<int>(language)); }

}  // namespace App
