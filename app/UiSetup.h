// Chooses the window language at start-up and hands its texts and font face
// to the skin toolkit.
#pragma once
#include <string>

#include "app/UiLanguage.h"

namespace App {

// The language from the "-lang" value when it names one, otherwise from the
// user's UI language; makes it the process's language, and gives the toolkit
// the text table and the font face of that language. Returns the language.
UiLanguage SetUpUiLanguage(const std::wstring& langSwitch);

}  // namespace App
