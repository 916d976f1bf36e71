/*
 * Helpers for the download tests. A recorder gathers downloader reports under one mutex and wakes
 * waiters through a condition variable. Functions build the local test server's addresses and read
 * its journal and digest endpoints through libcurl; Fetch relies on curl_global_init from
 * CurlEnvironment::SetUp. Win32 calls prepare scratch folders and read and write files, and
 * RunPipelineExe starts the pipeline executable and captures its combined output.
 */
#include "DownloadFixture.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "support/TestPaths.h"
#include "utils/TextConvert.h"

namespace DlTest {

ReportCallback Recorder::Callback() {
  // The lambda captures this, so the Recorder must outlive every downloader holding the callback;
  // each report is appended under the lock before all waiters are woken.
  return [this](int32_t code, double value, const std::wstring& text) {
    std::lock_guard<std::mutex> hold(lock_);
    reports_.push_back(Report{code, value, text});
    arrived_.notify_all();
  };
}

bool Recorder::WaitClosing(DWORD timeoutMs, std::vector<int32_t> closing) {
  std::unique_lock<std::mutex> hold(lock_);
  // The predicate scans every stored report, so a closing report that arrived before the wait
  // still counts; the call returns false on timeout, which is why callers Clear between runs.
  return arrived_.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] {
    for (const Report& r : reports_)
      for (int32_t c : closing)
        if (r.code == c) return true;
    return false;
  });
}

std::vector<Report> Recorder::All() const {
  std::lock_guard<std::mutex> hold(lock_);
  return reports_;
}

std::vector<int32_t> Recorder::Codes(bool withProgress) const {
  std::vector<int32_t> out;
  // Filters a snapshot from All(), so no lock is held while copying codes.
  for (const Report& r : All())
    if (withProgress || r.code != DL_CODE_PROGRESS) out.push_back(r.code);
  return out;
}

int Recorder::Count(int32_t code) const {
  int n = 0;
  for (const Report& r : All()) n += r.code == code;
  return n;
}

void Recorder::Clear() {
  std::lock_guard<std::mutex> hold(lock_);
  reports_.clear();
}

std::string ServerBase() {
  const char* port = std::getenv("QV_DL_PORT");
  // Without QV_DL_PORT the port is 18300.
  return std::string("http://127.0.0.1:") + (port ? port : "18300");
}

std::wstring ServerBaseW() { return Utils::ToWide(ServerBase(), 65001); }

std::wstring Url(const std::string& name, const std::string& query) {
  // For example Url("a.bin", "t=x") ends in "/software/a.bin?t=x"; an empty query adds no '?'.
  return ServerBaseW() + L"/software/" + Utils::ToWide(name, 65001) +
         (query.empty() ? L"" : L"?" + Utils::ToWide(query, 65001));
}

void CurlEnvironment::SetUp() { curl_global_init(CURL_GLOBAL_ALL); }
void CurlEnvironment::TearDown() { curl_global_cleanup(); }

namespace {

size_t Collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  // Returning the full byte count tells libcurl every byte was taken; any other count aborts the
  // transfer.
  return size * count;
}

}  // namespace

std::string Fetch(const std::string& url) {
  std::string body;
  CURL* h = curl_easy_init();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(h, CURLOPT_TIMEOUT, 120L);
  // The result code is not checked, so the caller gets whatever body arrived, possibly empty.
  curl_easy_perform(h);
  curl_easy_cleanup(h);
  return body;
}

std::vector<std::string> Journal(const std::string& match) {
  std::vector<std::string> lines;
  std::istringstream in(Fetch(ServerBase() + "/_log?match=" + match));
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string ServedMd5(const std::string& name) {
  std::string text = Fetch(ServerBase() + "/_md5?name=" + name);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

std::wstring BuildPath(const std::string& relative) {
  std::wstring base = TestPaths::Env(L"QV_BUILD_DIR");
  // With QV_BUILD_DIR unset the base is /tmp.
  return TestPaths::WinPath((base.empty() ? L"/tmp" : base) + L"/" + TestPaths::FromUtf8(relative));
}

std::wstring ScratchFolder(const std::wstring& name) {
  std::wstring folder = BuildPath("tests/download/scratch");
  // Made first because CreateDirectoryW creates one level only; an existing folder just fails the
  // call.
  CreateDirectoryW(folder.c_str(), nullptr);
  folder += L"\\" + name;
  // Empty it (one level is all the tests create).
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::wstring entry = found.cFileName;
      // Only files are removed: DeleteFileW leaves any subfolder in place.
      if (entry != L"." && entry != L"..") DeleteFileW((folder + L"\\" + entry).c_str());
    } while (FindNextFileW(find, &found));
    FindClose(find);
  }
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

int64_t SizeOf(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  // Joins the two 32-bit halves; -1 means the attributes could not be read.
  return (int64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  FILE* f = _wfopen(path.c_str(), L"wb");
  if (!f) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::string ReadBytes(const std::wstring& path, size_t count) {
  std::string out(count, '\0');
  FILE* f = _wfopen(path.c_str(), L"rb");
  if (!f) return std::string();
  // Shrinks to the bytes actually read, so a shorter file gives a shorter string.
  out.resize(std::fread(&out[0], 1, count, f));
  std::fclose(f);
  return out;
}

PipelineOutcome RunPipelineExe(const std::wstring& switches, DWORD timeoutMs) {
  // On any failure to create the pipe or process, exitCode stays 9999 and out stays empty.
  PipelineOutcome o;
  std::wstring cmd = L"\"" + BuildPath("bin/QuelvoxPipeline.exe") + L"\" " + switches;
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) return o;
  // The child must not inherit the read end, or the pipe would never report end of file.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = writeEnd;
  si.hStdError = writeEnd;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION pi{};
  // CreateProcessW may modify its command line, so it gets a writable, null-terminated copy.
  std::vector<wchar_t> buffer(cmd.begin(), cmd.end());
  buffer.push_back(0);
  BOOL ok = CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
  // The parent's write end must be closed, otherwise ReadFile below never sees the pipe end and
  // blocks.
  CloseHandle(writeEnd);
  if (ok) {
    char chunk[4096];
    DWORD got;
    while (ReadFile(readEnd, chunk, sizeof chunk, &got, nullptr) && got > 0) o.out.append(chunk, got);
    WaitForSingleObject(pi.hProcess, timeoutMs);
    GetExitCodeProcess(pi.hProcess, &o.exitCode);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
  CloseHandle(readEnd);
  return o;
}

}  // namespace DlTest
