#include "utils/DebugPrint.h"

#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <cwchar>

namespace Utils {

namespace {
std::atomic<LogLineSink> g_sink{nullptr};
}  // namespace

void SetLogLineSink(LogLineSink sink) { g_sink.store(sink); }

std::wstring QualifiedFunctionName(const char* pretty) {
  std::string s = pretty ? pretty : "";
  // The parameter list starts at the first '(' outside template brackets.
  int angle = 0;
  size_t open = std::string::npos;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '<')
      ++angle;
    else if (c == '>') {
      if (angle > 0) --angle;
    } else if (c == '(' && angle == 0) {
      // "operator()" keeps its own brackets.
      if (i >= 8 && s.compare(i - 8, 8, "operator") == 0 && i + 1 < s.size() && s[i + 1] == ')') {
        ++i;
        continue;
      }
      open = i;
      break;
    }
  }
  std::string head = open == std::string::npos ? s : s.substr(0, open);
  // The return type ends at the last blank outside template brackets.
  angle = 0;
  size_t start = 0;
  for (size_t i = 0; i < head.size(); ++i) {
    char c = head[i];
    if (c == '<')
      ++angle;
    else if (c == '>') {
      if (angle > 0) --angle;
    } else if (c == ' ' && angle == 0)
      start = i + 1;
  }
  std::string name = head.substr(start);
  // Lambdas: "Outer::Method()::<lambda(...)>" keeps the outer method's name.
  if (open != std::string::npos && open + 1 < s.size()) {
    size_t lam = s.find(")::<lambda", open);
    if (lam != std::string::npos) name += s.substr(lam + 1);
  }
  return std::wstring(name.begin(), name.end());
}

#ifdef _WIN32
namespace {

// Formats head (already formatted, may be empty) followed by the format's
// text into one line and hands it to the debugger channel and the sink.
void PrintLine(const wchar_t* head, size_t headLength, const wchar_t* format, va_list args) {
  va_list counting;
  va_copy(counting, args);
  int needed = _vscwprintf(format, counting);
  va_end(counting);
  if (needed < 0) return;
  size_t size = headLength + static_cast<size_t>(needed) + 2;
  wchar_t* buffer = static_cast<wchar_t*>(std::calloc(size, sizeof(wchar_t)));
  if (!buffer) return;
  wmemcpy(buffer, head, headLength);
  _vsnwprintf(buffer + headLength, size - headLength - 1, format, args);
  ::OutputDebugStringW(buffer);
  if (LogLineSink sink = g_sink.load()) sink(buffer, wcslen(buffer));
  std::free(buffer);
}

}  // namespace

void DebugPrint(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  PrintLine(L"", 0, format, args);
  va_end(args);
}

void DebugPrintAt(const char* prettyFunction, int line, const wchar_t* format, ...) {
  SYSTEMTIME t;
  ::GetLocalTime(&t);
  wchar_t head[512];
  int n = _snwprintf(head, 511, UTILS_LOG_PREFIX, (int)::GetCurrentProcessId(), (int)::GetCurrentThreadId(),
                     (int)t.wYear, (int)t.wMonth, (int)t.wDay, (int)t.wHour, (int)t.wMinute, (int)t.wSecond,
                     (int)t.wMilliseconds, QualifiedFunctionName(prettyFunction).c_str(), line);
  // A name too long for the prefix is cut; the message is always kept.
  head[511] = L'\0';
  size_t length = n < 0 ? wcslen(head) : static_cast<size_t>(n);
  va_list args;
  va_start(args, format);
  PrintLine(head, length, format, args);
  va_end(args);
}
#endif

}  // namespace Utils
