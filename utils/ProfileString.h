// Values of private-profile (INI) files read whole, however long, and written
// without losing characters the ANSI code page lacks.
#pragma once

#include <string>

namespace Utils {

// The value of [section] key in the INI file, or `fallback` when the file or
// key is missing. Unlike a fixed buffer, nothing is cut: a long folder path
// comes back complete.
std::wstring ReadProfileString(const std::wstring& file, const wchar_t* section, const wchar_t* key,
                               const wchar_t* fallback = L"");

// True when the ANSI code page holds every character of `text`.
bool FitsAnsiCodePage(const std::wstring& text);

// Prepares the INI file for a value about to be written: a file the profile
// functions would write in the ANSI code page (an ANSI file, or none yet)
// that cannot hold every character of `value` becomes UTF-16, its content
// kept, so that nothing is lost. Files that can hold it stay as they are.
// False when the file had to change and could not.
bool KeepProfileCharacters(const std::wstring& file, const std::wstring& value);

// WritePrivateProfileStringW after KeepProfileCharacters.
bool WriteProfileStringWhole(const std::wstring& file, const wchar_t* section, const wchar_t* key,
                             const std::wstring& value);

}  // namespace Utils
