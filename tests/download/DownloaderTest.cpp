// The three downloaders against the local download server: complete
// downloads with their digest check, resume after dropped connections, the
// retry budgets with their log lines, digest notices and the single retry,
// and the faults that must end in a failure rather than a bad package.
#include <gtest/gtest.h>

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "DownloadFixture.h"
#include "download/CCurlDownloader.h"
#include "download/CMTCurlDownloader.h"
#include "download/CWinDownloader.h"
#include "support/TestPaths.h"
#include "download/CurlTls.h"
#include "download/FileMd5.h"
#include "download/RangeRecord.h"
#include "support/DebugChannel.h"
#include "utils/TextConvert.h"
#include "utils/Thread.h"

using namespace DlTest;

namespace {

constexpr DWORD kWait = 60000;

::testing::Environment* const g_curl = ::testing::AddGlobalTestEnvironment(new CurlEnvironment);

std::string Md5Of(const std::wstring& path) { return Utils::FileMd5(path); }

// Every run opens with 1001 and ends with exactly one closing report.
void ExpectWellFormedRun(const std::vector<int32_t>& codes) {
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.front(), DL_CODE_START);
  int closing = 0;
  for (int32_t c : codes) closing += (c == DL_CODE_SUCCESS || c == DL_CODE_FAIL || c == DL_CODE_RETRY);
  EXPECT_EQ(closing, 1);
}

// Holds a downloader of the given kind with its recorder.
template <class D>
struct DlRun {
  Recorder rec;
  std::wstring folder;
  std::wstring package;
  std::unique_ptr<D> dl;
  DlRun(const std::wstring& name, const std::wstring& url) {
    folder = ScratchFolder(name);
    package = folder + L"\\__Package_Quelvox.exe";
    dl = std::make_unique<D>(rec.Callback(), url, package);
  }
  bool Go(DWORD wait = kWait) {
    rec.Clear();
    dl->Start();
    return rec.WaitClosing(wait);
  }
  Report Last() const { return rec.All().back(); }
};

}  // namespace

// ---- single connection ------------------------------------------------------

TEST(CurlDownloader, DownloadsChecksAndRenamesThePartFile) {
  QvTest::DebugChannel log;
  DlRun<CCurlDownloader> run(L"curl_ok", Url("blob-2000000.bin", "t=curl_ok"));
  ASSERT_TRUE(run.Go());
  ExpectWellFormedRun(run.rec.Codes());
  EXPECT_EQ(run.Last().code, DL_CODE_SUCCESS);
  EXPECT_EQ(run.Last().text, L"LibCurl");
  EXPECT_EQ(Md5Of(run.package), ServedMd5("blob-2000000.bin"));
  EXPECT_FALSE(Exists(run.package + L".part"));
  // The header request learnt the final address; the body went straight there.
  auto gets = Journal("t=curl_ok");
  ASSERT_FALSE(gets.empty());
  EXPECT_EQ(gets.back().rfind("GET /files/" + ServedMd5("blob-2000000.bin") + "/blob-2000000.bin", 0), 0u)
      << gets.back();
  EXPECT_FALSE(log.Matching(L"(CurlClient::Start)").empty());
}

TEST(CurlDownloader, ResumesThePartFileAfterDroppedConnections) {
  QvTest::DebugChannel log;
  // Every body request is cut after 700000 bytes: three attempts, each
  // resuming where the previous one stopped.
  DlRun<CCurlDownloader> run(L"curl_resume", Url("blob-2000001.bin", "drop=700000&t=curl_resume"));
  ASSERT_TRUE(run.Go());
  EXPECT_EQ(run.Last().code, DL_CODE_SUCCESS);
  EXPECT_EQ(Md5Of(run.package), ServedMd5("blob-2000001.bin"));
  std::vector<std::string> ranges;
  for (const std::string& line : Journal("t=curl_resume"))
    if (line.rfind("GET /files/", 0) == 0) ranges.push_back(line.substr(line.rfind(' ') + 1));
  EXPECT_EQ(ranges, (std::vector<std::string>{"-", "bytes=700000-", "bytes=1400000-"}));
  EXPECT_EQ(log.Matching(L"CurlDownLoader Code=18").size(), 2u);
}

TEST(CurlDownloader, ResumesAPartFileLeftByAnEarlierAttempt) {
  // A part file written by the client itself (not a stale one from an
  // earlier installer run, which construction removes) is resumed.
  DlRun<CCurlDownloader> run(L"curl_part", Url("blob-2000002.bin", "drop=300000&drops=1&t=curl_part"));
  ASSERT_TRUE(run.Go());
  EXPECT_EQ(run.Last().code, DL_CODE_SUCCESS);
  auto lines = Journal("t=curl_part");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_NE(lines.back().find("bytes=300000-"), std::string::npos) << lines.back();
  // The first progress report after the resume already counts the earlier bytes.
  for (const Report& r : run.rec.All()) {
    if (r.code == DL_CODE_PROGRESS) {
      EXPECT_GT(r.value, 0.0);
    }
  }
}

