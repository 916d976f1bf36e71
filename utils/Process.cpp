/*
 * Launches a hidden child process wired to three pipes. The child gets the input pipe's read end,
 * the output pipe's write end and, for standard error, the null device, or the error pipe's write
 * end when that device cannot be opened. The parent keeps the other ends, plus the process and
 * thread handles, until Close.
 */
#include "utils/Process.h"

#include "utils/Exception.h"

namespace Utils {

Process::Process() = default;

void Process::Launch(const std::wstring& line, const std::wstring& applicationPath) {
  // CreateProcessW may write into the command line, so the text is kept null-terminated in a
  // writable member buffer.
  commandLine.assign(line.begin(), line.end());
  commandLine.push_back(L'\0');

  // The parent's own ends are made non-inheritable below so that the child holds only its ends.
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_HIDE;

  ::SetHandleInformation(outputPipe.readEnd, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(errorPipe.readEnd, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(inputPipe.writeEnd, HANDLE_FLAG_INHERIT, 0);

  // Nobody reads the child's standard error, and a child that filled the
  // pipe would block on its next write: its errors go to the null device.
  SECURITY_ATTRIBUTES sa{sizeof(sa), nullptr, TRUE};
  // Opened with inheritable attributes so that the child can receive it as its standard error.
  HANDLE nul = ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING, 0, nullptr);
  if (nul == INVALID_HANDLE_VALUE) nul = nullptr;

  si.hStdInput = inputPipe.readEnd;
  si.hStdOutput = outputPipe.writeEnd;
  si.hStdError = nul ? nul : errorPipe.writeEnd;

  BOOL ok = ::CreateProcessW(applicationPath.empty() ? nullptr : applicationPath.c_str(), commandLine.data(), nullptr,
                             nullptr, TRUE, 0, nullptr, nullptr, &si, &processInfo);
  // Taken before CloseHandle runs, since that call could change the last error.
  const DWORD error = ok ? 0 : ::GetLastError();
  if (nul) ::CloseHandle(nul);
  if (!ok) {
    // Cleared so that Close never closes handle values left behind by a failed launch.
    processInfo = PROCESS_INFORMATION{};
    throw Exception(std::string(), error);
  }
  // The parent's copies of the child's ends are closed so that reading the output pipe ends when
  // the child and its heirs close their write ends.
  Pipe::CloseEnd(outputPipe.writeEnd);
  Pipe::CloseEnd(errorPipe.writeEnd);
  Pipe::CloseEnd(inputPipe.readEnd);
}

void Process::Close() {
  Pipe::CloseEnd(processInfo.hThread);
  Pipe::CloseEnd(processInfo.hProcess);
  Pipe::CloseEnd(inputPipe.writeEnd);
  Pipe::CloseEnd(inputPipe.readEnd);
  Pipe::CloseEnd(outputPipe.writeEnd);
  Pipe::CloseEnd(outputPipe.readEnd);
  Pipe::CloseEnd(errorPipe.writeEnd);
  Pipe::CloseEnd(errorPipe.readEnd);
}

}  // namespace Utils
