/*
 * Chooses the downloader for a download type and checks a finished package's MD5. Create maps type
 * 2 and 3 to their classes and any other value to the single-connection one. CheckDigest gets the
 * expected digest for the final address from DigestRule, compares it with the given or freshly
 * read digest, and reports the MD5 notice when none is usable or they differ.
 */
#include "download/CDownloader.h"

#include "download/CCurlDownloader.h"
#include "download/CMTCurlDownloader.h"
#include "download/CWinDownloader.h"
#include "download/DigestRule.h"
#include "download/FileMd5.h"
#include "utils/TextConvert.h"

std::unique_ptr<CDownloader> CDownloader::Create(int downloadType, const ReportCallback& report,
                                                 const std::wstring& url, const std::wstring& packagePath,
                                                 const DownloadOptions& options) {
  switch (downloadType) {
    case 2:
      return std::make_unique<CWinDownloader>(report, url, packagePath, options);
    case 3:
      return std::make_unique<CMTCurlDownloader>(report, url, packagePath, options);
    default:
      // Example: types 0, 1 or an unknown 7 all get one connection.
      return std::make_unique<CCurlDownloader>(report, url, packagePath, options);
  }
}

CDownloader::DigestResult CDownloader::CheckDigest(const std::string& finalUrl, const wchar_t* missingNotice,
                                                   const wchar_t* wrongNotice, double noticeValue,
                                                   const std::string& computed) {
  std::string expected = DigestRule::ExpectedDigest(finalUrl);
  // An empty computed digest hashes the file on disk instead; an unreadable file leaves actual
  // empty.
  std::string actual = computed.empty() ? Utils::FileMd5(packagePath_) : computed;
  if (!DigestRule::IsUsable(expected)) {
    report_(DL_CODE_MD5_NOTICE, noticeValue, missingNotice);
    // Nothing to compare with, but a package that is not there (or cannot
    // be read) is never handed on as a success.
    return actual.empty() ? DigestResult::Mismatch : DigestResult::Accepted;
  }
  // Plain string comparison, so letter case must match exactly.
  if (actual != expected) {
    report_(DL_CODE_MD5_NOTICE, noticeValue, wrongNotice);
    return DigestResult::Mismatch;
  }
  return DigestResult::Accepted;
}
