/*
 * Downloads one file with libcurl, one attempt per Start call. An attempt first settles the final
 * address and length through header requests, using a second pass as a fallback. It then streams
 * the body into the part file, opened for append, and resumes from that file's size. WritePart
 * hands each chunk that reached the file to hashing_, and CatchUpDigest makes the digest cover
 * bytes already on disk, so the MD5 is ready when the transfer ends. On success the part file
 * takes the target's place.
 */
#include "download/CurlClient.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "download/CurlTls.h"
#include "utils/DebugPrint.h"
#include "utils/FileOpen.h"
#include "utils/TextConvert.h"
#include "utils/net/CurlTransfer.h"

namespace {

// Accepts every byte, since returning less than size*count makes curl fail the transfer.
size_t DiscardBody(char*, size_t size, size_t count, void*) { return size * count; }

std::wstring CurlText(int code) { return Utils::ToWide(curl_easy_strerror(static_cast<CURLcode>(code)), 0); }

// The options every header-only request uses, in this order.
CURLcode SetHeaderOptions(CURL* handle, const std::string& url, bool follow) {
  // The first option that fails ends the chain, and its code is returned. With follow, redirects
  // are followed; without it, headers go to the write callback, which discards them.
  CURLcode rc = curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  if (rc == CURLE_OK)
    rc = follow ? curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L) : curl_easy_setopt(handle, CURLOPT_HEADER, 1L);
  if (rc == CURLE_OK) rc = curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
  if (rc == CURLE_OK) rc = curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, DiscardBody);
  if (rc == CURLE_OK) rc = curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 60L);
  if (rc == CURLE_OK) rc = CurlTls::KeepVerification(handle);
  if (rc == CURLE_OK) rc = Net::ApplyTransferOptions(handle, url, Net::TransferKind::Header);
  return rc;
}

// Returns -1 when the path's attributes cannot be read, as when there is no part file yet.
int64_t FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (int64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// A "file:///" address names a local file in the runtime's encoding.
std::string NarrowUrl(const std::wstring& url) {
  return Utils::ToNarrow(url, url.compare(0, 8, L"file:///") == 0 ? 0 : 65001);
}

}  // namespace

CurlClient::CurlClient(const std::wstring& url, const std::wstring& targetPath, void* owner, ProgressFunction progress,
                       DiagnosisCallback diagnosis)
    : url_(url), targetPath_(targetPath), owner_(owner), progress_(progress), diagnosis_(std::move(diagnosis)) {}

// Removes the part file. After a successful rename, nothing exists under that name any more.
CurlClient::~CurlClient() {
  Utils::RemoveFile(GetFilePath(true));
  abort_ = true;
}

// Returns the count fwrite took. A shorter count makes curl fail the transfer. Only bytes that
// were written are hashed, at the offset they reached, so partBytes_ follows the file's length.
size_t CurlClient::WritePart(char* data, size_t size, size_t count, void* arg) {
  CurlClient* self = static_cast<CurlClient*>(arg);
  size_t written = std::fwrite(data, 1, size * count, self->partFile_);
  self->hashing_.Written(0, self->partBytes_, data, written);
  self->partBytes_ += static_cast<int64_t>(written);
  return written;
}

// partBytes_ starts at the bytes already on disk. If the digest was set up for another length or
// covers a different count, it is reset to one range over the whole length. The reader lambda
// supplies that range's first `bytes` bytes from the part file; for example, when resuming with
// 3145728 bytes of a 10485760-byte file, those 3145728 bytes come from the reader.
void CurlClient::CatchUpDigest(const std::wstring& partPath, int64_t bytes) {
  partBytes_ = bytes;
  const int64_t length = static_cast<int64_t>(length_);
  if (hashedLength_ == length && hashing_.Covered() == bytes) return;  // the bytes on disk are the bytes hashed
  hashedLength_ = length;
  hashing_.Reset(
      {RangeDigest::Range{0, length, bytes}},
      [partPath](int64_t offset, size_t size, void* out) {
        // Each read opens and closes its own handle, separate from the writer's.
        FILE* file = Utils::OpenFile(partPath, L"rb");
        if (!file) return false;
        bool ok = _fseeki64(file, offset, SEEK_SET) == 0 && std::fread(out, 1, size, file) == size;
        std::fclose(file);
        return ok;
      },
      RangeDigest::Handover::kBuffered);  // the writer's bytes pass through its stdio buffer
}

std::wstring CurlClient::GetFilePath(bool part) const { return part ? targetPath_ + L".part" : targetPath_; }

// The status code goes into the text handed to the diagnosis callback, when one is set.
void CurlClient::ReportLengthStatus(long status) {
  wchar_t reason[200];
  swprintf(reason, 200, L"1.获取文件大小的状态码为=%ld；", status);
  if (diagnosis_) diagnosis_(reason);
}

