#include "download/CMTCurlDownloader.h"

#include <windows.h>
#include <process.h>
#include <winioctl.h>

#include <ctime>
#include <functional>

#include "download/CurlTls.h"
#include "download/DigestRule.h"
#include "download/RangeRecord.h"
#include "download/RetryBudget.h"
#include "utils/DebugPrint.h"
#include "utils/TextConvert.h"
#include "utils/net/CurlTransfer.h"
#include "utils/net/TransferSettings.h"

namespace {

size_t DiscardBody(char*, size_t size, size_t count, void*) { return size * count; }

std::wstring CurlText(int code) { return Utils::ToWide(curl_easy_strerror(static_cast<CURLcode>(code)), 0); }

int64_t FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (int64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Every handle on the range file lets the others read and write beside it.
HANDLE OpenShared(const std::wstring& path, DWORD access, DWORD disposition) {
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

void CloseFile(HANDLE& file) {
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  file = INVALID_HANDLE_VALUE;
}

// Each handle is used by one thread at a time, so its file pointer is
// positioned and the transfer made without an offset of its own: a read or
// write with an OVERLAPPED offset costs about twice as much under Wine.
bool SeekTo(HANDLE file, int64_t offset) {
  LARGE_INTEGER at;
  at.QuadPart = offset;
  return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) != FALSE;
}

bool WriteAt(HANDLE file, int64_t offset, const void* data, DWORD size, DWORD& written) {
  written = 0;
  return SeekTo(file, offset) && WriteFile(file, data, size, &written, nullptr) != FALSE;
}

std::string ReadWhole(const std::wstring& path) {
  std::string text;
  HANDLE file = OpenShared(path, GENERIC_READ, OPEN_EXISTING);
  if (file == INVALID_HANDLE_VALUE) return text;
  char block[4096];
  DWORD n = 0;
  while (text.size() < 65536 && ReadFile(file, block, sizeof block, &n, nullptr) && n > 0) text.append(block, n);
  CloseHandle(file);
  return text;
}

}  // namespace

CMTCurlDownloader::CMTCurlDownloader(const ReportCallback& report, const std::wstring& url,
                                     const std::wstring& packagePath, const DownloadOptions& options)
    : CDownloader(report, url, packagePath, options) {
  // No package of an earlier run. The range file and its record stay: the
  // first run resumes them when they belong to the same package.
  DeleteFileW(packagePath_.c_str());
}

CMTCurlDownloader::~CMTCurlDownloader() {
  // Part transfers stop at their next progress call and the finishing
  // thread reports nothing once closing is set; wait until no thread uses
  // this object any more.
  closing_ = true;
  startThread_.reset();
  while (detached_.load() > 0) Sleep(20);
  ReleaseNodes();
  CloseReadBack();
}

template <class F>
bool CMTCurlDownloader::StartDetached(const wchar_t* name, F work) {
  ++detached_;
  if (Utils::StartDetachedThread(name, [this, work]() {
        work();
        --detached_;  // the last touch of this object
      }))
    return true;
  UTILS_LOG(L"DOWNLOAD_THREAD_NOT_STARTED %s error=%lu\r\n", name, ::GetLastError());
  --detached_;
  return false;
}

void CMTCurlDownloader::DeleteRangeFiles() {
  DeleteFileW(RangeFilePath().c_str());
  DeleteFileW(RecordPath().c_str());
}

bool CMTCurlDownloader::PrepareRangeFile(std::vector<int32_t>& next) {
  next.clear();
  RangeRecord record;
  bool resume = RangeRecord::Parse(ReadWhole(RecordPath()), record) && record.url == finalUrl_ &&
                record.length == length_ && record.ranges.size() == plan_.size() &&
                FileSize(RangeFilePath()) == length_;
  for (size_t i = 0; resume && i < plan_.size(); ++i)
    resume = record.ranges[i].start == plan_[i].first && record.ranges[i].last == plan_[i].second;
  if (resume) {
    for (const RangeRecord::Range& r : record.ranges) next.push_back(static_cast<int32_t>(r.next));
    return true;
  }
  DeleteRangeFiles();
  HANDLE file = OpenShared(RangeFilePath(), GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
  if (file == INVALID_HANDLE_VALUE) return false;
  // Sparse, so that the second range's first write does not make the file
  // system zero everything before it; then the package's size at once.
  DWORD unused = 0;
  DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &unused, nullptr);
  LARGE_INTEGER size;
  size.QuadPart = length_;
  bool sized = SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && SetEndOfFile(file);
  CloseHandle(file);
  if (!sized) return false;
  for (const auto& range : plan_) next.push_back(range.first);
  return true;
}

void CMTCurlDownloader::SaveRecord() {
  std::lock_guard<std::mutex> hold(recordLock_);
  if (parts_.empty()) return;
  RangeRecord record;
  record.url = finalUrl_;
  record.length = length_;
  for (const auto& node : parts_)
    record.ranges.push_back(RangeRecord::Range{node->startOffset, node->lastOffset, node->nextOffset.load()});
  std::string text = record.Format();
  HANDLE file = OpenShared(RecordPath(), GENERIC_WRITE, CREATE_ALWAYS);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

void CMTCurlDownloader::CloseReadBack() {
  digest_.Stop();  // it reads through this handle
  CloseFile(readBack_);
}

bool CMTCurlDownloader::ReadBack(int64_t offset, size_t size, void* out) {
  DWORD n = 0;
  return readBack_ != INVALID_HANDLE_VALUE && SeekTo(readBack_, offset) &&
         ReadFile(readBack_, out, static_cast<DWORD>(size), &n, nullptr) && n == size;
}

void CMTCurlDownloader::PartEnded() {
  std::lock_guard<std::mutex> hold(partsLock_);
  if (--runningParts_ == 0) partsDone_.notify_all();
}

void CMTCurlDownloader::Report(int32_t code, double value, const std::wstring& text) {
  if (!closing_ && report_) report_(code, value, text);
}

bool CMTCurlDownloader::Pause(unsigned ms) {
  for (unsigned waited = 0; waited < ms && !closing_; waited += 50) Sleep(50);
  return !closing_;
}

void CMTCurlDownloader::Start() {
  startThread_.reset();
  startThread_ = std::make_unique<Utils::Thread>(this, L"ABDEF", [](void* self) {
    static_cast<CMTCurlDownloader*>(self)->Start_Down();
    return 0;
  });
  if (!startThread_->Start()) {
    UTILS_LOG(L"DOWNLOAD_THREAD_NOT_STARTED error=%lu\r\n", ::GetLastError());
    startThread_.reset();
    Report(DL_CODE_FAIL, DL_FAIL_NO_THREAD, L"LibCurl");
  }
}

void CMTCurlDownloader::Start_Down() {
  Report(DL_CODE_START, DL_START_VALUE, L"");
  UTILS_LOG(L"start download\r\n");
  const std::string url = Utils::ToNarrow(url_, url_.compare(0, 8, L"file:///") == 0 ? 0 : 65001);

  DeleteFileW(packagePath_.c_str());
  // A retry after a run without progress starts from nothing; the first
  // run may resume what an earlier installer left (checked below).
  if (lastPercent_ == 0 && !firstRun_) DeleteRangeFiles();
  firstRun_ = false;

  if (finalUrl_.empty() || length_ < kMinLength) {
    if (!getRealDownloadUrl(url)) {
      Report(DL_CODE_FAIL, DL_FAIL_WITHOUT_CODE, L"LibCurl");
      return;
    }
  }
  if (closing_) return;  // being destroyed: start no transfer

  int count = length_ / kPartUnit;
  if (count < 1) count = 1;
  if (count > kMaxParts) count = kMaxParts;
  const int32_t share = length_ / count;
  plan_.clear();
  for (int i = 0, start = 0; i < count; ++i) {
    int32_t size = (i == count - 1) ? length_ - share * (count - 1) : share;
    plan_.emplace_back(start, start + size - 1);
    start += size;
  }
  ReleaseNodes();
  CloseReadBack();
  std::vector<int32_t> next;
  const bool fileReady = PrepareRangeFile(next);
  std::vector<RangeDigest::Range> ranges;
  for (int i = 0; i < count; ++i) {
    auto node = std::make_unique<DownloadPartNode>();
    node->owner = this;
    node->index = static_cast<size_t>(i);
    node->startOffset = plan_[i].first;
    node->lastOffset = plan_[i].second;
    node->nextOffset = fileReady ? next[i] : plan_[i].first;
    node->byteCount = node->nextOffset - node->startOffset;
    node->handle = curl_easy_init();
    node->url = finalUrl_;
    if (!fileReady) {
      node->status = kPartNoFile;
    } else if (node->lastOffset < node->nextOffset) {
      node->status = 0;
    } else {
      node->status = kPartToDo;
      node->file = OpenShared(RangeFilePath(), GENERIC_WRITE, OPEN_EXISTING);
      if (node->file == INVALID_HANDLE_VALUE) node->status = kPartNoFile;
    }
    ranges.push_back(RangeDigest::Range{node->startOffset, int64_t(node->lastOffset) + 1, node->nextOffset});
    parts_.push_back(std::move(node));
  }
  if (fileReady) {
    SaveRecord();
    readBack_ = OpenShared(RangeFilePath(), GENERIC_READ, OPEN_EXISTING);
  }
  // What the range file already holds is read into the digest now.
  digest_.Reset(ranges, [this](int64_t offset, size_t size, void* out) { return ReadBack(offset, size, out); });

  {
    std::lock_guard<std::mutex> hold(partsLock_);
    runningParts_ = 1;  // the launch itself, released below
  }
  // The finishing thread first: without it nobody would report the run's
  // end, so no part starts and the run fails at once. It waits until the
  // launch below has let go.
  if (!StartDetached(L"DownloadFinish", [this]() { waitForFinishThreadFun(); })) {
    ReleaseNodes();
    CloseReadBack();
    Report(DL_CODE_FAIL, DL_FAIL_NO_THREAD, L"LibCurl");
    return;
  }
  for (auto& node : parts_) {
    if (node->status != kPartToDo) continue;
    {
      std::lock_guard<std::mutex> hold(partsLock_);
      ++runningParts_;
    }
    DownloadPartNode* part = node.get();
    // A part without a thread stays undone (kPartToDo) and fails the run; the
    // finishing thread must not wait for it.
    if (!StartDetached(L"DownloadPart", [part]() { downloadThreadFun(part); })) PartEnded();
    Sleep(kPartStartGapMs);
  }
  PartEnded();
}

bool CMTCurlDownloader::getRealDownloadUrl(const std::string& url) {
  finalUrl_.clear();
  expectedDigest_.clear();
  length_ = 0;
  if (!options_.curlReady) return false;
  CURL* handle = curl_easy_init();
  if (!handle) return false;
  curl_slist* headers = curl_slist_append(nullptr, "Connection: keep-alive");
  CURLcode rc = curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
  if (rc == CURLE_OK) rc = curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  if (rc == CURLE_OK) rc = curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  if (rc == CURLE_OK) rc = curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
  // The package runs with administrator rights: its server is always verified.
  if (rc == CURLE_OK) rc = CurlTls::KeepVerification(handle);
  if (rc == CURLE_OK) rc = curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, DiscardBody);
  if (rc == CURLE_OK) rc = curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 60L);
  if (rc == CURLE_OK) rc = Net::ApplyTransferOptions(handle, url, Net::TransferKind::Header);
  if (rc == CURLE_OK) rc = Net::PerformTransfer(handle);
  if (rc != CURLE_OK) {
    curl_easy_cleanup(handle);
    curl_slist_free_all(headers);
    return false;
  }
  char* where = nullptr;
  if (curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &where) == CURLE_OK && where && *where) {
    finalUrl_ = where;
    UTILS_LOG(L"Download File real url %s\r\n", Utils::ToWide(finalUrl_, 65001).c_str());
    expectedDigest_ = DigestRule::ExpectedDigest(finalUrl_);
  }
  curl_off_t length = -1;
  long status = 0;
  if (curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
      curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status >= 200 && status <= 399) {
    // Packages of 2 GiB or more are outside the design; such a length is
    // refused rather than wrapped.
    length_ = (length > 0x7fffffff) ? 0 : static_cast<int32_t>(length);
    UTILS_LOG(L"Download File Length %lld\r\n", (long long)length);
  }
  curl_easy_cleanup(handle);
  curl_slist_free_all(headers);
  return !finalUrl_.empty() && length_ >= kMinLength;
}

