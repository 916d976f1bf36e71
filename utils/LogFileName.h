// Names and line shapes of the log file. Pure.
#pragma once

#include <string>

namespace Utils {

// The one previous file kept by rotation: "x\Quelvox_install.log" ->
// "x\Quelvox_install.1.log"; a name without extension gets ".1" appended.
std::wstring RotatedLogPath(const std::wstring& path);

// A diagnostic line as it goes into the file: exactly one "\r\n" at its
// end, whatever line end (or none) the call site wrote.
std::wstring LogFileLine(const wchar_t* text, size_t length);

}  // namespace Utils