// The handle is returned even when the request failed, so the caller can query it and must clean
// it up. It is null only when no handle could be made.
CURL* CurlClient::Head(const std::string& url) {
  CURL* handle = curl_easy_init();
  if (!handle) return nullptr;
  CURLcode rc = SetHeaderOptions(handle, url, true);
  if (rc == CURLE_OK) rc = Net::PerformTransfer(handle);
  if (rc != CURLE_OK) UTILS_LOG(L"error:%d:%s\r\n", (int)rc, CurlText(rc).c_str());
  UTILS_LOG(L"error:%d:%s\r\n", (int)rc, CurlText(rc).c_str());
  return handle;
}

// A length counts only with a response code from 200 to 399; otherwise the status is reported and
// -1 returned. curl also gives -1 when no length was announced.
double CurlClient::GetDownloadFileLength(CURL* handle) {
  curl_off_t length = -1;
  if (curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) length = -1;
  long status = 0;
  if (curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status >= 200 && status <= 399)
    return static_cast<double>(length);
  ReportLengthStatus(status);
  return -1.0;
}

// Unlike the overload that takes a handle, this one does not follow redirects and returns the
// length whatever the status; a bad status is only reported.
double CurlClient::GetDownloadFileLength_Str(const std::string& url) {
  CURL* handle = curl_easy_init();
  if (!handle) return -1.0;
  CURLcode rc = SetHeaderOptions(handle, url, false);
  if (rc == CURLE_OK) rc = Net::PerformTransfer(handle);
  if (rc != CURLE_OK) UTILS_LOG(L"error:%d:%s\r\n", (int)rc, CurlText(rc).c_str());
  curl_off_t length = -1;
  if (curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) length = -1;
  long status = 0;
  if (curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status < 200 || status > 399)
    ReportLengthStatus(status);
  curl_easy_cleanup(handle);
  return static_cast<double>(length);
}

// The address comes back unchanged when no effective address could be obtained.
std::string CurlClient::GetRealUrl_Str(const std::string& url) {
  std::string effective;
  CURL* handle = curl_easy_init();
  if (handle) {
    CURLcode rc = SetHeaderOptions(handle, url, true);
    if (rc == CURLE_OK) rc = Net::PerformTransfer(handle);
    if (rc != CURLE_OK) {
      UTILS_LOG(L"error:%d:%s\r\n", (int)rc, CurlText(rc).c_str());
    } else {
      char* where = nullptr;
      if (curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &where) == CURLE_OK && where) effective = where;
    }
    curl_easy_cleanup(handle);
  }
  return effective.empty() ? url : effective;
}