void CMTCurlDownloader::downloadThreadFun(DownloadPartNode* node) {
  CMTCurlDownloader* self = node->owner;
  RetryBudget budget;
  int code = self->downloadExe(node);
  while (code != 0 && budget.Left() > 0 && !self->closing_) {
    budget.Spend(code);
    UTILS_LOG(L"CurlDownLoader Code=%d\r\n", code);
    if (!self->Pause(kRetryPauseMs)) break;
    code = self->downloadExe(node);
  }
  CloseFile(node->file);
  self->SaveRecord();
  self->PartEnded();
}

int CMTCurlDownloader::downloadExe(DownloadPartNode* node) {
  if (node->nextOffset > node->lastOffset) {
    // The whole range is on disk already (an attempt that failed on the
    // last write); asking for an empty range would only fail again.
    CloseFile(node->file);
    node->status = 0;
    return 0;
  }
  char range[64];
  std::snprintf(range, sizeof range, "%ld-%ld", (long)node->nextOffset.load(), (long)node->lastOffset);
  node->attemptStart = node->nextOffset;
  node->answerChecked = false;
  CURL* h = node->handle;
  if (!h) {
    node->status = CURLE_FAILED_INIT;
    return node->status;
  }
  CURLcode rc = curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_URL, node->url.c_str());
  if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_TIMEOUT, 0L);
  if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &CMTCurlDownloader::WritePart);
  if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_WRITEDATA, node);
  if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &CMTCurlDownloader::Progress);
  if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
  if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
  if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 60L);
  if (rc == CURLE_OK) rc = CurlTls::KeepVerification(h);
  // The shared options (proxy, credentials, silence limit); a part keeps
  // its own, shorter silence limit.
  const Net::TransferOptions options = Net::CurrentTransferOptions();
  if (rc == CURLE_OK) rc = Net::ApplyTransferOptions(h, node->url, Net::TransferKind::Body, options);
  const long silence =
      options.silenceLimitSeconds < kPartSilenceSeconds ? options.silenceLimitSeconds : kPartSilenceSeconds;
  if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, silence);
  if (rc == CURLE_OK) rc = curl_easy_setopt(h, CURLOPT_RANGE, range);
  if (rc != CURLE_OK) {
    node->status = rc;
    return rc;
  }
  rc = Net::PerformTransfer(h);
  // What arrived is kept, whichever way the attempt ended.
  if (!FlushPart(node) && rc == CURLE_OK) rc = CURLE_WRITE_ERROR;
  if (rc != CURLE_OK)
    UTILS_LOG(L"error:%d:%s\r\n", (int)rc, CurlText(rc).c_str());
  else
    UTILS_LOG(L"curl_easy_cleanup\r\n");
  curl_easy_reset(h);
  if (rc == CURLE_OK) CloseFile(node->file);
  node->status = rc;
  return rc;
}

