/*
 * Runs the system's URL download service on a worker thread for up to kAttempts attempts, with a
 * pause between them. A watchdog thread watches each attempt: it polls the bind callback's
 * last-activity tick and aborts the attempt when that tick is older than the silence limit or the
 * object is closing. The bind callback holds the current binding under its lock so the abort can
 * reach it, and it turns progress calls into reports. finished_ is set before the last report of a
 * run, so the owner already sees the object as spent.
 */
#include "download/CWinDownloader.h"

#include <objbase.h>

#include "utils/DebugPrint.h"
#include "utils/TextConvert.h"
#include "utils/net/TransferSettings.h"

// abort_ is set first, so any later progress call answers E_ABORT. The binding reference taken in
// OnStartBinding is then dropped under the lock.
CWinDownloader::CBindCallback::~CBindCallback() {
  abort_ = true;
  report_ = nullptr;
  std::lock_guard<std::mutex> hold(bindingLock_);
  if (binding_) binding_->Release();
  binding_ = nullptr;
}

// The tick is reset so the watchdog measures silence from the start of this attempt. A tick left
// over from an earlier attempt could end the new one at once.
void CWinDownloader::CBindCallback::BeginAttempt() {
  attemptAborted_ = false;
  Touch();
}

// The lock keeps OnStopBinding from releasing the binding while Abort is called on it. When no
// binding is held, only the flag acts.
void CWinDownloader::CBindCallback::AbortSilentAttempt() {
  attemptAborted_ = true;
  std::lock_guard<std::mutex> hold(bindingLock_);
  if (binding_) binding_->Abort();
}

HRESULT CWinDownloader::CBindCallback::QueryInterface(REFIID, void**) { return E_NOTIMPL; }
ULONG CWinDownloader::CBindCallback::AddRef() { return 0; }
ULONG CWinDownloader::CBindCallback::Release() { return 0; }

// A reference is kept so AbortSilentAttempt can reach the binding. One left over from an earlier
// binding is released first.
HRESULT CWinDownloader::CBindCallback::OnStartBinding(DWORD, IBinding* binding) {
  Touch();
  std::lock_guard<std::mutex> hold(bindingLock_);
  if (binding_) binding_->Release();
  binding_ = binding;
  if (binding_) binding_->AddRef();
  return E_NOTIMPL;
}

HRESULT CWinDownloader::CBindCallback::GetPriority(LONG*) { return E_NOTIMPL; }
HRESULT CWinDownloader::CBindCallback::OnLowResource(DWORD) { return E_NOTIMPL; }

// With no known total, no fraction is reported. For example, 512 of 2048 reports 0.25.
HRESULT CWinDownloader::CBindCallback::OnProgress(ULONG progress, ULONG progressMax, ULONG, LPCWSTR) {
  if (abort_ || attemptAborted_) return E_ABORT;
  Touch();
  if (progressMax == 0) return S_OK;
  if (report_) report_(DL_CODE_PROGRESS, double(progress) / double(progressMax), L"");
  return S_OK;
}

HRESULT CWinDownloader::CBindCallback::OnStopBinding(HRESULT, LPCWSTR) {
  std::lock_guard<std::mutex> hold(bindingLock_);
  if (binding_) binding_->Release();
  binding_ = nullptr;
  return E_NOTIMPL;
}

HRESULT CWinDownloader::CBindCallback::GetBindInfo(DWORD*, BINDINFO* bindInfo) {
  // 65001 is UTF-8.
  if (bindInfo) bindInfo->dwCodePage = 65001;
  return E_NOTIMPL;
}

HRESULT CWinDownloader::CBindCallback::OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }
HRESULT CWinDownloader::CBindCallback::OnObjectAvailable(REFIID, IUnknown*) { return E_NOTIMPL; }
HRESULT CWinDownloader::CBindCallback::GetBindInfoEx(DWORD*, BINDINFO*, DWORD*, DWORD*) { return E_NOTIMPL; }

CWinDownloader::CWinDownloader(const ReportCallback& report, const std::wstring& url, const std::wstring& packagePath,
                               const DownloadOptions& options)
    : CDownloader(report, url, packagePath, options), worker_(this, L"ABDEF", [](void* self) {
        static_cast<CWinDownloader*>(self)->Download();
        return 0;
      }) {}

CWinDownloader::~CWinDownloader() {
  // A running transfer stops at its next progress call; a thread that never
  // ran ends without running the download. Destroying worker_ (before
  // bind_) waits for it.
  closing_ = true;
  bind_.Abort();
}

