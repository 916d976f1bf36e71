/*
 * Keeps the text lookup and the font-face map in function-local statics and resolves skin values
 * through them. With nothing set, values and faces come back unchanged and LookupText returns the
 * fallback.
 */
#include "ui/SkinText.h"

namespace SkinUI {

namespace {
TextLookup& Lookup() {
  static TextLookup lookup;
  return lookup;
}
FontFaceMap& FaceMap() {
  static FontFaceMap map;
  return map;
}
}  // namespace

void SetTextLookup(TextLookup lookup) { Lookup() = std::move(lookup); }
void SetFontFaceMap(FontFaceMap map) { FaceMap() = std::move(map); }

std::wstring ResolveSkinText(const std::wstring& value) {
  // A value needs at least "%[", one character and "]". "%[ok]" gives the id "ok", while the
  // three-character "%[]" is returned as written.
  if (value.size() < 4 || value.compare(0, 2, L"%[") != 0 || value.back() != L']') return value;
  std::wstring id = value.substr(2, value.size() - 3);
  // An id that contains '[' or ']', as in "%[a]b]", is not looked up.
  if (id.find_first_of(L"[]") != std::wstring::npos) return value;
  const wchar_t* text = Lookup() ? Lookup()(id) : nullptr;
  return text ? std::wstring(text) : value;
}

std::wstring LookupText(const std::wstring& id, const wchar_t* fallback) {
  const wchar_t* text = Lookup() ? Lookup()(id) : nullptr;
  return text ? std::wstring(text) : std::wstring(fallback ? fallback : L"");
}

std::wstring MapFontFace(const std::wstring& face) { return FaceMap() ? FaceMap()(face) : face; }

}  // namespace SkinUI