TEST(CurlDownloader, StalePartFileFromAnEarlierRunIsDiscarded) {
  std::wstring folder = ScratchFolder(L"curl_stale");
  WriteBytes(folder + L"\\__Package_Quelvox.exe.part", std::string(5000, 'x'));
  Recorder rec;
  CCurlDownloader dl(rec.Callback(), Url("blob-2000003.bin", "t=curl_stale"), folder + L"\\__Package_Quelvox.exe");
  EXPECT_FALSE(Exists(folder + L"\\__Package_Quelvox.exe.part"));
  dl.Start();
  ASSERT_TRUE(rec.WaitClosing(kWait));
  EXPECT_EQ(Md5Of(folder + L"\\__Package_Quelvox.exe"), ServedMd5("blob-2000003.bin"));
}

TEST(CurlDownloader, SixAttemptsForServerErrorsThenFail) {
  QvTest::DebugChannel log;
  DlRun<CCurlDownloader> run(L"curl_500", Url("blob-2000004.bin", "get500=1&t=curl_500"));
  ASSERT_TRUE(run.Go());
  EXPECT_EQ(run.rec.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_FAIL}));
  EXPECT_EQ(run.Last().value, CURLE_HTTP_RETURNED_ERROR);
  EXPECT_EQ(run.Last().text, L"LibCurl");
  int gets = 0;
  for (const std::string& line : Journal("t=curl_500")) gets += line.rfind("GET /files/", 0) == 0;
  EXPECT_EQ(gets, 6);
  EXPECT_EQ(log.Matching(L"(CCurlDownloader::dlThreadFun)").size(), 5u);
  EXPECT_EQ(log.Matching(L"CurlDownLoader Code=22").size(), 5u);
}

TEST(CurlDownloader, TwelveAttemptsWhenEveryTransferEndsEarly) {
  QvTest::DebugChannel log;
  // 50000 bytes per attempt never completes a 2 MB file within the budget.
  DlRun<CCurlDownloader> run(L"curl_18", Url("blob-2000005.bin", "drop=50000&t=curl_18"));
  ASSERT_TRUE(run.Go());
  EXPECT_EQ(run.Last().code, DL_CODE_FAIL);
  EXPECT_EQ(run.Last().value, CURLE_PARTIAL_FILE);
  int gets = 0;
  for (const std::string& line : Journal("t=curl_18")) gets += line.rfind("GET /files/", 0) == 0;
  EXPECT_EQ(gets, 12);
  EXPECT_EQ(log.Matching(L"CurlDownLoader Code=18").size(), 11u);
}

TEST(CurlDownloader, LengthCheckAtOneMebibyte) {
  DlRun<CCurlDownloader> exact(L"curl_1m", Url("blob-1048576.bin", "t=curl_1m"));
  ASSERT_TRUE(exact.Go());
  EXPECT_EQ(exact.Last().code, DL_CODE_SUCCESS);

  DlRun<CCurlDownloader> small(L"curl_small", Url("blob-1048575.bin", "t=curl_small"));
  ASSERT_TRUE(small.Go());
  EXPECT_EQ(small.Last().code, DL_CODE_FAIL);
  EXPECT_EQ(small.Last().value, DL_FAIL_NO_LENGTH);
  int gets = 0;
  for (const std::string& line : Journal("t=curl_small")) gets += line.rfind("GET ", 0) == 0;
  EXPECT_EQ(gets, 0);  // no body request
}

TEST(CurlDownloader, HeadNotFoundGivesNoLength) {
  DlRun<CCurlDownloader> run(L"curl_404", Url("blob-2000006.bin", "head404=1&t=curl_404"));
  ASSERT_TRUE(run.Go());
  EXPECT_EQ(run.Last().code, DL_CODE_FAIL);
  EXPECT_EQ(run.Last().value, DL_FAIL_NO_LENGTH);
}

TEST(CurlDownloader, DigestNoticesAndTheSingleRetry) {
  struct Case {
    const char* query;
    std::vector<int32_t> first, second;
    const wchar_t* notice;
  } cases[] = {
      {"digest=upper&t=curl_upper",
       {DL_CODE_START, DL_CODE_MD5_NOTICE, DL_CODE_RETRY},
       {DL_CODE_START, DL_CODE_MD5_NOTICE, DL_CODE_FAIL},
       L"curl文件md5校验失败"},
      {"digest=wrong&t=curl_wrong",
       {DL_CODE_START, DL_CODE_MD5_NOTICE, DL_CODE_RETRY},
       {DL_CODE_START, DL_CODE_MD5_NOTICE, DL_CODE_FAIL},
       L"curl文件md5校验失败"},
      {"digest=short&t=curl_short",
       {DL_CODE_START, DL_CODE_MD5_NOTICE, DL_CODE_SUCCESS},
       {DL_CODE_START, DL_CODE_MD5_NOTICE, DL_CODE_SUCCESS},
       L"curl获取url-md5失败"},
  };
  for (const Case& c : cases) {
    DlRun<CCurlDownloader> run(L"curl_digest", Url("blob-2000007.bin", c.query));
    ASSERT_TRUE(run.Go()) << c.query;
    EXPECT_EQ(run.rec.Codes(), c.first) << c.query;
    EXPECT_EQ(run.rec.All()[run.rec.All().size() - 2].text, c.notice) << c.query;
    ASSERT_TRUE(run.Go()) << c.query;
    EXPECT_EQ(run.rec.Codes(), c.second) << c.query;
  }
}

