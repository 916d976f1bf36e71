/*
 * Finds texts by id in the table of a language; UiText uses the process's language and falls back
 * to the id.
 */
#include "app/UiText.h"

namespace App {

UiTextTable TextsFor(UiLanguage language) { return language == UiLanguage::kChinese ? ChineseTexts() : EnglishTexts(); }

const wchar_t* FindUiText(UiLanguage language, const std::wstring& id) {
  UiTextTable t = TextsFor(language);
  // A linear search in which the first matching entry wins.
  for (size_t i = 0; i < t.count; ++i)
    if (id == t.entries[i].id) return t.entries[i].text;
  return nullptr;
}

const wchar_t* UiText(const wchar_t* id) {
  const wchar_t* text = FindUiText(CurrentUiLanguage(), id);
  return text ? text : id;
}

}  // namespace App
