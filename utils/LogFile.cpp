#include "utils/LogFile.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "utils/DebugPrint.h"
#include "utils/Exception.h"
#include "utils/LogFileName.h"

namespace Utils {

namespace {

// Lines waiting beyond this many characters are dropped (and counted)
// rather than let a stuck disk eat the memory.
constexpr size_t kMaxQueuedChars = 4 * 1024 * 1024;

void ToLogFile(const wchar_t* text, size_t length) { LogFile::Instance().Write(std::wstring(text, length)); }

std::string ToUtf8(const std::wstring& text) {
  if (text.empty()) return std::string();
  int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string out(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
  return out;
}

HANDLE OpenForAppend(const std::wstring& path) {
  // Shared for everything, so that a second installer, a viewer or the
  // rotation of another run never fails on it.
  return ::CreateFileW(path.c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

uint64_t SizeOf(HANDLE file) {
  LARGE_INTEGER size;
  return ::GetFileSizeEx(file, &size) ? static_cast<uint64_t>(size.QuadPart) : 0;
}

// Past the limit the file becomes the previous file and a new one starts.
// Returns the handle to write to (the old one when renaming failed).
HANDLE RotateIfFull(HANDLE file, const std::wstring& path) {
  if (SizeOf(file) < kLogRotateBytes) return file;
  ::CloseHandle(file);
  ::MoveFileExW(path.c_str(), RotatedLogPath(path).c_str(), MOVEFILE_REPLACE_EXISTING);
  return OpenForAppend(path);
}

}  // namespace

struct LogFile::State {
  std::timed_mutex lock;
  std::condition_variable_any changed;
  std::deque<std::wstring> queue;
  size_t queuedChars = 0;
  uint64_t dropped = 0;
  uint64_t queued = 0;   // lines accepted so far
  uint64_t written = 0;  // lines in the file so far (or given up)
  bool stopping = false;
  bool stopped = false;
  HANDLE file = INVALID_HANDLE_VALUE;
  std::wstring path;
  std::thread writer;

  void Run() {
    for (;;) {
      std::deque<std::wstring> batch;
      uint64_t dropNow = 0, upTo = 0;
      HANDLE target;
      std::wstring targetPath;
      {
        std::unique_lock<std::timed_mutex> hold(lock);
        changed.wait(hold, [this] { return stopping || (!queue.empty() && file != INVALID_HANDLE_VALUE); });
        if (file == INVALID_HANDLE_VALUE || queue.empty()) {
          // Stopping: nothing more can reach a file.
          written = queued;
          changed.notify_all();
          return;
        }
        batch.swap(queue);
        queuedChars = 0;
        dropNow = dropped;
        dropped = 0;
        upTo = queued;
        target = file;
        targetPath = path;
      }
      std::string bytes;
      if (dropNow) bytes += "(" + std::to_string(dropNow) + " lines dropped: the disk was too slow)\r\n";
      for (const std::wstring& line : batch) bytes += ToUtf8(line);
      DWORD done = 0;
      ::WriteFile(target, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
      // Rotated as soon as it has passed the limit, so that no file stays
      // much bigger than the limit and the next run starts small.
      HANDLE now = RotateIfFull(target, targetPath);
      {
        std::lock_guard<std::timed_mutex> hold(lock);
        file = now;
        written = upTo;
      }
      changed.notify_all();
    }
  }
};

std::wstring DefaultLogPath() {
  wchar_t buf[MAX_PATH + 1] = {};
  DWORD n = ::GetTempPathW(MAX_PATH + 1, buf);
  std::wstring folder = n > 0 && n <= MAX_PATH ? std::wstring(buf, n) : std::wstring(L".\\");
  if (folder.back() != L'\\') folder += L'\\';
  return folder + L"Quelvox_install.log";
}

LogFile& LogFile::Instance() {
  // Never destroyed: threads that outlive the entry point may still log.
  static LogFile* log = new LogFile();
  return *log;
}

LogFile::~LogFile() {
  Stop();
  delete state_;
}

void LogFile::Start() {
  if (state_) return;
  State* state = new State();
  try {
    state->writer = std::thread([state] { state->Run(); });
  } catch (const std::exception& e) {
    // No writer, no log file this run (Open fails); the lines still reach
    // the debugger channel, and nothing waits for a writer that never ran.
    // The installer's programs raise the library's failure to start a
    // thread as Utils::Exception with the error number.
    const Exception* failure = dynamic_cast<const Exception*>(&e);
    delete state;
    UTILS_LOG(L"LOG_FILE_NOT_STARTED error=%d\r\n", failure ? (int)failure->SystemError() : -1);
    return;
  }
  state_ = state;
  if (this == &Instance()) SetLogLineSink(&ToLogFile);
}

bool LogFile::Open(const std::wstring& path) {
  if (!state_) return false;
  HANDLE file = OpenForAppend(path);
  if (file != INVALID_HANDLE_VALUE) file = RotateIfFull(file, path);
  std::lock_guard<std::timed_mutex> hold(state_->lock);
  if (state_->stopped) {
    if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
    return false;
  }
  if (state_->file != INVALID_HANDLE_VALUE) ::CloseHandle(state_->file);
  state_->file = file;
  state_->path = path;
  path_ = path;
  state_->changed.notify_all();
  return file != INVALID_HANDLE_VALUE;
}

void LogFile::Write(const std::wstring& text) {
  State* s = state_;
  if (!s) return;
  std::wstring line = LogFileLine(text.data(), text.size());
  std::lock_guard<std::timed_mutex> hold(s->lock);
  if (s->stopping) return;
  if (s->queuedChars + line.size() > kMaxQueuedChars) {
    ++s->dropped;
    return;
  }
  s->queuedChars += line.size();
  bool wasEmpty = s->queue.empty();
  s->queue.push_back(std::move(line));
  ++s->queued;
  // The writer only waits on an empty queue: a line that joins others is
  // taken with them, and waking the writer for each line would cost the
  // logging thread more than the line itself.
  if (wasEmpty) s->changed.notify_all();
}

bool LogFile::Flush(DWORD timeoutMs) {
  State* s = state_;
  if (!s) return false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // A timed lock: the crash filter may run on a thread that crashed while
  // holding it.
  std::unique_lock<std::timed_mutex> hold(s->lock, deadline);
  if (!hold.owns_lock()) return false;
  if (s->file == INVALID_HANDLE_VALUE) return false;
  uint64_t target = s->queued;
  return s->changed.wait_until(hold, deadline, [s, target] { return s->written >= target; });
}

void LogFile::Stop() {
  State* s = state_;
  if (!s) return;
  {
    std::lock_guard<std::timed_mutex> hold(s->lock);
    if (s->stopped) return;
    s->stopping = true;
    s->changed.notify_all();
  }
  if (this == &Instance()) SetLogLineSink(nullptr);
  // The writer empties the queue before it sees the stop.
  if (s->writer.joinable()) s->writer.join();
  std::lock_guard<std::timed_mutex> hold(s->lock);
  s->stopped = true;
  if (s->file != INVALID_HANDLE_VALUE) ::CloseHandle(s->file);
  s->file = INVALID_HANDLE_VALUE;
}

}  // namespace Utils