TEST(CurlDownloader, RetryAskedFromInsideTheReportRunsOnceMore) {
  // The owner answers 1005 by calling Start() from the report itself, on
  // the downloader's own worker thread.
  Recorder rec;
  std::wstring folder = ScratchFolder(L"curl_reentry");
  std::unique_ptr<CCurlDownloader> dl;
  ReportCallback inner = rec.Callback();
  dl = std::make_unique<CCurlDownloader>(
      [&](int32_t code, double value, const std::wstring& text) {
        inner(code, value, text);
        if (code == DL_CODE_RETRY) dl->Start();
      },
      Url("blob-2000007.bin", "digest=upper&t=curl_reentry"), folder + L"\\__Package_Quelvox.exe");
  dl->Start();
  ASSERT_TRUE(rec.WaitClosing(kWait, {DL_CODE_FAIL}));
  EXPECT_EQ(rec.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_MD5_NOTICE, DL_CODE_RETRY, DL_CODE_START,
                                               DL_CODE_MD5_NOTICE, DL_CODE_FAIL}));
}

// ---- multi connection -------------------------------------------------------

namespace {

// The progress record beside the range file: how many bytes of each range
// the file holds. Empty when there is no whole record.
std::vector<int64_t> HeldPerRange(const std::wstring& package) {
  std::vector<int64_t> held;
  FILE* f = _wfopen((package + L".mtrec").c_str(), L"rb");
  if (!f) return held;
  std::string text;
  char block[4096];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0) text.append(block, n);
  std::fclose(f);
  RangeRecord record;
  if (RangeRecord::Parse(text, record))
    for (const RangeRecord::Range& r : record.ranges) held.push_back(r.next - r.start);
  return held;
}

bool RangeFilesGone(const std::wstring& package) {
  return !Exists(package + L".mtpart") && !Exists(package + L".mtrec");
}

std::vector<std::string> RangesOf(const std::string& tag) {
  std::vector<std::string> out;
  for (const std::string& line : Journal(tag))
    if (line.rfind("GET /files/", 0) == 0) out.push_back(line.substr(line.rfind(' ') + 1));
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

TEST(MTCurlDownloader, FifteenMebibytesInOnePartTwentyFiveInTwo) {
  QvTest::DebugChannel log;
  DlRun<CMTCurlDownloader> one(L"mt_15", Url("blob-15728640.bin", "t=mt_15"));
  ASSERT_TRUE(one.Go());
  EXPECT_EQ(one.Last().code, DL_CODE_SUCCESS);
  EXPECT_EQ(RangesOf("t=mt_15"), (std::vector<std::string>{"bytes=0-15728639"}));
  EXPECT_EQ(Md5Of(one.package), ServedMd5("blob-15728640.bin"));

  // An odd length: the second part takes the odd byte.
  DlRun<CMTCurlDownloader> two(L"mt_25", Url("blob-26214401.bin", "t=mt_25"));
  ASSERT_TRUE(two.Go());
  ExpectWellFormedRun(two.rec.Codes());
  EXPECT_EQ(two.Last().code, DL_CODE_SUCCESS);
  EXPECT_EQ(RangesOf("t=mt_25"), (std::vector<std::string>{"bytes=0-13107199", "bytes=13107200-26214400"}));
  EXPECT_EQ(Md5Of(two.package), ServedMd5("blob-26214401.bin"));
  // Both ranges went in place into one file, which became the package.
  EXPECT_TRUE(RangeFilesGone(two.package));
  // The listener reads the channel on its own thread: give it the last line.
  for (int i = 0; i < 50 && log.Matching(L"finish recv").size() < 2; ++i) Sleep(100);
  auto finished = log.Matching(L"finish recv");
  EXPECT_EQ(finished.size(), 2u);  // both downloads, each from its finishing thread
  for (const std::wstring& line : finished)
    EXPECT_NE(line.find(L"(CMTCurlDownloader::waitForFinishThreadFun)"), std::wstring::npos) << line;
}

TEST(MTCurlDownloader, EachPartSpendsItsBudgetThenTheRunAsksForOneRetry) {
  // Every GET is answered with 500: each part makes seven attempts (a budget
  // of 12 charged 2 per failure) with a log line for each of the six retries.
  // Without progress the part files go; the retry reuses the final address
  // and length (no header request) and is the last.
  QvTest::DebugChannel log;
  DlRun<CMTCurlDownloader> run(L"mt_500", Url("blob-20971532.bin", "get500=1&t=mt_500"));
  ASSERT_TRUE(run.Go(120000));
  EXPECT_EQ(run.rec.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_RETRY}));
  EXPECT_EQ(run.Last().value, CURLE_HTTP_RETURNED_ERROR);
  EXPECT_EQ(run.Last().text, L"LibCurl");
  std::vector<std::string> ranges = RangesOf("t=mt_500");
  ASSERT_EQ(ranges.size(), 14u);
  EXPECT_EQ(std::count(ranges.begin(), ranges.end(), "bytes=0-10485765"), 7);
  EXPECT_EQ(std::count(ranges.begin(), ranges.end(), "bytes=10485766-20971531"), 7);
  auto retries = log.Matching(L"CurlDownLoader Code=22");
  EXPECT_EQ(retries.size(), 12u);
  for (const std::wstring& line : retries)
    EXPECT_NE(line.find(L"(CMTCurlDownloader::downloadThreadFun)"), std::wstring::npos) << line;
  EXPECT_TRUE(RangeFilesGone(run.package));
  auto heads = [] {
    int n = 0;
    for (const std::string& line : Journal("t=mt_500")) n += line.rfind("HEAD ", 0) == 0;
    return n;
  };
  const int headsBefore = heads();
  EXPECT_GT(headsBefore, 0);

  ASSERT_TRUE(run.Go(120000));
  EXPECT_EQ(run.rec.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_FAIL}));
  EXPECT_EQ(run.Last().value, CURLE_HTTP_RETURNED_ERROR);
  EXPECT_EQ(RangesOf("t=mt_500").size(), 28u);
  EXPECT_EQ(heads(), headsBefore);
}

