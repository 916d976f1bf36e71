// The log file a user can send to support: every diagnostic line also goes,
// as UTF-8, to a file (by default %TEMP%\Quelvox_install.log). A background
// writer does the disk work, so no caller ever waits for the disk; past
// 1 MiB the file is rotated to one previous file.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

namespace Utils {

constexpr uint64_t kLogRotateBytes = 1024 * 1024;

// %TEMP%\Quelvox_install.log
std::wstring DefaultLogPath();

// The process's log file. Lines written before Open wait in memory and go
// to the file once it is open. Everything here is safe from any thread,
// also while the process shuts down: the object itself is never freed.
class LogFile {
 public:
  // The process's log, which takes every diagnostic line once started.
  static LogFile& Instance();

  LogFile() = default;
  // Stops the writer. The process's log is never destroyed.
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // Starts the writer thread (the process's log also takes the diagnostic
  // lines from here on). Idempotent.
  void Start();
  // Opens path for appending (creating it), rotating it first when it has
  // passed the limit; lines then flow to it. False when it cannot be
  // opened (the lines are then dropped).
  bool Open(const std::wstring& path);
  // Queues one line; the line end is added. Never blocks on the disk.
  void Write(const std::wstring& text);
  // Waits at most timeoutMs until every line queued so far is in the file.
  bool Flush(DWORD timeoutMs);
  // Writes what is queued, stops the writer and closes the file; later
  // lines are dropped.
  void Stop();

  const std::wstring& Path() const { return path_; }

 private:
  struct State;
  State* state_ = nullptr;
  std::wstring path_;
};

// Starts the log for a scope: Start at construction, Stop (which flushes)
// at the end of the scope.
class LogFileScope {
 public:
  LogFileScope() { LogFile::Instance().Start(); }
  ~LogFileScope() { LogFile::Instance().Stop(); }
  LogFileScope(const LogFileScope&) = delete;
  LogFileScope& operator=(const LogFileScope&) = delete;
};

}  // namespace Utils
