// What the log file costs the threads that log:
//   log_bench.exe FOLDER [LINES]
// times LINES diagnostic lines on the calling thread with the debugger
// channel alone, then with the log file in FOLDER as well (mean and worst
// call), and how long the writer needs to get them all on disk.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "utils/DebugPrint.h"
#include "utils/LogFile.h"

namespace {

double Seconds(const LARGE_INTEGER& a, const LARGE_INTEGER& b, const LARGE_INTEGER& f) {
  return double(b.QuadPart - a.QuadPart) / double(f.QuadPart);
}

// Mean and worst microseconds per line.
void TimeLines(const wchar_t* what, int lines) {
  LARGE_INTEGER f, start, end, t0, t1;
  QueryPerformanceFrequency(&f);
  double worst = 0;
  QueryPerformanceCounter(&start);
  for (int i = 0; i < lines; ++i) {
    QueryPerformanceCounter(&t0);
    UTILS_LOG(L"BENCH line %d of a typical length, with a path C:\\Program Files\\Quelvox\\Quelvox.exe\r\n", i);
    QueryPerformanceCounter(&t1);
    worst = std::max(worst, Seconds(t0, t1, f));
  }
  QueryPerformanceCounter(&end);
  std::wprintf(L"%-28ls %8.2f us/line mean, %8.1f us worst, %d lines\n", what, Seconds(start, end, f) * 1e6 / lines,
               worst * 1e6, lines);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fputws(L"usage: log_bench.exe FOLDER [LINES]\n", stderr);
    return 2;
  }
  const int lines = argc > 2 ? std::max(1, _wtoi(argv[2])) : 100000;
  const std::wstring path = std::wstring(argv[1]) + L"\\log_bench.log";
  DeleteFileW(path.c_str());

  TimeLines(L"debugger channel only", lines);

  Utils::LogFile& log = Utils::LogFile::Instance();
  log.Start();
  log.Open(path);
  TimeLines(L"debugger channel + file", lines);
  LARGE_INTEGER f, t0, t1;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&t0);
  bool flushed = log.Flush(60000);
  QueryPerformanceCounter(&t1);
  std::wprintf(L"%-28ls %8.1f ms after the last line (%ls)\n", L"writer done", Seconds(t0, t1, f) * 1e3,
               flushed ? L"all on disk" : L"timed out");
  log.Stop();
  return 0;
}