TEST(MTCurlDownloader, PartsResumeAfterDroppedConnections) {
  QvTest::DebugChannel log;
  // The first two body requests (one per part) are cut after 3000000 bytes;
  // each part's next request starts after the bytes already in its file.
  DlRun<CMTCurlDownloader> run(L"mt_drop", Url("blob-20971522.bin", "drop=3000000&drops=2&t=mt_drop"));
  ASSERT_TRUE(run.Go());
  EXPECT_EQ(run.Last().code, DL_CODE_SUCCESS);
  EXPECT_EQ(RangesOf("t=mt_drop"), (std::vector<std::string>{"bytes=0-10485760", "bytes=10485761-20971521",
                                                             "bytes=13485761-20971521", "bytes=3000000-10485760"}));
  EXPECT_EQ(Md5Of(run.package), ServedMd5("blob-20971522.bin"));
  EXPECT_EQ(log.Matching(L"CurlDownLoader Code=18").size(), 2u);
}

TEST(MTCurlDownloader, RetryAfterProgressResumesThePartFiles) {
  // Every body request is cut after 300000 bytes: a part's thirteen
  // attempts (twelve retries of code 18) cannot finish its 10 MiB, so the
  // run fails after progress (1005, 18).
  // The part files stay and the retry run resumes each of them.
  DlRun<CMTCurlDownloader> run(L"mt_retry", Url("blob-20971524.bin", "drop=300000&t=mt_retry"));
  ASSERT_TRUE(run.Go(120000));
  EXPECT_EQ(run.Last().code, DL_CODE_RETRY);
  EXPECT_EQ(run.Last().value, CURLE_PARTIAL_FILE);
  EXPECT_EQ(HeldPerRange(run.package), (std::vector<int64_t>{3900000, 3900000}));
  EXPECT_EQ(SizeOf(run.package + L".mtpart"), 20971524);  // sized for the package from the start
  size_t firstRun = Journal("t=mt_retry").size();
  ASSERT_TRUE(run.Go(120000));
  EXPECT_EQ(run.Last().code, DL_CODE_FAIL);
  EXPECT_EQ(run.Last().value, CURLE_PARTIAL_FILE);
  auto lines = Journal("t=mt_retry");
  std::vector<std::string> retryRanges;
  for (size_t i = firstRun; i < lines.size(); ++i)
    if (lines[i].rfind("GET /files/", 0) == 0) retryRanges.push_back(lines[i].substr(lines[i].rfind(' ') + 1));
  ASSERT_GE(retryRanges.size(), 2u);
  std::sort(retryRanges.begin(), retryRanges.begin() + 2);
  EXPECT_EQ(retryRanges[0], "bytes=14385762-20971523");
  EXPECT_EQ(retryRanges[1], "bytes=3900000-10485761");
  // A final failure after progress leaves the parts to the owner's clean-up
  // of the package path; the package itself was never made.
  EXPECT_FALSE(Exists(run.package));
}

TEST(MTCurlDownloader, ALaterInstallerRunResumesEachRangeFromTheRecord) {
  // The first 26 body requests are cut after 300000 bytes: both parts of the
  // first downloader spend their budgets (13 attempts each) and the run asks
  // for its retry with 3900000 bytes of each range on disk. That installer
  // goes away; a new downloader for the same package resumes each range
  // where the record says, and the digest covers the bytes of both runs.
  const std::wstring url = Url("blob-20971534.bin", "drop=300000&drops=26&t=mt_later");
  std::wstring package;
  {
    DlRun<CMTCurlDownloader> first(L"mt_later", url);
    package = first.package;
    ASSERT_TRUE(first.Go(120000));
    EXPECT_EQ(first.Last().code, DL_CODE_RETRY);
    EXPECT_EQ(HeldPerRange(package), (std::vector<int64_t>{3900000, 3900000}));
  }
  size_t before = Journal("t=mt_later").size();
  Recorder rec;
  CMTCurlDownloader later(rec.Callback(), url, package);
  later.Start();
  ASSERT_TRUE(rec.WaitClosing(kWait));
  EXPECT_EQ(rec.All().back().code, DL_CODE_SUCCESS);
  EXPECT_EQ(Md5Of(package), ServedMd5("blob-20971534.bin"));
  EXPECT_TRUE(RangeFilesGone(package));
  auto lines = Journal("t=mt_later");
  std::vector<std::string> ranges;
  for (size_t i = before; i < lines.size(); ++i)
    if (lines[i].rfind("GET /files/", 0) == 0) ranges.push_back(lines[i].substr(lines[i].rfind(' ') + 1));
  std::sort(ranges.begin(), ranges.end());
  EXPECT_EQ(ranges, (std::vector<std::string>{"bytes=14385767-20971533", "bytes=3900000-10485766"}));
}

