// DownloadType 2: the system's URL download service, with a bind-status
// callback that turns its progress into reports. Runs once per object; no
// digest check.
#pragma once

#include <windows.h>
#include <urlmon.h>

#include <atomic>
#include <mutex>

#include "download/CDownloader.h"
#include "utils/Thread.h"

class CWinDownloader : public CDownloader {
 public:
  static constexpr unsigned kRetryPauseMs = 1000;
  static constexpr int kAttempts = 3;

  class CBindCallback : public IBindStatusCallbackEx {
   public:
    CBindCallback() = default;
    virtual ~CBindCallback();

    void SetReport(const ReportCallback& report) { report_ = report; }
    void Abort() { abort_ = true; }

    // The watchdog's side: a new attempt begins; the tick of the last sign
    // of life from the service; ending a silent attempt (the next progress
    // call answers E_ABORT, and the binding, while the service holds one,
    // is told to abort at once).
    void BeginAttempt();
    ULONGLONG LastActivity() const { return lastActivity_; }
    void AbortSilentAttempt();

    STDMETHOD(QueryInterface)(REFIID riid, void** object) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    STDMETHOD(OnStartBinding)(DWORD reserved, IBinding* binding) override;
    STDMETHOD(GetPriority)(LONG* priority) override;
    STDMETHOD(OnLowResource)(DWORD reserved) override;
    STDMETHOD(OnProgress)(ULONG progress, ULONG progressMax, ULONG statusCode, LPCWSTR statusText) override;
    STDMETHOD(OnStopBinding)(HRESULT result, LPCWSTR error) override;
    STDMETHOD(GetBindInfo)(DWORD* flags, BINDINFO* bindInfo) override;
    STDMETHOD(OnDataAvailable)(DWORD flags, DWORD size, FORMATETC* format, STGMEDIUM* medium) override;
    STDMETHOD(OnObjectAvailable)(REFIID riid, IUnknown* object) override;
    STDMETHOD(GetBindInfoEx)(DWORD* flags, BINDINFO* bindInfo, DWORD* flags2, DWORD* reserved) override;

   private:
    void Touch() { lastActivity_ = GetTickCount64(); }

    ReportCallback report_;
    std::atomic<bool> abort_{false};
    std::atomic<bool> attemptAborted_{false};
    std::atomic<ULONGLONG> lastActivity_{0};
    // Held (with a reference) from OnStartBinding to OnStopBinding.
    std::mutex bindingLock_;
    IBinding* binding_ = nullptr;
  };

  CWinDownloader(const ReportCallback& report, const std::wstring& url, const std::wstring& packagePath,
                 const DownloadOptions& options = {});
  ~CWinDownloader() override;

  void Start() override;
  bool IsSpent() const override { return finished_; }

 private:
  void Download();
  // One call of the service, ended by the watchdog when it stays silent
  // for the silence limit.
  // `watched` turns false when the watchdog's thread could not start: then
  // the service is not called at all.
  HRESULT DownloadOnce(const std::wstring& url, bool& watched);
  // S_OK when the package path holds a file that can be read, else the
  // reason as an HRESULT.
  HRESULT PackageReadable() const;
  bool Pause(unsigned ms);

  CBindCallback bind_;
  Utils::Thread worker_;
  std::atomic<bool> started_{false};
  std::atomic<bool> finished_{false};
  std::atomic<bool> closing_{false};
};
