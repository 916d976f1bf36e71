// The exception the pipe and process helpers throw; the runners catch it as
// a std::exception and turn it into a failure report.
#pragma once

#include <exception>
#include <string>

namespace Utils {

class Exception : public std::exception {
 public:
  Exception() = default;
  // `systemError`: the system's error code behind the failure (GetLastError),
  // 0 when there is none.
  explicit Exception(std::string message, unsigned long systemError = 0)
      : message_(std::move(message)), systemError_(systemError) {}
#ifdef _WIN32
  // The message is converted with the ANSI code page.
  explicit Exception(const std::wstring& message, unsigned long systemError = 0);
#endif
  // The message, or "Unknown exception" when there is none.
  const char* what() const noexcept override;
  unsigned long SystemError() const noexcept { return systemError_; }

 private:
  std::string message_;
  unsigned long systemError_ = 0;
};

}  // namespace Utils