TEST(MTCurlDownloader, ARecordOfAnotherPackageIsNotResumed) {
  // A record and range file for another address (or a damaged record) are
  // dropped: every range starts at its first byte.
  DlRun<CMTCurlDownloader> run(L"mt_foreign", Url("blob-20971536.bin", "t=mt_foreign"));
  RangeRecord foreign;
  foreign.url = "http://127.0.0.1:1/files/00000000000000000000000000000000/other.bin";
  foreign.length = 20971536;
  foreign.ranges = {{0, 10485767, 5000000}, {10485768, 20971535, 15000000}};
  for (const std::string& text : {foreign.Format(), std::string("quelvox-ranges 1\nlength 20971536\n")}) {
    FILE* f = _wfopen((run.package + L".mtrec").c_str(), L"wb");
    ASSERT_TRUE(f);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    f = _wfopen((run.package + L".mtpart").c_str(), L"wb");
    ASSERT_TRUE(f);
    std::fseek(f, 20971535, SEEK_SET);
    std::fputc('x', f);
    std::fclose(f);
    size_t before = Journal("t=mt_foreign").size();
    run.dl =
        std::make_unique<CMTCurlDownloader>(run.rec.Callback(), Url("blob-20971536.bin", "t=mt_foreign"), run.package);
    ASSERT_TRUE(run.Go());
    EXPECT_EQ(run.Last().code, DL_CODE_SUCCESS);
    EXPECT_EQ(Md5Of(run.package), ServedMd5("blob-20971536.bin"));
    auto lines = Journal("t=mt_foreign");
    std::vector<std::string> ranges;
    for (size_t i = before; i < lines.size(); ++i)
      if (lines[i].rfind("GET /files/", 0) == 0) ranges.push_back(lines[i].substr(lines[i].rfind(' ') + 1));
    std::sort(ranges.begin(), ranges.end());
    EXPECT_EQ(ranges, (std::vector<std::string>{"bytes=0-10485767", "bytes=10485768-20971535"}));
  }
}

TEST(MTCurlDownloader, RangeIgnoringServerFailsInsteadOfCorrupting) {
  QvTest::DebugChannel log;
  DlRun<CMTCurlDownloader> run(L"mt_norange", Url("blob-20971526.bin", "norange=1&t=mt_norange"));
  ASSERT_TRUE(run.Go(120000));
  EXPECT_EQ(run.Last().code, DL_CODE_RETRY);
  EXPECT_EQ(run.Last().value, CURLE_WRITE_ERROR);  // write error: the writer refused the bytes
  // The first part took its own range from the start of the whole file; the
  // second refused the file's first bytes and holds nothing.
  EXPECT_EQ(HeldPerRange(run.package), (std::vector<int64_t>{10485763, 0}));
  size_t firstRun = Journal("t=mt_norange").size();
  ASSERT_TRUE(run.Go(120000));
  EXPECT_EQ(run.Last().code, DL_CODE_FAIL);
  EXPECT_EQ(run.Last().value, CURLE_WRITE_ERROR);
  EXPECT_FALSE(Exists(run.package));
  // The retry starts no transfer for the part that already holds its range.
  auto lines = Journal("t=mt_norange");
  int gets = 0;
  for (size_t i = firstRun; i < lines.size(); ++i) {
    if (lines[i].rfind("GET /files/", 0) != 0) continue;
    ++gets;
    EXPECT_EQ(lines[i].substr(lines[i].rfind(' ') + 1), "bytes=10485763-20971525");
  }
  EXPECT_EQ(gets, 7);
}

TEST(MTCurlDownloader, BytesBeyondTheRangeNeverReachThePackage) {
  // The first part is sent 100 bytes past its last byte (the start of the
  // second part). Neither the library nor the part writer takes more than
  // the range asked for, so the package is still exact.
  DlRun<CMTCurlDownloader> two(L"mt_over", Url("blob-20971528.bin", "overrange=100&t=mt_over"));
  ASSERT_TRUE(two.Go(120000));
  EXPECT_EQ(two.Last().code, DL_CODE_SUCCESS);
  EXPECT_EQ(Md5Of(two.package), ServedMd5("blob-20971528.bin"));
}

TEST(MTCurlDownloader, NoLengthOrUnknownPackageFailsAtOnce) {
  DlRun<CMTCurlDownloader> run(L"mt_nolen", Url("blob-2000011.bin", "nolength=1&t=mt_nolen"));
  ASSERT_TRUE(run.Go());
  EXPECT_EQ(run.rec.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_FAIL}));
  EXPECT_EQ(run.Last().value, DL_FAIL_WITHOUT_CODE);
}

TEST(MTCurlDownloader, DigestMismatchRetriesOnceAndDeletesThePackage) {
  QvTest::DebugChannel log;
  DlRun<CMTCurlDownloader> run(L"mt_upper", Url("blob-2000012.bin", "digest=upper&t=mt_upper"));
  ASSERT_TRUE(run.Go());
  EXPECT_EQ(run.rec.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_MD5_NOTICE, DL_CODE_RETRY}));
  EXPECT_EQ(run.rec.All()[run.rec.All().size() - 2].text, L"mtcurl文件md5校验失败");
  EXPECT_FALSE(Exists(run.package));
  ASSERT_TRUE(run.Go());
  EXPECT_EQ(run.rec.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_MD5_NOTICE, DL_CODE_FAIL}));
  EXPECT_FALSE(Exists(run.package));
  // The listener reads the channel on its own thread: wait for the last line.
  EXPECT_TRUE(log.WaitFor(L"finish recv, md5 chaek failed and retry failed.", 5000));
  EXPECT_EQ(log.Matching(L"finish recv, md5 chaek failed retry once.").size(), 1u);
  EXPECT_EQ(log.Matching(L"finish recv, md5 chaek failed and retry failed.").size(), 1u);
}

