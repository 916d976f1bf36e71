#include "app/ConsoleOutput.h"

#include "utils/DebugPrint.h"
#include "utils/TextConvert.h"

namespace App {

CConsoleOutput::~CConsoleOutput() {
  if (ownHandle_) ::CloseHandle(out_);
  if (attached_) ::FreeConsole();
}

bool CConsoleOutput::Attach() {
  // Output a script redirected (a file or a pipe) wins: that is what it reads.
  HANDLE given = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (given && given != INVALID_HANDLE_VALUE) {
    DWORD type = ::GetFileType(given);
    if (type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE) {
      UTILS_LOG(L"CONSOLE_OUTPUT redirected\r\n");
      out_ = given;
      return true;
    }
  }
  if (!::AttachConsole(ATTACH_PARENT_PROCESS)) {
    UTILS_LOG(L"CONSOLE_OUTPUT none (AttachConsole %lu)\r\n", ::GetLastError());
    return false;
  }
  UTILS_LOG(L"CONSOLE_OUTPUT parent console\r\n");
  attached_ = true;
  out_ = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
  if (out_ == INVALID_HANDLE_VALUE) return false;
  ownHandle_ = true;
  console_ = true;
  // The prompt of the parent shell was printed before this program's
  // output: start on a line of our own.
  Line(L"");
  return true;
}

void CConsoleOutput::Line(const std::wstring& text) {
  if (!text.empty()) UTILS_LOG(L"CONSOLE %s\r\n", text.c_str());
  if (out_ == INVALID_HANDLE_VALUE) return;
  std::wstring line = text + L"\r\n";
  DWORD done = 0;
  if (console_) {
    ::WriteConsoleW(out_, line.c_str(), static_cast<DWORD>(line.size()), &done, nullptr);
  } else {
    std::string bytes = Utils::ToNarrow(line, CP_UTF8);
    ::WriteFile(out_, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
  }
}

}  // namespace App
