// The window texts: one table per language, each mapping a text id to the
// text. Skins name a text as "%[id]"; the code asks by id. The Chinese
// table holds the installer's original texts. Analytics names are not
// window texts and never come from here.
#pragma once
#include <cstddef>
#include <string>

#include "app/UiLanguage.h"

namespace App {

struct UiTextEntry {
  const wchar_t* id;
  const wchar_t* text;
};

struct UiTextTable {
  const UiTextEntry* entries;
  size_t count;
};

UiTextTable ChineseTexts();  // UiTextZh.cpp
UiTextTable EnglishTexts();  // UiTextEn.cpp
UiTextTable TextsFor(UiLanguage language);

// The text of id in language; nullptr for an unknown id.
const wchar_t* FindUiText(UiLanguage language, const std::wstring& id);

// The text of id in the process's language; the id itself when unknown, so
// a missing entry shows up on screen instead of an empty control.
const wchar_t* UiText(const wchar_t* id);

}  // namespace App