TEST(MTCurlDownloader, NoDigestInTheAddressIsANoticeNotAFailure) {
  DlRun<CMTCurlDownloader> run(L"mt_short", Url("blob-2000019.bin", "digest=short&t=mt_short"));
  ASSERT_TRUE(run.Go());
  EXPECT_EQ(run.rec.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_MD5_NOTICE, DL_CODE_SUCCESS}));
  EXPECT_EQ(run.rec.All()[run.rec.All().size() - 2].text, L"mtcurl获取url-md5失败");
  EXPECT_EQ(run.rec.All()[run.rec.All().size() - 2].value, DL_FAIL_WITHOUT_CODE);
  EXPECT_EQ(run.Last().value, DL_SUCCESS_VALUE);
  EXPECT_EQ(run.Last().text, L"LibCurl");
  EXPECT_EQ(Md5Of(run.package), ServedMd5("blob-2000019.bin"));
}

TEST(MTCurlDownloader, APartFailureUsesUpTheRetryADigestMismatchWouldAskFor) {
  // The first thirteen GETs are cut after 100000 bytes: the single part
  // spends its budget of twelve retries and the run asks for its one retry
  // after progress. The retry resumes the part file, completes the package,
  // and the mismatching digest then ends the downloader for good.
  DlRun<CMTCurlDownloader> run(L"mt_shared", Url("blob-2000018.bin", "drop=100000&drops=13&digest=upper&t=mt_shared"));
  ASSERT_TRUE(run.Go(120000));
  EXPECT_EQ(run.rec.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_RETRY}));
  EXPECT_EQ(run.Last().value, CURLE_PARTIAL_FILE);
  double previous = 0;
  int progress = 0;
  for (const Report& r : run.rec.All()) {
    if (r.code != DL_CODE_PROGRESS) continue;
    ++progress;
    EXPECT_GT(r.value, previous);
    EXPECT_LE(r.value, 1.0);
    previous = r.value;
  }
  EXPECT_GT(progress, 0);
  EXPECT_EQ(HeldPerRange(run.package), (std::vector<int64_t>{1300000}));

  ASSERT_TRUE(run.Go(120000));
  EXPECT_EQ(run.rec.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_MD5_NOTICE, DL_CODE_FAIL}));
  EXPECT_EQ(run.rec.All()[run.rec.All().size() - 2].text, L"mtcurl文件md5校验失败");
  EXPECT_EQ(run.Last().value, DL_FAIL_WITHOUT_CODE);
  auto ranges = RangesOf("t=mt_shared");
  ASSERT_EQ(ranges.size(), 14u);
  EXPECT_EQ(std::count(ranges.begin(), ranges.end(), "bytes=1300000-2000017"), 1);
  EXPECT_FALSE(Exists(run.package));
}

// ---- system service ---------------------------------------------------------

TEST(WinDownloader, DownloadsThroughTheSystemServiceOnce) {
  DlRun<CWinDownloader> run(L"win_ok", Url("blob-2000013.bin", "t=win_ok"));
  ASSERT_TRUE(run.Go());
  EXPECT_EQ(run.rec.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_SUCCESS}));
  EXPECT_EQ(run.Last().text, L"URLDownloadToFile");
  EXPECT_EQ(Md5Of(run.package), ServedMd5("blob-2000013.bin"));
  // It runs once per object: a second Start() does nothing.
  run.rec.Clear();
  run.dl->Start();
  Sleep(500);
  EXPECT_TRUE(run.rec.All().empty());
}

TEST(WinDownloader, BlankInTheAddressIsSentAsPlus) {
  DlRun<CWinDownloader> run(L"win_blank", Url("blob-2000013.bin", "t=win blank"));
  ASSERT_TRUE(run.Go());
  EXPECT_EQ(run.Last().code, DL_CODE_SUCCESS);
  auto lines = Journal("t=win%2Bblank");  // the journal query is form-decoded
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().rfind("GET /software/blob-2000013.bin?t=win+blank", 0), 0u) << lines.front();
}

TEST(WinDownloader, ThreeAttemptsThenTheServiceFailureCode) {
  // Nothing listens on this port.
  DlRun<CWinDownloader> run(L"win_fail", L"http://127.0.0.1:18319/software/none.bin");
  ASSERT_TRUE(run.Go());
  EXPECT_EQ(run.rec.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_FAIL}));
  EXPECT_LT(run.Last().value, 0);  // a failing HRESULT, signed
  EXPECT_EQ(run.Last().text, L"URLDownloadToFile");
}

