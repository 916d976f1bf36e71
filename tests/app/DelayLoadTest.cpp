// A system library the installer loads at first use, or a function in it,
// that the system lacks: the run ends with its own exit code and a log line
// naming what is missing, not with a crash.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/ExitCodes.h"

namespace {

std::wstring Beside(const wchar_t* name) {
  wchar_t self[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, n);
  return path.substr(0, path.find_last_of(L"\\/") + 1) + name;
}

// Runs the probe; its exit code, and its log file's text in log.
DWORD RunProbe(const std::wstring& mode, std::string* log) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring logPath = std::wstring(temp) + L"qv_delay_load_" + mode + L".log";
  DeleteFileW(logPath.c_str());
  std::wstring cmd = L"\"" + Beside(L"app_delay_load_probe.exe") + L"\" " + mode + L" \"" + logPath + L"\"";
  STARTUPINFOW si = {sizeof(si)};
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 0xFFFFFFFF;
  WaitForSingleObject(pi.hProcess, 60000);
  DWORD code = 0xFFFFFFFE;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  std::ifstream in(logPath.c_str(), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  *log = text.str();
  DeleteFileW(logPath.c_str());
  return code;
}

}  // namespace

TEST(DelayLoad, MissingLibraryOrFunctionEndsTheRunWithItsCodeAndLogLine) {
  struct Case {
    const wchar_t* mode;
    const char* line;
  } cases[] = {
      {L"library", "SYSTEM_LIBRARY_MISSING qv_absent_library.dll QvAbsentInLibrary error=126"},
      {L"function", "SYSTEM_LIBRARY_MISSING version.dll QvAbsentInVersion error=127"},
  };
  for (const Case& c : cases) {
    std::string log;
    EXPECT_EQ(RunProbe(c.mode, &log), static_cast<DWORD>(App::kExitNoSystemLibrary)) << c.line;
    EXPECT_NE(log.find(c.line), std::string::npos) << log;
  }
}
