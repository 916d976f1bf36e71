// DownloadType 3: the package in one or two byte ranges, each on its own
// connection and thread, written in place into one file of the package's
// size, with a progress record beside it; the digest is taken while the
// bytes arrive and checked against the one named in the final address.
#pragma once

#include <curl/curl.h>

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "download/CDownloader.h"
#include "download/RangeDigest.h"
#include "utils/Thread.h"

class CMTCurlDownloader;

constexpr int kPartToDo = static_cast<int>(DL_FAIL_PART_UNDONE);
constexpr int kPartNoFile = static_cast<int>(DL_FAIL_RANGE_FILE);

struct DownloadPartNode {
  HANDLE file = INVALID_HANDLE_VALUE;  // this part's own handle on the range file
  size_t index = 0;
  int32_t startOffset = 0;             // the part's first byte
  std::atomic<int32_t> nextOffset{0};  // next byte of the package this part still needs
  int32_t lastOffset = 0;              // the part's last byte, inclusive
  CURL* handle = nullptr;
  std::string url;
  // 0 complete, kPartToDo, kPartNoFile (the range file is unusable), else the
  // last curl code; the first failing part's status is the run's report value.
  int status = kPartToDo;
  std::atomic<int64_t> byteCount{0};
  CMTCurlDownloader* owner = nullptr;
  int32_t attemptStart = 0;  // first byte asked for by the running attempt
  bool answerChecked = false;
  // Received bytes from nextOffset on, not yet in the file: written in
  // large pieces, and only what is in the file counts as present.
  std::string pending;
};

class CMTCurlDownloader : public CDownloader {
 public:
  static constexpr int32_t kMinLength = 256;
  static constexpr int32_t kPartUnit = 10485760;
  static constexpr int kMaxParts = 2;
  static constexpr unsigned kRetryPauseMs = 400;
  static constexpr unsigned kPartStartGapMs = 100;
  // A part whose connection stays silent this long fails its attempt.
  static constexpr long kPartSilenceSeconds = 5;

  CMTCurlDownloader(const ReportCallback& report, const std::wstring& url, const std::wstring& packagePath,
                    const DownloadOptions& options = {});
  ~CMTCurlDownloader() override;

  void Start() override;

 private:
  void Start_Down();
  bool getRealDownloadUrl(const std::string& url);
  static void downloadThreadFun(DownloadPartNode* node);
  int downloadExe(DownloadPartNode* node);
  void waitForFinishThreadFun();
  static size_t WritePart(char* data, size_t size, size_t count, void* node);
  // Writes the node's pending bytes at its next offset; false when the file
  // took fewer (those it took count).
  static bool FlushPart(DownloadPartNode* node);
  static constexpr size_t kWriteBytes = 256u << 10;
  static int Progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

  void ReleaseNodes();
  // The range file and its record: "<package>.mtpart" and "<package>.mtrec".
  std::wstring RangeFilePath() const { return packagePath_ + L".mtpart"; }
  std::wstring RecordPath() const { return packagePath_ + L".mtrec"; }
  void DeleteRangeFiles();
  // Ranges of the current plan resumed from the record when it belongs to
  // this address and length and the range file is whole; otherwise a new,
  // pre-sized range file. False when the range file cannot be made.
  bool PrepareRangeFile(std::vector<int32_t>& next);
  void SaveRecord();
  bool ReadBack(int64_t offset, size_t size, void* out);
  // Ends the digest's reading, then closes the handle it reads through.
  void CloseReadBack();
  void PartEnded();
  void Report(int32_t code, double value, const std::wstring& text);
  bool Pause(unsigned ms);
  // A part or finishing thread, counted in detached_ while it runs.
  template <class F>
  bool StartDetached(const wchar_t* name, F work);

  std::vector<std::unique_ptr<DownloadPartNode>> parts_;
  std::string finalUrl_;
  int32_t length_ = 0;
  std::string expectedDigest_;
  std::atomic<double> lastPercent_{0.0};
  // Part threads still running, plus one held by the start thread while it
  // launches them; the last to leave signals the finishing thread.
  std::mutex partsLock_;
  std::condition_variable partsDone_;
  int runningParts_ = 0;
  std::vector<std::pair<int32_t, int32_t>> plan_;  // (first, last) byte of each range
  RangeDigest digest_;
  HANDLE readBack_ = INVALID_HANDLE_VALUE;  // reads the range file for the digest
  std::mutex recordLock_;
  bool firstRun_ = true;
  std::atomic<int64_t> lastProgressSecond_{0};
  bool retried_ = false;
  std::unique_ptr<Utils::Thread> startThread_;
  // Detached part and finishing threads still using this object.
  std::atomic<int> detached_{0};
  std::atomic<bool> closing_{false};
};
