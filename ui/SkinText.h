// Texts and font faces the program supplies to every skin: a skin names a
// text as "%[id]" and the program's lookup gives the text in the user's
// language; a font face named by a skin can be replaced for that language.
// Pure: no Win32 calls.
#pragma once
#include <functional>
#include <string>

namespace SkinUI {

using TextLookup = std::function<const wchar_t*(const std::wstring& id)>;
using FontFaceMap = std::function<std::wstring(const std::wstring& face)>;

// Process-wide; set once at start-up, before the first window.
void SetTextLookup(TextLookup lookup);
void SetFontFaceMap(FontFaceMap map);

// A value of the form "%[id]" becomes the looked-up text (the value stays
// as written when nothing is set up or the id is unknown); any other value
// is returned as it is.
std::wstring ResolveSkinText(const std::wstring& value);

// The text of id, or fallback when no lookup knows it.
std::wstring LookupText(const std::wstring& id, const wchar_t* fallback);

// The face to create for a face named by a skin.
std::wstring MapFontFace(const std::wstring& face);

}  // namespace SkinUI