void CWinDownloader::Start() {
  if (started_.exchange(true)) return;  // the routine runs once per object
  bind_.SetReport(report_);
  if (!worker_.Start()) {
    // No worker, no report would ever come: the run ends here, and the
    // object is spent like after any run.
    UTILS_LOG(L"DOWNLOAD_THREAD_NOT_STARTED error=%lu\r\n", ::GetLastError());
    finished_ = true;
    report_(DL_CODE_FAIL, DL_FAIL_NO_THREAD, L"URLDownloadToFile");
  }
}

// Sleeps in 50 ms steps so that closing cuts the pause short. False means the object is closing.
bool CWinDownloader::Pause(unsigned ms) {
  for (unsigned waited = 0; waited < ms && !closing_; waited += 50) Sleep(50);
  return !closing_;
}

HRESULT CWinDownloader::PackageReadable() const {
  HANDLE file = CreateFileW(packagePath_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    // A zero error code would become S_OK, so it is replaced by ERROR_FILE_NOT_FOUND to keep the
    // result a failure.
    return HRESULT_FROM_WIN32(error ? error : ERROR_FILE_NOT_FOUND);
  }
  CloseHandle(file);
  return S_OK;
}

HRESULT CWinDownloader::DownloadOnce(const std::wstring& url, bool& watched) {
  const ULONGLONG limitMs = 1000ull * Net::CurrentTransferOptions().silenceLimitSeconds;
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  bind_.BeginAttempt();
  std::atomic<bool> aborted{false};
  // Polls every 250 ms until done is set. The exchange makes the abort happen only once per
  // attempt.
  auto watch = [&]() {
    while (WaitForSingleObject(done, 250) == WAIT_TIMEOUT) {
      if (closing_ || GetTickCount64() - bind_.LastActivity() >= limitMs) {
        if (!aborted.exchange(true)) {
          UTILS_LOG(L"URLDownloadToFile silent for %u s: aborted\r\n", (unsigned)(limitMs / 1000));
          bind_.AbortSilentAttempt();
        }
      }
    }
  };
  HRESULT hr;
  {
    Utils::Thread watchdog(&watch, L"ABDEF", [](void* f) {
      (*static_cast<decltype(watch)*>(f))();
      return 0;
    });
    // Without its watchdog a silent service would never return: no call.
    watched = watchdog.Start();
    if (watched) {
      hr = URLDownloadToFileW(nullptr, url.c_str(), packagePath_.c_str(), 0, &bind_);
    } else {
      UTILS_LOG(L"DOWNLOAD_THREAD_NOT_STARTED watchdog error=%lu\r\n", ::GetLastError());
      hr = E_OUTOFMEMORY;
    }
    if (done) SetEvent(done);
  }  // the watchdog has ended here
  if (done) CloseHandle(done);
  // An attempt the watchdog ended counts as failed even when the service returned success.
  if (aborted && SUCCEEDED(hr)) hr = E_ABORT;
  return hr;
}

void CWinDownloader::Download() {
  // COM is uninitialized at the end only when this call succeeded.
  HRESULT com = CoInitialize(nullptr);
  report_(DL_CODE_START, DL_START_VALUE, L"");
  const std::wstring url = url_.compare(0, 8, L"file:///") == 0 ? url_ : Utils::UrlEncode(url_);
  for (int attempt = 1; attempt <= kAttempts && !closing_; ++attempt) {
    bool watched = true;
    HRESULT hr = DownloadOnce(url, watched);
    if (!watched) {
      finished_ = true;
      if (!closing_) report_(DL_CODE_FAIL, DL_FAIL_NO_THREAD, L"URLDownloadToFile");
      break;
    }
    // A success that left no readable package behind is a failed attempt.
    if (SUCCEEDED(hr)) hr = PackageReadable();
    if (SUCCEEDED(hr)) {
      finished_ = true;
      if (!closing_) report_(DL_CODE_SUCCESS, DL_SUCCESS_VALUE, L"URLDownloadToFile");
      break;
    }
    if (!Pause(kRetryPauseMs)) break;
    if (attempt == kAttempts) {
      // Spent before the owner hears of it, so that its answer to the
      // failure (a new attempt) finds this object unable to run again.
      finished_ = true;
      // The failing HRESULT is the report value, as a signed number.
      report_(DL_CODE_FAIL, static_cast<double>(static_cast<int32_t>(hr)), L"URLDownloadToFile");
    }
  }
  // Also set when closing ends the loop, so the object is spent however the routine ends.
  finished_ = true;
  if (SUCCEEDED(com)) CoUninitialize();
}