int CurlClient::Start() {
  UTILS_LOG(L"start download\r\n");
  // Wide names throughout: the package may sit in a folder the ANSI code page cannot spell.
  const std::wstring partPathW = GetFilePath(true);
  const std::string url = NarrowUrl(url_);
  int result = 0;
  FILE* file = nullptr;
  curl_slist* headers = nullptr;

  // The lookups are skipped when an earlier attempt already found both values. Lengths under
  // kMinLength (1048576) count as unknown: a reported -1 or 500000 leads to the fallback, and if
  // that finds no more, to kNoLength.
  if (finalUrl_.empty() || length_ < kMinLength) {
    if (CURL* head = Head(url)) {
      char* where = nullptr;
      finalUrl_ = (curl_easy_getinfo(head, CURLINFO_EFFECTIVE_URL, &where) == CURLE_OK && where) ? where : "";
      length_ = GetDownloadFileLength(head);
      curl_easy_cleanup(head);
    }
    if (finalUrl_.empty() || length_ < kMinLength) {
      finalUrl_ = GetRealUrl_Str(url);
      if (!finalUrl_.empty()) length_ = GetDownloadFileLength_Str(finalUrl_);
      if (length_ < kMinLength) result = kNoLength;
    }
  }

  if (result == 0) {
    transfer_ = curl_easy_init();
    if (!transfer_) {
      result = kNoHandle;
    } else if (!(file = Utils::OpenFile(partPathW, L"ab+"))) {
      result = kPartFileError;
    } else {
      // Few large writes instead of one per received chunk.
      std::setvbuf(file, nullptr, _IOFBF, 1 << 20);
    }
  }

  if (result == 0) {
    headers = curl_slist_append(headers, "Connection: keep-alive");
    headers = curl_slist_append(headers, "Accept-Encoding: gzip, deflate");
    CURLcode rc = curl_easy_setopt(transfer_, CURLOPT_HTTPHEADER, headers);
    if (rc == CURLE_OK) rc = curl_easy_setopt(transfer_, CURLOPT_TCP_KEEPALIVE, 1L);
    if (rc == CURLE_OK) rc = curl_easy_setopt(transfer_, CURLOPT_TCP_KEEPIDLE, 10L);
    if (rc == CURLE_OK) rc = curl_easy_setopt(transfer_, CURLOPT_TCP_KEEPINTVL, 10L);
    if (rc == CURLE_OK) rc = curl_easy_setopt(transfer_, CURLOPT_TIMEOUT, 0L);
    if (rc == CURLE_OK) rc = curl_easy_setopt(transfer_, CURLOPT_URL, finalUrl_.c_str());
    if (rc == CURLE_OK) rc = curl_easy_setopt(transfer_, CURLOPT_FOLLOWLOCATION, 1L);
    if (rc == CURLE_OK) rc = curl_easy_setopt(transfer_, CURLOPT_WRITEFUNCTION, &CurlClient::WritePart);
    if (rc == CURLE_OK) rc = curl_easy_setopt(transfer_, CURLOPT_WRITEDATA, this);
    if (rc == CURLE_OK) rc = curl_easy_setopt(transfer_, CURLOPT_NOPROGRESS, 0L);
    if (rc == CURLE_OK) rc = curl_easy_setopt(transfer_, CURLOPT_XFERINFOFUNCTION, &CurlClient::ProgressCallback);
    if (rc == CURLE_OK) rc = curl_easy_setopt(transfer_, CURLOPT_XFERINFODATA, this);
    if (rc == CURLE_OK) rc = curl_easy_setopt(transfer_, CURLOPT_FAILONERROR, 1L);
    if (rc == CURLE_OK) rc = curl_easy_setopt(transfer_, CURLOPT_CONNECTTIMEOUT, 60L);
    if (rc == CURLE_OK) rc = CurlTls::KeepVerification(transfer_);
    if (rc == CURLE_OK) rc = Net::ApplyTransferOptions(transfer_, finalUrl_, Net::TransferKind::Body);
    // The part file's size is the resume point. A size of -1 (no file) gives the digest 0 bytes
    // and sends no range request.
    resumeOffset_ = FileSize(partPathW);
    partFile_ = file;
    CatchUpDigest(partPathW, resumeOffset_ > 0 ? resumeOffset_ : 0);
    // For example, a part file of 3145728 bytes asks the server for the body from byte 3145728 on.
    if (rc == CURLE_OK && resumeOffset_ > 0)
      rc = curl_easy_setopt(transfer_, CURLOPT_RESUME_FROM_LARGE, (curl_off_t)resumeOffset_);
    result = rc;
    if (rc == CURLE_OK) result = Net::PerformTransfer(transfer_);
  }

  UTILS_LOG(L"error:%d:%s\r\n", result, CurlText(result).c_str());
  if (transfer_) {
    curl_easy_cleanup(transfer_);
    transfer_ = nullptr;
  }
  if (headers) curl_slist_free_all(headers);
  partFile_ = nullptr;
  // Bytes still in the runtime's buffer that cannot be written leave the
  // file shorter than what was hashed: the next attempt reads it back.
  if (file && std::fclose(file) != 0) hashedLength_ = -1;

  // Both results are cleared on every attempt, so a failed attempt keeps none from an earlier
  // success.
  renamed_ = false;
  digest_.clear();
  if (result == 0) {
    // The old target is deleted first, since MoveFileW does not replace an existing file.
    DeleteFileW(targetPath_.c_str());
    renamed_ = MoveFileW(partPathW.c_str(), targetPath_.c_str()) != FALSE;
    // The digest is published only when the renamed file's size equals the hashed length.
    // hashedLength_ is -1 after a failed close.
    if (renamed_ && hashedLength_ >= 0 && FileSize(targetPath_) == hashedLength_) digest_ = hashing_.Finish();
    // The next attempt starts a new part file.
    hashedLength_ = -1;
  }
  UTILS_LOG(L"end download\r\n");
  return result;
}

// A nonzero return makes curl abort the transfer. Reports go out at most once per wall-clock
// second.
int CurlClient::ProgressCallback(void* data, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t) {
  CurlClient* self = static_cast<CurlClient*>(data);
  if (self->abort_) return 1;
  int64_t now = static_cast<int64_t>(std::time(nullptr));
  if (now == self->lastProgressSecond_) return 0;
  self->lastProgressSecond_ = now;

  curl_off_t speed = 0;
  if (self->transfer_) curl_easy_getinfo(self->transfer_, CURLINFO_SPEED_DOWNLOAD_T, &speed);
  double percent;
  // With a known length, the resume offset is added to dlNow: a length of 10485760, an offset of
  // 3145728 and a dlNow of 2097152 give 50%. Otherwise curl's own totals are used, and with none,
  // nothing is reported.
  if (self->length_ > kMinLength)
    percent = (double(dlNow) + double(self->resumeOffset_)) / self->length_ * 100.0;
  else if (dlTotal > 0 && dlNow > 0)
    percent = double(dlNow) * 100.0 / double(dlTotal);
  else
    return 0;
  if (percent != 0 && self->progress_) self->progress_(self->owner_, double(speed), 0, percent);
  // Logged in whole MiB and KiB per second.
  if (dlTotal != 0)
    UTILS_LOG(L" %dM %dM   progress:%f%%  speed:%f \n", (int)(dlNow / 1048576), (int)(dlTotal / 1048576), percent,
              (double)(float)((float)speed / 1024.0f));
  return 0;
}
