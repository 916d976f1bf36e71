/*
 * Keeps the journal as one stdio file opened for reading and appending, guarded by a mutex. Open,
 * Close, read and clear only try the lock and return without doing anything when another thread
 * holds it; IsOpen waits for it. Each read scans from the start of the file.
 */
#include "telemetry/tracker/NativeTrackLogger.h"

#include <windows.h>

#include "utils/TextConvert.h"

namespace orvan {
namespace telemetry {

NativeTrackLogger::~NativeTrackLogger() { Close(); }

void NativeTrackLogger::Open(const std::string& path) {
  // Reopening the current path is skipped before the lock is even tried.
  if (path == path_) return;
  std::unique_lock<std::mutex> guard(lock_, std::try_to_lock);
  if (!guard.owns_lock()) return;
  file_.reset();
  readPosition_ = 0;
  std::wstring wide = Utils::ToWide(path, 65001);
  // A missing file is first created empty with read and write sharing, then the handle is closed
  // and fopen reopens it.
  if (GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES) {
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  }
  file_ = telemetry_core::OpenStdioFile(path, "a+b");
  path_ = path;
}

void NativeTrackLogger::Close() {
  std::unique_lock<std::mutex> guard(lock_, std::try_to_lock);
  if (!guard.owns_lock()) return;
  file_.reset();
  readPosition_ = -1;
}

bool NativeTrackLogger::IsOpen() {
  std::lock_guard<std::mutex> guard(lock_);
  return file_ != nullptr;
}

// Journal lines are "kind\ttime\tproperties"; nothing writes them in this program.
void NativeTrackLogger::read(int first, int count, std::vector<Entry>& entries) {
  std::unique_lock<std::mutex> guard(lock_, std::try_to_lock);
  if (!guard.owns_lock() || !file_) return;
  // In append mode writes always go to the end, so seeking to the start only moves where reading
  // begins.
  std::fseek(file_.get(), 0, SEEK_SET);
  std::string line;
  int index = 0;
  while (static_cast<int>(entries.size()) < count && telemetry_core::ReadLine(file_.get(), line)) {
    if (index++ < first) continue;
    // Up to the first tab, up to the second, the rest.
    size_t tab1 = line.find('\t');
    size_t tab2 = tab1 == std::string::npos ? std::string::npos : line.find('\t', tab1 + 1);
    std::string kind = line.substr(0, tab1);
    // With one tab, as in "kind\t5", tab2 is npos and the oversized length takes the rest, so time
    // is "5" and properties is empty.
    std::string time = tab1 == std::string::npos ? std::string() : line.substr(tab1 + 1, tab2 - tab1 - 1);
    std::string properties = tab2 == std::string::npos ? std::string() : line.substr(tab2 + 1);
    entries.emplace_back(kind, time, properties);
  }
  readPosition_ = index;
  // Reaching the end of the file sets the stream's EOF flag; clearing it lets the next read or
  // append proceed.
  std::clearerr(file_.get());
}

void NativeTrackLogger::clear() {
  std::unique_lock<std::mutex> guard(lock_, std::try_to_lock);
  if (!guard.owns_lock() || path_.empty()) return;
  file_.reset();
  telemetry_core::OpenStdioFile(path_, "wb");  // opened for writing, hence empty
  file_ = telemetry_core::OpenStdioFile(path_, "a+b");
  readPosition_ = 0;
}

}  // namespace telemetry
}  // namespace orvan
