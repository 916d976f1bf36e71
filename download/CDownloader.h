// The common face of the three ways the installer fetches its setup package.
#pragma once

#include <memory>
#include <string>

#include "download/DownloadOptions.h"
#include "utils/ReportCallback.h"
#include "utils/ReportCodes.h"

class CDownloader {
 public:
  CDownloader(const ReportCallback& report, const std::wstring& url, const std::wstring& packagePath,
              const DownloadOptions& options = {})
      : report_(report), url_(url), packagePath_(packagePath), options_(options) {}
  virtual ~CDownloader() = default;
  CDownloader(const CDownloader&) = delete;
  CDownloader& operator=(const CDownloader&) = delete;

  // Begins a download run on a worker thread and returns at once.
  virtual void Start() = 0;

  // True when the object has run and cannot run again: a new attempt needs
  // a new downloader.
  virtual bool IsSpent() const { return false; }

  // 2: the system URL download service, 3: several ranged connections,
  // anything else: one connection.
  static std::unique_ptr<CDownloader> Create(int downloadType, const ReportCallback& report, const std::wstring& url,
                                             const std::wstring& packagePath, const DownloadOptions& options = {});

 protected:
  enum class DigestResult { Accepted, Mismatch };
  // Compares the package's MD5 with the folder of the final address and
  // reports the notice (1006) the comparison calls for. On Mismatch the
  // caller asks for a retry or fails. computed is the package's digest when
  // it was taken while the bytes were written; empty: it is read from disk.
  DigestResult CheckDigest(const std::string& finalUrl, const wchar_t* missingNotice, const wchar_t* wrongNotice,
                           double noticeValue, const std::string& computed = std::string());

  ReportCallback report_;
  std::wstring url_;
  std::wstring packagePath_;
  DownloadOptions options_;
};
