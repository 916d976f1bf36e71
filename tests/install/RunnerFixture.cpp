/*
 * Shared helpers for the runner tests. Reports records callback reports under a mutex, lets a test
 * wait for a code, and can run one hook when a chosen code arrives. The file also has path helpers
 * and small file helpers. TempFolder makes a unique folder under the temp path and removes it,
 * together with both scenario variables, when it goes away. UseScenario writes a scenario file and
 * points an environment variable at it.
 */
#include "RunnerFixture.h"

#include <cstdlib>
#include <ostream>

#include <gtest/gtest.h>

#include "support/TestPaths.h"
#include "utils/TextConvert.h"

namespace InstallTest {

void PrintTo(const Rep& r, std::ostream* os) {
  *os << "{" << r.code << ", " << r.value << ", " << ::testing::PrintToString(r.text) << "}";
}

ReportCallback Reports::Callback() {
  // The hook is copied under the lock and called after the lock is released, so a hook may call
  // All or OnReport without deadlocking on the non-recursive mutex.
  return [this](int32_t code, double value, const std::wstring& text) {
    std::function<void()> hook;
    {
      std::lock_guard<std::mutex> hold(lock_);
      reports_.push_back({code, value, text});
      if (code == hookCode_) hook = hook_;
    }
    if (hook) hook();
    changed_.notify_all();
  };
}

std::vector<Rep> Reports::All() const {
  std::lock_guard<std::mutex> hold(lock_);
  return reports_;
}

bool Reports::WaitFor(int32_t code, int timeoutMs) const {
  std::unique_lock<std::mutex> hold(lock_);
  // The predicate scans every report, so a code that arrived before the call also counts. The
  // result is false if the timeout ends first.
  return changed_.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] {
    for (const Rep& r : reports_)
      if (r.code == code) return true;
    return false;
  });
}

// Only one hook is kept, so a later call replaces both the code and the hook.
void Reports::OnReport(int32_t code, std::function<void()> hook) {
  std::lock_guard<std::mutex> hold(lock_);
  hookCode_ = code;
  hook_ = std::move(hook);
}

// "/tmp/a b" becomes "Z:\tmp\a b".
std::wstring WindowsPath(const std::string& linuxPath) {
  std::wstring path = L"Z:" + Utils::ToWide(linuxPath, CP_UTF8);
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

std::wstring BuildPath(const char* relative) {
  return TestPaths::FromUtf8(TestPaths::HostPath("QV_BUILD_DIR", relative));
}

bool FileExists(const std::wstring& path) {
  DWORD a = ::GetFileAttributesW(path.c_str());
  // A directory counts as not existing.
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// A file that cannot be opened gives an empty string, the same as an empty file. Reading stops
// when ReadFile fails or returns 0 bytes.
std::string ReadUtf8File(const std::wstring& path) {
  std::string bytes;
  HANDLE f = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return bytes;
  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(f, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  ::CloseHandle(f);
  return bytes;
}

void WriteUtf8File(const std::wstring& path, const std::string& text) {
  HANDLE f = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE) << Utils::ToNarrow(path, CP_UTF8);
  DWORD written = 0;
  ::WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  ::CloseHandle(f);
}

// Works depth first and ignores every failure, so whatever cannot be removed is left behind
// silently.
void RemoveTree(const std::wstring& path) {
  WIN32_FIND_DATAW data;
  HANDLE find = ::FindFirstFileW((path + L"\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = data.cFileName;
      if (name == L"." || name == L"..") continue;
      std::wstring child = path + L"\\" + name;
      // A link is removed, never followed (what it points at is not ours).
      if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        RemoveTree(child);
      else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        ::RemoveDirectoryW(child.c_str());
      else
        ::DeleteFileW(child.c_str());
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
  }
  ::RemoveDirectoryW(path.c_str());
}

TempFolder::TempFolder() {
  // counter keeps names unique within the process, and the process id keeps them apart between
  // processes. RemoveTree first clears anything left from an earlier run with the same name.
  static int counter = 0;
  wchar_t temp[MAX_PATH];
  ::GetTempPathW(MAX_PATH, temp);
  path_ = std::wstring(temp) + L"qv install test " + std::to_wstring(::GetCurrentProcessId()) + L"-" +
          std::to_wstring(++counter);
  RemoveTree(path_);
  ::CreateDirectoryW(path_.c_str(), nullptr);
}

// Clears both variables so that a later test does not point the child at a scenario file that has
// just been deleted.
TempFolder::~TempFolder() {
  ::SetEnvironmentVariableW(L"QV_SETUP_SCENARIO", nullptr);
  ::SetEnvironmentVariableW(L"QV_UNINST_SCENARIO", nullptr);
  RemoveTree(path_);
}

// The file is written before the variable is set, so the variable only ever names a complete file.
void UseScenario(const wchar_t* variable, const std::wstring& file, const std::string& text) {
  WriteUtf8File(file, text);
  ::SetEnvironmentVariableW(variable, file.c_str());
}

}  // namespace InstallTest
