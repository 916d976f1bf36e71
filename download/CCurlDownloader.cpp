#include "download/CCurlDownloader.h"

#include <windows.h>

#include <cstdio>

#include "download/RetryBudget.h"
#include "utils/DebugPrint.h"
#include "utils/FileOpen.h"
#include "utils/TextConvert.h"

CCurlDownloader::CCurlDownloader(const ReportCallback& report, const std::wstring& url, const std::wstring& packagePath,
                                 const DownloadOptions& options)
    : CDownloader(report, url, packagePath, options),
      client_(url, packagePath, this, &CCurlDownloader::Progress, options.diagnosis) {
  // A part file left by an earlier installer run is not resumed.
  Utils::RemoveFile(client_.GetFilePath(true));
}

CCurlDownloader::~CCurlDownloader() {
  // Stop a running transfer and wait for the worker before the client and
  // the callback go away; a closing downloader reports nothing more.
  closing_ = true;
  client_.Abort();
  worker_.reset();
}

void CCurlDownloader::Start() {
  if (worker_ && worker_->Id() == GetCurrentThreadId()) {
    rerun_ = true;
    return;
  }
  worker_.reset();
  worker_ = std::make_unique<Utils::Thread>(this, L"ABDEF", [](void* self) {
    static_cast<CCurlDownloader*>(self)->Run();
    return 0;
  });
  if (!worker_->Start()) {
    // No worker, no report would ever come: the run ends here.
    UTILS_LOG(L"DOWNLOAD_THREAD_NOT_STARTED error=%lu\r\n", ::GetLastError());
    worker_.reset();
    Report(DL_CODE_FAIL, DL_FAIL_NO_THREAD, L"LibCurl");
  }
}

void CCurlDownloader::Run() {
  do {
    rerun_ = false;
    dlThreadFun();
  } while (rerun_ && !closing_);
}

void CCurlDownloader::Report(int32_t code, double value, const std::wstring& text) {
  if (!closing_ && report_) report_(code, value, text);
}

bool CCurlDownloader::Pause(unsigned ms) {
  for (unsigned waited = 0; waited < ms && !closing_; waited += 50) Sleep(50);
  return !closing_;
}

void CCurlDownloader::Progress(void* owner, double speed, double, double percent) {
  if (speed > 0 && percent <= 100) static_cast<CCurlDownloader*>(owner)->Report(DL_CODE_PROGRESS, percent / 100.0, L"");
}

int CCurlDownloader::dlThreadFun() {
  Report(DL_CODE_START, DL_START_VALUE, L"");
  RetryBudget budget;
  int result = client_.Start();
  while (result != 0) {
    if (budget.Spend(result) <= 0) {
      Report(DL_CODE_FAIL, result, L"LibCurl");
      return 0;
    }
    UTILS_LOG(L"CurlDownLoader Code=%d\r\n", result);
    if (!Pause(kRetryPauseMs)) return 0;
    result = client_.Start();
  }
  if (closing_) return 0;
  DigestResult digest =
      CheckDigest(client_.FinalUrl(), L"curl获取url-md5失败", L"curl文件md5校验失败", 0, client_.Digest());
  // Whatever sits at the package path when the part file could not replace
  // it is an older file, not this download: never a success.
  if (!client_.PartRenamed()) digest = DigestResult::Mismatch;
  if (digest == DigestResult::Accepted) {
    Report(DL_CODE_SUCCESS, DL_SUCCESS_VALUE, L"LibCurl");
  } else if (retried_) {
    Report(DL_CODE_FAIL, DL_FAIL_WITHOUT_CODE, L"LibCurl");
  } else {
    retried_ = true;
    Report(DL_CODE_RETRY, DL_FAIL_WITHOUT_CODE, L"LibCurl");
  }
  return 0;
}
