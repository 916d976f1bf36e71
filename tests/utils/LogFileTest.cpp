// The log file writer under Wine: real files in a temporary folder, lines
// from several threads, rotation at the size limit, and the process's log
// taking the diagnostic lines.
#include "utils/LogFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "utils/DebugPrint.h"
#include "utils/LogFileName.h"

namespace {

std::wstring TempFolder() {
  wchar_t buf[MAX_PATH];
  GetTempPathW(MAX_PATH, buf);
  std::wstring dir = std::wstring(buf) + L"qv_logfile_test_" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(dir.c_str(), nullptr);
  return dir;
}

std::string ReadAll(const std::wstring& path) {
  std::ifstream f(path.c_str(), std::ios::binary);  // mingw accepts wide names
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + what.size())) ++n;
  return n;
}

class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TempFolder();
    path_ = dir_ + L"\\Quelvox_install.log";
    DeleteFileW(path_.c_str());
    DeleteFileW(Utils::RotatedLogPath(path_).c_str());
  }
  std::wstring dir_, path_;
};

}  // namespace

TEST_F(LogFileTest, LinesFromManyThreadsArriveWholeAsUtf8) {
  {
    Utils::LogFile log;
    log.Start();
    log.Write(L"before the file is open");
    ASSERT_TRUE(log.Open(path_));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([&log, t] {
        for (int i = 0; i < 500; ++i)
          log.Write(L"线程 " + std::to_wstring(t) + L" line " + std::to_wstring(i) + L"\r\n");
      });
    for (auto& th : threads) th.join();
    log.Write(L"no line end");
    log.Write(L"two line ends\r\n\r\n");
    EXPECT_TRUE(log.Flush(5000));
    std::string text = ReadAll(path_);
    EXPECT_EQ(Count(text, "\r\n"), 2003u);
    log.Stop();
    log.Write(L"after the stop");
  }
  std::string text = ReadAll(path_);
  EXPECT_EQ(text.rfind("before the file is open\r\n", 0), 0u);
  EXPECT_EQ(Count(text, "\xE7\xBA\xBF\xE7\xA8\x8B 3 line 499\r\n"), 1u);  // "线程" in UTF-8
  EXPECT_EQ(Count(text, "\xE7\xA8\x8B "), 2000u);
  EXPECT_EQ(Count(text, "\n\r\n"), 0u) << "every line ends exactly once";
  EXPECT_NE(text.find("no line end\r\ntwo line ends\r\n"), std::string::npos);
  EXPECT_EQ(text.find("after the stop"), std::string::npos);
}

TEST_F(LogFileTest, AFullFileIsRotatedToOnePreviousFile) {
  const std::wstring previous = Utils::RotatedLogPath(path_);
  {
    std::ofstream old(previous.c_str(), std::ios::binary);
    old << "oldest run\r\n";
  }
  {
    std::ofstream full(path_.c_str(), std::ios::binary);
    full << "last run\r\n" << std::string(Utils::kLogRotateBytes, 'x') << "\r\n";
  }
  Utils::LogFile log;
  log.Start();
  ASSERT_TRUE(log.Open(path_));
  log.Write(L"this run");
  ASSERT_TRUE(log.Flush(5000));
  EXPECT_EQ(ReadAll(path_), "this run\r\n");
  EXPECT_EQ(ReadAll(previous).rfind("last run\r\n", 0), 0u) << "the oldest file is gone, the last one kept";

  // Passing the limit while the run writes rotates again, without losing a line.
  const std::wstring line(1000, L'y');
  for (int i = 0; i < 1100; ++i) log.Write(line);
  log.Stop();
  std::string now = ReadAll(path_), before = ReadAll(previous);
  EXPECT_LT(now.size(), Utils::kLogRotateBytes);
  EXPECT_EQ(before.rfind("this run\r\n", 0), 0u);
  EXPECT_EQ(Count(now, "y\r\n") + Count(before, "y\r\n"), 1100u);
}

TEST_F(LogFileTest, TheProcessLogTakesEveryDiagnosticLine) {
  Utils::LogFile& log = Utils::LogFile::Instance();
  log.Start();
  ASSERT_TRUE(log.Open(path_));
  UTILS_LOG(L"DIAGNOSTIC %d\r\n", 42);
  ASSERT_TRUE(log.Flush(5000));
  std::string text = ReadAll(path_);
  // The line keeps its prefix: process, thread, time, function, line number.
  EXPECT_NE(text.find("<T"), std::string::npos);
  EXPECT_NE(text.find(">(LogFileTest_TheProcessLogTakesEveryDiagnosticLine_Test::TestBody)<"), std::string::npos);
  EXPECT_NE(text.find(": DIAGNOSTIC 42\r\n"), std::string::npos);
  log.Stop();
  UTILS_LOG(L"AFTER STOP\r\n");
  EXPECT_EQ(ReadAll(path_).find("AFTER STOP"), std::string::npos);
}

TEST_F(LogFileTest, AnUnopenableFileLosesLinesButNeverBlocks) {
  Utils::LogFile log;
  log.Start();
  EXPECT_FALSE(log.Open(dir_ + L"\\no such folder\\x.log"));
  for (int i = 0; i < 100; ++i) log.Write(L"dropped");
  EXPECT_FALSE(log.Flush(100));
  log.Stop();
}

namespace {

bool g_flushOnCrash = true;

// The crash filter of the child below: the installer's own calls the same
// flush with the same limit. The process then ends at once, as it may on a
// user's machine, taking the writer thread with it.
LONG WINAPI FlushOnCrash(EXCEPTION_POINTERS*) {
  if (g_flushOnCrash) Utils::LogFile::Instance().Flush(2000);
  TerminateProcess(GetCurrentProcess(), 3);
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

// Runs only as the child of the next test (QV_LOGFILE_CRASH names the file):
// queues many lines, then crashes at once.
TEST(LogFileCrash, Child) {
  wchar_t path[MAX_PATH];
  if (!GetEnvironmentVariableW(L"QV_LOGFILE_CRASH", path, MAX_PATH))
    GTEST_SKIP() << "run by ACrashFlushesTheQueuedLines";
  g_flushOnCrash = !GetEnvironmentVariableW(L"QV_LOGFILE_CRASH_NOFLUSH", nullptr, 0);
  Utils::LogFile& log = Utils::LogFile::Instance();
  log.Start();
  log.Open(path);
  SetUnhandledExceptionFilter(FlushOnCrash);
  for (int i = 0; i < 20000; ++i) log.Write(L"queued before the crash " + std::to_wstring(i));
  *static_cast<volatile int*>(nullptr) = 1;
}

TEST_F(LogFileTest, ACrashFlushesTheQueuedLines) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring commandLine =
      L"\"" + std::wstring(self) + L"\" --gtest_filter=LogFileCrash.Child --gtest_catch_exceptions=0";
  SetEnvironmentVariableW(L"QV_LOGFILE_CRASH", path_.c_str());
  STARTUPINFOW si = {sizeof si};
  PROCESS_INFORMATION pi = {};
  ASSERT_TRUE(CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  SetEnvironmentVariableW(L"QV_LOGFILE_CRASH", nullptr);
  ASSERT_EQ(WaitForSingleObject(pi.hProcess, 60000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  EXPECT_EQ(code, 3u) << "the child crashed into its filter";
  std::string text = ReadAll(path_);
  EXPECT_EQ(Count(text, "queued before the crash "), 20000u);
  EXPECT_NE(text.find("queued before the crash 19999\r\n"), std::string::npos);
}
