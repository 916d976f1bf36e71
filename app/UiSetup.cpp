/*
 * Chooses the process's language from the "-lang" value or the user's UI language, then installs
 * the skin toolkit's text lookup and font-face mapping for it. Both lambdas capture their values
 * by copy, so later language changes do not reach the toolkit.
 */
#include "app/UiSetup.h"

#include <windows.h>

#include "app/UiText.h"
#include "ui/SkinText.h"

namespace App {

namespace {

// The face the skins name for their fonts.
constexpr const wchar_t kSkinFace[] = L"微软雅黑";

int CALLBACK FoundFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool FaceInstalled(const std::wstring& face) {
  LOGFONTW lf = {};
  lf.lfCharSet = DEFAULT_CHARSET;
  // lstrcpynW truncates to LF_FACESIZE characters, the terminator included.
  lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
  bool found = false;
  HDC dc = GetDC(nullptr);
  if (!dc) return false;
  EnumFontFamiliesExW(dc, &lf, FoundFace, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, dc);
  return found;
}

}  // namespace

UiLanguage SetUpUiLanguage(const std::wstring& langSwitch) {
  UiLanguage language = LanguageForLangId(GetUserDefaultUILanguage());
  // On any value other than zh or en, ParseLanguageName leaves language untouched, so the detected
  // language stays.
  ParseLanguageName(langSwitch, &language);
  SetCurrentUiLanguage(language);
  SkinUI::SetTextLookup([language](const std::wstring& id) { return FindUiText(language, id); });
  const std::wstring face = UiFontFace(language, FaceInstalled);
  // Only the skins' own face is replaced; every other face passes through unchanged.
  SkinUI::SetFontFaceMap([face](const std::wstring& skinFace) { return skinFace == kSkinFace ? face : skinFace; });
  return language;
}

}  // namespace App
