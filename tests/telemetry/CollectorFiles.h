// The files of the test collector (tools/collector), seen from Windows:
// records it kept, its request journal and its control file.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "support/TestPaths.h"

namespace TelemetryTest {

using TestPaths::ExeDir;
using TestPaths::WinPath;

// UTF-8 form of a path, as the tracker's narrow strings hold it.
inline std::string Narrow(const std::wstring& w) { return TestPaths::Utf8(w); }

inline std::vector<std::string> ReadLines(const std::wstring& path) {
  std::vector<std::string> lines;
  std::string data = TestPaths::ReadBytes(path);
  size_t start = 0;
  while (start < data.size()) {
    size_t end = data.find('\n', start);
    if (end == std::string::npos) end = data.size();
    std::string line = data.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

inline void WriteText(const std::wstring& path, const std::string& text) { TestPaths::WriteBytes(path, text); }

struct Collector {
  std::string url;
  std::wstring out, requests, control;

  // From the environment the ctest fixture sets: QV_COLLECTOR_PORT and the
  // Linux paths QV_COLLECTOR_OUT, QV_COLLECTOR_REQUESTS, QV_COLLECTOR_CONTROL.
  static Collector FromEnv() {
    Collector c;
    c.url = "http://127.0.0.1:" + Narrow(TestPaths::Env(L"QV_COLLECTOR_PORT")) + "/collect?project=pc";
    c.out = TestPaths::EnvFolder(L"QV_COLLECTOR_OUT");
    c.requests = TestPaths::EnvFolder(L"QV_COLLECTOR_REQUESTS");
    c.control = TestPaths::EnvFolder(L"QV_COLLECTOR_CONTROL");
    return c;
  }
  // "ok", "fail500", "slow", "refuse"; the collector polls every 50 ms.
  void Mode(const std::string& mode) const {
    WriteText(control, mode);
    Sleep(400);
  }
  void Reset() const {
    WriteText(out, "");
    WriteText(requests, "");
  }
  std::vector<std::string> Records() const { return ReadLines(out); }
  std::vector<std::string> Requests() const { return ReadLines(requests); }
};

inline bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace TelemetryTest