TEST(Downloaders, DestroyedWhileRunning) {
  // Destruction stops the transfers and waits for the workers; nothing is
  // reported afterwards and nothing crashes.
  Recorder rec;
  std::wstring folder = ScratchFolder(L"destroy");
  {
    CMTCurlDownloader mt(rec.Callback(), Url("blob-20971530.bin", "rate=2000000&t=destroy_mt"), folder + L"\\a.exe");
    mt.Start();
    Sleep(1500);
  }
  {
    CCurlDownloader curl(rec.Callback(), Url("blob-2000014.bin", "rate=500000&t=destroy_curl"), folder + L"\\b.exe");
    curl.Start();
    Sleep(1500);
  }
  size_t seen = rec.All().size();
  Sleep(1000);
  EXPECT_EQ(rec.All().size(), seen);
  for (const Report& r : rec.All()) EXPECT_TRUE(r.code == DL_CODE_START || r.code == DL_CODE_PROGRESS) << r.code;
}

// ---- what every downloader must refuse -----------------------------------

TEST(Downloaders, NoSuccessWithoutAReadablePackage) {
  // A folder sits at the package path: the finished part file cannot be
  // renamed to it (nor the parts joined into it), and there is no package to
  // read. No downloader reports 1003: the curl-based ones fail the run and
  // then the retry, the system service fails its three attempts.
  const std::string name = "blob-2000016.bin";
  {
    DlRun<CCurlDownloader> run(L"nopkg_curl", Url(name, "t=nopkg_curl"));
    CreateDirectoryW(run.package.c_str(), nullptr);
    ASSERT_TRUE(run.Go());
    EXPECT_EQ(run.rec.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_MD5_NOTICE, DL_CODE_RETRY}));
    EXPECT_EQ(run.rec.All()[run.rec.All().size() - 2].text, L"curl文件md5校验失败");
    ASSERT_TRUE(run.Go());
    EXPECT_EQ(run.Last().code, DL_CODE_FAIL);
    EXPECT_EQ(run.rec.Count(DL_CODE_SUCCESS), 0);
  }
  {
    // Without a digest in the address there is nothing to compare, but the
    // missing package still fails the run.
    DlRun<CCurlDownloader> run(L"nopkg_curl_short", Url(name, "digest=short&t=nopkg_short"));
    CreateDirectoryW(run.package.c_str(), nullptr);
    ASSERT_TRUE(run.Go());
    EXPECT_EQ(run.rec.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_MD5_NOTICE, DL_CODE_RETRY}));
    EXPECT_EQ(run.rec.All()[run.rec.All().size() - 2].text, L"curl获取url-md5失败");
  }
  {
    DlRun<CMTCurlDownloader> run(L"nopkg_mt", Url(name, "t=nopkg_mt"));
    CreateDirectoryW(run.package.c_str(), nullptr);
    ASSERT_TRUE(run.Go());
    EXPECT_EQ(run.Last().code, DL_CODE_RETRY);
    EXPECT_EQ(run.Last().value, DL_FAIL_RANGE_FILE);
    ASSERT_TRUE(run.Go());
    EXPECT_EQ(run.Last().code, DL_CODE_FAIL);
    EXPECT_EQ(run.rec.Count(DL_CODE_SUCCESS), 0);
    EXPECT_TRUE(RangeFilesGone(run.package));
  }
  {
    DlRun<CWinDownloader> run(L"nopkg_win", Url(name, "t=nopkg_win"));
    CreateDirectoryW(run.package.c_str(), nullptr);
    ASSERT_TRUE(run.Go());
    EXPECT_EQ(run.rec.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_FAIL}));
  }
}

namespace {

size_t Keep(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// The HTTPS instance of the test server, whose certificate no trusted root
// has signed.
std::string TlsBase() {
  const char* port = std::getenv("QV_DL_TLS_PORT");
  return std::string("https://127.0.0.1:") + (port ? port : "18302");
}

// The roots file where libcurl can open it: curl takes the name in the ANSI
// code page, which may lack characters of the build folder's path, so the
// file is copied into the (plain) temporary folder first.
std::string RootsFile() {
  wchar_t temp[MAX_PATH + 1] = {};
  DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  std::wstring copy = std::wstring(temp, n) + L"qv_tls_roots.pem";
  CopyFileW(TestPaths::EnvFolder(L"QV_DL_TLS_ROOTS").c_str(), copy.c_str(), FALSE);
  return Utils::ToNarrow(copy, 0);
}

// A GET through `configure`d handle; the curl code, the body in `body`.
template <class F>
CURLcode Get(const std::string& url, std::string* body, F configure) {
  CURL* h = curl_easy_init();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, Keep);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, body);
  curl_easy_setopt(h, CURLOPT_TIMEOUT, 120L);
  configure(h);
  CURLcode rc = curl_easy_perform(h);
  curl_easy_cleanup(h);
  return rc;
}

}  // namespace