size_t CMTCurlDownloader::WritePart(char* data, size_t size, size_t count, void* arg) {
  DownloadPartNode* node = static_cast<DownloadPartNode*>(arg);
  if (!node->answerChecked) {
    // Bytes are appended at the part's next offset, so an answer that does
    // not start there (a server ignoring the range sends the file from its
    // first byte) is refused rather than written into the wrong place.
    node->answerChecked = true;
    long status = 0;
    curl_easy_getinfo(node->handle, CURLINFO_RESPONSE_CODE, &status);
    if (status != 206 && node->attemptStart != 0) return 0;
  }
  const int64_t at = int64_t(node->nextOffset) + int64_t(node->pending.size());
  if (node->file == INVALID_HANDLE_VALUE || at > node->lastOffset) return 0;
  size_t received = size * count;
  size_t room = static_cast<size_t>(node->lastOffset - at) + 1;
  size_t n = received < room ? received : room;
  if (node->pending.capacity() < kWriteBytes) node->pending.reserve(kWriteBytes);
  node->pending.append(data, n);
  // A short count (more than the range holds) ends the attempt: what the
  // range does hold goes into the file first.
  if ((node->pending.size() >= kWriteBytes || n < received) && !FlushPart(node)) return 0;
  return n;
}

bool CMTCurlDownloader::FlushPart(DownloadPartNode* node) {
  if (node->pending.empty()) return true;
  const int32_t at = node->nextOffset;
  // In place, at the part's next offset of the package-sized file.
  DWORD written = 0;
  bool whole = WriteAt(node->file, at, node->pending.data(), static_cast<DWORD>(node->pending.size()), written) &&
               written == node->pending.size();
  if (written > 0) {
    node->nextOffset = at + static_cast<int32_t>(written);
    node->byteCount += static_cast<int64_t>(written);
    node->owner->digest_.Written(node->index, at, node->pending.data(), written);
  }
  node->pending.clear();
  return whole;
}

