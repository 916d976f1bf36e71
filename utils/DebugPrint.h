// The diagnostic trace: one line per call on the debugger channel.
#pragma once

#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace Utils {

// Formats a wide printf format (runtime library rules: %s is a wide string)
// and hands the text to the debugger channel in one call. Never fails loudly.
void DebugPrint(const wchar_t* format, ...);

// A second destination for every line (the log file), called after the
// debugger channel with the formatted text. Null (the default) for none.
using LogLineSink = void (*)(const wchar_t* text, size_t length);
void SetLogLineSink(LogLineSink sink);

// "bool Utils::Foo::Bar(int)" -> "Utils::Foo::Bar": the qualified name of a
// function from the compiler's pretty function text.
std::wstring QualifiedFunctionName(const char* prettyFunction);

}  // namespace Utils

#define UTILS_LOG_PREFIX L"<P%05d><T%05d><%04d-%02d-%02d %02d:%02d:%02d.%03d>(%s)<%04d>: "

#ifdef _WIN32
namespace Utils {
// One UTILS_LOG line: the prefix (process, thread, local time, the qualified
// name of the calling function from its pretty text, line) and the message.
void DebugPrintAt(const char* prettyFunction, int line, const wchar_t* format, ...);
}  // namespace Utils

// UTILS_LOG(L"message %d\r\n", value): the call site hands over its
// function and line; the prefix is formatted in one place.
#define UTILS_LOG(fmt, ...) ::Utils::DebugPrintAt(__PRETTY_FUNCTION__, (int)__LINE__, fmt, ##__VA_ARGS__)
#endif
