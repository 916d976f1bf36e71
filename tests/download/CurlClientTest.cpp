// CurlClient on its own against the local download server: a retry resumes
// the part file without new header requests and its progress counts the
// bytes of the earlier attempt; and the single-connection downloader never
// reports success when the part file could not replace the package.
#include <gtest/gtest.h>

#include <curl/curl.h>

#include <mutex>
#include <vector>

#include "DownloadFixture.h"
#include "download/CCurlDownloader.h"
#include "download/CurlClient.h"
#include "download/FileMd5.h"
#include "utils/TextConvert.h"

using namespace DlTest;

namespace {

constexpr DWORD kWait = 60000;

::testing::Environment* const g_curl = ::testing::AddGlobalTestEnvironment(new CurlEnvironment);

struct ProgressCall {
  double speed, reserved, percent;
};

struct ProgressLog {
  std::mutex lock;
  std::vector<ProgressCall> calls;
  static void Record(void* owner, double speed, double reserved, double percent) {
    ProgressLog* self = static_cast<ProgressLog*>(owner);
    std::lock_guard<std::mutex> hold(self->lock);
    self->calls.push_back(ProgressCall{speed, reserved, percent});
  }
  std::vector<ProgressCall> Take() {
    std::lock_guard<std::mutex> hold(lock);
    std::vector<ProgressCall> out;
    out.swap(calls);
    return out;
  }
};

int Count(const std::vector<std::string>& lines, const std::string& prefix) {
  int n = 0;
  for (const std::string& line : lines) n += line.rfind(prefix, 0) == 0;
  return n;
}

}  // namespace

TEST(CurlClient, RetryResumesWithoutHeaderRequestsAndItsProgressCountsTheEarlierBytes) {
  // The first body request is cut at half the file; the second is slowed so
  // that it spans at least one whole second and reports progress.
  const std::string name = "blob-6000000.bin";
  const std::string tag = "t=client_resume";
  std::wstring folder = ScratchFolder(L"client_resume");
  std::wstring target = folder + L"\\__Package_Quelvox.exe";
  ProgressLog progress;
  CurlClient client(Url(name, "drop=3000000&drops=1&slow=10&" + tag), target, &progress, &ProgressLog::Record);

  EXPECT_EQ(client.Start(), 18);
  EXPECT_EQ(SizeOf(target + L".part"), 3000000);
  EXPECT_FALSE(Exists(target));
  EXPECT_EQ(client.Length(), 6000000.0);
  EXPECT_NE(client.FinalUrl().find("/files/" + ServedMd5(name) + "/" + name), std::string::npos) << client.FinalUrl();
  const int headsBefore = Count(Journal(tag), "HEAD ");
  EXPECT_GE(headsBefore, 1);
  progress.Take();

  EXPECT_EQ(client.Start(), 0);
  std::vector<std::string> lines = Journal(tag);
  EXPECT_EQ(Count(lines, "HEAD "), headsBefore);  // final address and length were kept
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind("GET /files/", 0), 0u) << lines.back();
  EXPECT_NE(lines.back().find("bytes=3000000-"), std::string::npos) << lines.back();

  // Only 3000000 of the 6000000 bytes travel in this attempt: a percent of
  // the bytes of this attempt alone could never pass 50.
  // A call before the first byte of this attempt reads exactly 50.
  std::vector<ProgressCall> calls = progress.Take();
  int beyondHalf = 0;
  for (const ProgressCall& c : calls) {
    EXPECT_GE(c.percent, 50.0);
    EXPECT_LE(c.percent, 100.0);
    EXPECT_EQ(c.reserved, 0.0);
    beyondHalf += c.percent > 50.0;
  }
  EXPECT_GE(beyondHalf, 1);

  EXPECT_TRUE(client.PartRenamed());
  EXPECT_FALSE(Exists(target + L".part"));
  EXPECT_EQ(Utils::FileMd5(target), ServedMd5(name));
}

TEST(CurlDownloader, AnOldPackageThatCannotBeReplacedIsNoSuccess) {
  // An older package, held open without delete sharing (as by a process
  // still running it), sits at the package path. The address carries no
  // usable digest, so only the failed rename tells that this download is
  // not what is there.
  std::wstring folder = ScratchFolder(L"curl_locked");
  std::wstring package = folder + L"\\__Package_Quelvox.exe";
  WriteBytes(package, std::string(4096, 'o'));
  HANDLE held = CreateFileW(package.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);

  Recorder rec;
  CCurlDownloader dl(rec.Callback(), Url("blob-2000014.bin", "digest=short&t=curl_locked"), package);
  dl.Start();
  ASSERT_TRUE(rec.WaitClosing(kWait));
  EXPECT_EQ(rec.Codes(), (std::vector<int32_t>{DL_CODE_START, DL_CODE_MD5_NOTICE, DL_CODE_RETRY}));
  // The retry resumes a part file that is already complete; however the
  // server and the library answer that, the run ends in failure.
  rec.Clear();
  dl.Start();
  ASSERT_TRUE(rec.WaitClosing(kWait));
  EXPECT_EQ(rec.Codes().front(), DL_CODE_START);
  EXPECT_EQ(rec.Codes().back(), DL_CODE_FAIL);
  EXPECT_EQ(rec.Count(DL_CODE_SUCCESS), 0);
  EXPECT_EQ(rec.All().back().text, L"LibCurl");
  CloseHandle(held);
  EXPECT_EQ(SizeOf(package), 4096);  // the old file was never reported as the package
}