int CMTCurlDownloader::Progress(void* arg, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  CMTCurlDownloader* self = static_cast<CMTCurlDownloader*>(arg);
  if (self->closing_) return 1;  // the downloader is being destroyed
  int64_t now = static_cast<int64_t>(std::time(nullptr));
  if (self->lastProgressSecond_.exchange(now) == now) return 0;
  double percent = 0;
  if (self->length_ >= kMinLength) {
    for (auto& node : self->parts_) {
      int64_t bytes = node->byteCount;
      if (bytes > 0) percent += double(bytes) * 100.0 / double(self->length_);
    }
    if (percent > 100) return 0;
  }
  self->SaveRecord();  // once a second: what the range file holds so far
  if (percent - self->lastPercent_ < 1) return 0;
  self->lastPercent_ = percent;
  self->Report(DL_CODE_PROGRESS, percent / 100.0, L"");
  return 0;
}

void CMTCurlDownloader::waitForFinishThreadFun() {
  {
    std::unique_lock<std::mutex> hold(partsLock_);
    partsDone_.wait(hold, [this] { return runningParts_ == 0; });
  }
  if (closing_) return;
  int firstFailure = 0;
  for (auto& node : parts_) {
    if (node->status != 0) {
      firstFailure = node->status;
      break;
    }
  }
  if (firstFailure == 0) {
    lastPercent_ = 0;
    for (auto& node : parts_) CloseFile(node->file);
    // The digest has followed the writes; what it could not see is read
    // back from the range file now.
    const std::string computed = digest_.Finish();
    CloseReadBack();
    std::wstring package = packagePath_;
    bool placed = MoveFileExW(RangeFilePath().c_str(), package.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
    DeleteRangeFiles();
    if (!placed) {
      // The range file could not become the package: a failed run.
      DeleteFileW(package.c_str());
      firstFailure = kPartNoFile;
    } else {
      DigestResult digest =
          CheckDigest(finalUrl_, L"mtcurl获取url-md5失败", L"mtcurl文件md5校验失败", firstFailure, computed);
      if (digest == DigestResult::Mismatch) {
        DeleteFileW(packagePath_.c_str());
        ReleaseNodes();
        if (retried_) {
          UTILS_LOG(L"finish recv, md5 chaek failed and retry failed.\r\n");
          Report(DL_CODE_FAIL, DL_FAIL_WITHOUT_CODE, L"LibCurl");
        } else {
          retried_ = true;
          UTILS_LOG(L"finish recv, md5 chaek failed retry once.\r\n");
          Report(DL_CODE_RETRY, DL_FAIL_WITHOUT_CODE, L"LibCurl");
        }
        return;
      }
      UTILS_LOG(L"finish recv\r\n");
      ReleaseNodes();
      Report(DL_CODE_SUCCESS, DL_SUCCESS_VALUE, L"LibCurl");
      return;
    }
  }
  SaveRecord();
  ReleaseNodes();
  CloseReadBack();
  if (lastPercent_ == 0) DeleteRangeFiles();
  if (retried_) {
    lastPercent_ = 0;
    Report(DL_CODE_FAIL, firstFailure, L"LibCurl");
  } else {
    retried_ = true;
    Report(DL_CODE_RETRY, firstFailure, L"LibCurl");
  }
}

void CMTCurlDownloader::ReleaseNodes() {
  std::lock_guard<std::mutex> hold(recordLock_);
  for (auto& node : parts_) {
    if (node->handle) curl_easy_cleanup(node->handle);
    CloseFile(node->file);
  }
  parts_.clear();
}
