// One file over HTTP(S) with libcurl: final address and length by header
// requests, then the body into "<target>.part", resumed across attempts and
// renamed to the target when complete.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <cstdio>
#include <cstdint>
#include <ctime>
#include <string>

#include "download/DownloadOptions.h"
#include "download/RangeDigest.h"
#include "utils/ReportCodes.h"

class CurlClient {
 public:
  // (owner, speed in bytes per second, reserved (always 0), percent)
  using ProgressFunction = void (*)(void* owner, double speed, double reserved, double percent);

  static constexpr double kMinLength = 1048576.0;
  // Start()'s own failures: the report values of the same names.
  enum : int {
    kPartFileError = static_cast<int>(DL_FAIL_PART_FILE),
    kNoHandle = static_cast<int>(DL_FAIL_NO_HANDLE),
    kNoLength = static_cast<int>(DL_FAIL_NO_LENGTH),
  };

  // `diagnosis` hears why a header request found no usable length.
  CurlClient(const std::wstring& url, const std::wstring& targetPath, void* owner, ProgressFunction progress,
             DiagnosisCallback diagnosis = nullptr);
  ~CurlClient();
  CurlClient(const CurlClient&) = delete;
  CurlClient& operator=(const CurlClient&) = delete;

  // One attempt: 0, a curl code, or one of the negative codes above.
  int Start();

  CURL* Head(const std::string& url);
  double GetDownloadFileLength(CURL* handle);
  double GetDownloadFileLength_Str(const std::string& url);
  std::string GetRealUrl_Str(const std::string& url);
  std::wstring GetFilePath(bool part) const;

  static int ProgressCallback(void* client, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow);

  const std::string& FinalUrl() const { return finalUrl_; }
  double Length() const { return length_; }
  // False when the last successful transfer could not take the target's
  // place (the old target would not go, or the rename failed).
  bool PartRenamed() const { return renamed_; }
  // MD5 of the target as 32 lower-case hexadecimal digits, taken while the
  // bytes were written (a resumed part file's earlier bytes are read back
  // once); empty when the last attempt did not complete the target or the
  // written bytes cannot be vouched for, so the caller reads the file.
  const std::string& Digest() const { return digest_; }
  // Makes a running transfer stop at its next progress call.
  void Abort() { abort_ = true; }

 private:
  void ReportLengthStatus(long status);
  static size_t WritePart(char* data, size_t size, size_t count, void* client);
  // Brings the digest to the first `bytes` bytes of the part file: kept
  // when it has taken in just those, else read back from the file.
  void CatchUpDigest(const std::wstring& partPath, int64_t bytes);

  std::wstring url_;
  std::wstring targetPath_;
  void* owner_;
  CURL* transfer_ = nullptr;
  ProgressFunction progress_;
  DiagnosisCallback diagnosis_;
  double length_ = -1.0;
  int64_t resumeOffset_ = -1;
  int64_t lastProgressSecond_ = 0;
  std::atomic<bool> abort_{false};
  std::string finalUrl_;
  bool renamed_ = false;
  FILE* partFile_ = nullptr;   // open during a transfer
  RangeDigest hashing_;        // of the part file, beside the transfer
  int64_t hashedLength_ = -1;  // the length hashing_ was set up for
  int64_t partBytes_ = 0;      // bytes written to the part file
  std::string digest_;
};