TEST(Downloaders, AnUntrustedHttpsServerIsRefused) {
  // The package runs with administrator rights, so no downloader accepts a
  // server it cannot verify. The system's TLS layer under Wine does not
  // check certificates for libcurl, so libcurl is handed a root list of its
  // own (one unrelated root) and checks the chain itself.
  const std::string url = TlsBase() + "/software/blob-2000017.bin";
  std::string body;
  ASSERT_EQ(Get(url, &body,
                [](CURL* h) {
                  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 0L);
                  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 0L);
                }),
            CURLE_OK)
      << "the HTTPS server works when nobody checks it";
  EXPECT_EQ(body.size(), 2000017u);

  CurlTls::SetTrustedRoots(RootsFile());
  body.clear();
  EXPECT_NE(Get(url, &body, [](CURL* h) { CurlTls::KeepVerification(h); }), CURLE_OK);

  const std::wstring wurl = Utils::ToWide(url, 65001);
  {
    DlRun<CCurlDownloader> run(L"tls_curl", wurl);
    ASSERT_TRUE(run.Go());
    EXPECT_EQ(run.rec.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_FAIL}));
    EXPECT_FALSE(Exists(run.package));
    EXPECT_FALSE(Exists(run.package + L".part"));
  }
  {
    DlRun<CMTCurlDownloader> run(L"tls_mt", wurl);
    ASSERT_TRUE(run.Go());
    EXPECT_EQ(run.rec.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_FAIL}));
    EXPECT_FALSE(Exists(run.package));
  }
  {
    // The system service checks the certificate by itself.
    DlRun<CWinDownloader> run(L"tls_win", wurl);
    ASSERT_TRUE(run.Go());
    EXPECT_EQ(run.rec.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_FAIL}));
    EXPECT_FALSE(Exists(run.package));
  }
  CurlTls::SetTrustedRoots("");
}

// A thread that cannot start ends the run at once with 1004 and
// DL_FAIL_NO_THREAD, before any request; the downloader stays usable.
TEST(Downloaders, AThreadThatCannotStartEndsTheRunWithAFailure) {
  struct {
    const wchar_t* refused;  // the thread name refused once
    std::vector<int32_t> codes;
  } mt[] = {
      {L"ABDEF", {DL_CODE_FAIL}},                          // the start thread
      {L"DownloadFinish", {DL_CODE_START, DL_CODE_FAIL}},  // the finishing thread: no part starts
  };
  for (auto& c : mt) {
    const std::string tag = "nothread_mt_" + Utils::ToNarrow(c.refused, 0);
    DlRun<CMTCurlDownloader> run(L"nothread_mt", Url("blob-2000020.bin", "t=" + tag));
    Utils::Thread::FailStartsForTest(c.refused, 1);
    ASSERT_TRUE(run.Go());
    EXPECT_EQ(run.rec.Codes(), c.codes) << tag;
    EXPECT_EQ(run.Last().value, DL_FAIL_NO_THREAD) << tag;
    EXPECT_EQ(run.Last().text, L"LibCurl");
    // No part asked for a byte: at most the header request was made.
    for (const std::string& line : Journal("t=" + tag)) EXPECT_NE(line.rfind("HEAD ", 0), std::string::npos) << line;
    ASSERT_TRUE(run.Go());
    EXPECT_EQ(run.Last().code, DL_CODE_SUCCESS) << tag;
  }
  {
    DlRun<CCurlDownloader> run(L"nothread_curl", Url("blob-2000020.bin", "t=nothread_curl"));
    Utils::Thread::FailStartsForTest(L"ABDEF", 1);
    ASSERT_TRUE(run.Go());
    EXPECT_EQ(run.rec.Codes(), (std::vector<int32_t>{DL_CODE_FAIL}));
    EXPECT_EQ(run.Last().value, DL_FAIL_NO_THREAD);
    EXPECT_EQ(run.Last().text, L"LibCurl");
    EXPECT_TRUE(Journal("t=nothread_curl").empty());
    ASSERT_TRUE(run.Go());
    EXPECT_EQ(run.Last().code, DL_CODE_SUCCESS);
  }
  {
    // The system service's worker is made with the object; the object is
    // spent afterwards, like after any run.
    Utils::Thread::FailStartsForTest(L"ABDEF", 1);
    DlRun<CWinDownloader> run(L"nothread_win", Url("blob-2000020.bin", "t=nothread_win"));
    ASSERT_TRUE(run.Go());
    EXPECT_EQ(run.rec.Codes(), (std::vector<int32_t>{DL_CODE_FAIL}));
    EXPECT_EQ(run.Last().value, DL_FAIL_NO_THREAD);
    EXPECT_EQ(run.Last().text, L"URLDownloadToFile");
    EXPECT_TRUE(run.dl->IsSpent());
  }
  {
    // Its watchdog: without it a silent service would never return, so the
    // service is not called.
    DlRun<CWinDownloader> run(L"nothread_watch", Url("blob-2000020.bin", "t=nothread_watch"));
    Utils::Thread::FailStartsForTest(L"ABDEF", 1);
    ASSERT_TRUE(run.Go());
    EXPECT_EQ(run.rec.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_FAIL}));
    EXPECT_EQ(run.Last().value, DL_FAIL_NO_THREAD);
    EXPECT_TRUE(Journal("t=nothread_watch").empty());
    EXPECT_TRUE(run.dl->IsSpent());
  }
}

// A part without a thread stays undone: the run asks for a retry with
// DL_FAIL_PART_UNDONE, and the retry completes the package.
TEST(MTCurlDownloader, APartWithoutAThreadIsRetried) {
  DlRun<CMTCurlDownloader> run(L"nothread_part", Url("blob-2000021.bin", "t=nothread_part"));
  Utils::Thread::FailStartsForTest(L"DownloadPart", 1);
  ASSERT_TRUE(run.Go());
  EXPECT_EQ(run.rec.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_RETRY}));
  EXPECT_EQ(run.Last().value, DL_FAIL_PART_UNDONE);
  ASSERT_TRUE(run.Go());
  EXPECT_EQ(run.Last().code, DL_CODE_SUCCESS);
  EXPECT_EQ(Md5Of(run.package), ServedMd5("blob-2000021.bin"));
}
