// Transfers that go silent: a server that stops sending in the middle of the
// body but keeps the connection open, and one that never answers a request.
// Each downloader ends such an attempt after the silence limit (shortened
// to two seconds here) and retries it within its budget, then delivers the
// whole package.
#include <gtest/gtest.h>

#include <curl/curl.h>

#include <memory>

#include "DownloadFixture.h"
#include "download/CDownloader.h"
#include "download/FileMd5.h"
#include "support/DebugChannel.h"
#include "utils/TextConvert.h"
#include "utils/net/TransferSettings.h"

using namespace DlTest;

namespace {

constexpr long kShortLimit = 2;

class ShortSilence : public CurlEnvironment {
 public:
  void SetUp() override {
    CurlEnvironment::SetUp();
    Net::TransferOptions options;
    options.silenceLimitSeconds = kShortLimit;
    Net::SetTransferOptions(options);
  }
};

::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new ShortSilence);

struct Case {
  int type;
  const char* faults;
  const char* tag;
};

// Runs one download to its closing report, answering 1005 as the
// controller does; returns the last report.
Report RunToEnd(int type, const std::string& query, const std::wstring& package, Recorder& rec) {
  std::unique_ptr<CDownloader> dl;
  ReportCallback forward = rec.Callback();
  dl = CDownloader::Create(
      type, [&](int32_t code, double value, const std::wstring& text) { forward(code, value, text); },
      Url("blob-3000000.bin", query), package);
  dl->Start();
  for (int run = 0; run < 2; ++run) {
    if (!rec.WaitClosing(120000)) break;
    Report last = rec.All().back();
    if (last.code != DL_CODE_RETRY) return last;
    rec.Clear();
    dl->Start();
  }
  auto all = rec.All();
  return all.empty() ? Report{0, 0, L""} : all.back();
}

void ExpectRecovers(const Case& c) {
  SCOPED_TRACE(std::string("type ") + std::to_string(c.type) + " " + c.faults);
  std::wstring folder = ScratchFolder(Utils::ToWide(c.tag, CP_UTF8));
  std::wstring package = folder + L"\\__Package_Quelvox.exe";
  const std::string query = std::string("t=") + c.tag + "&" + c.faults;
  Recorder rec;
  const DWORD began = GetTickCount();
  Report last = RunToEnd(c.type, query, package, rec);
  const DWORD took = GetTickCount() - began;
  EXPECT_EQ(last.code, DL_CODE_SUCCESS) << "value " << last.value;
  EXPECT_EQ(Utils::FileMd5(package), ServedMd5("blob-3000000.bin"));
  // At least one silent attempt was given up and replaced.
  EXPECT_GE(took, DWORD(kShortLimit * 1000));
  EXPECT_LT(took, DWORD(60000));
  EXPECT_GE(Journal(std::string("t=") + c.tag).size(), 3u);
}

}  // namespace

TEST(SilenceLimit, EveryDownloaderRecoversFromAConnectionThatGoesSilentMidBody) {
  for (const Case& c : {Case{1, "stall=700000&drops=1", "stall1"}, Case{3, "stall=700000&drops=1", "stall3"},
                        Case{2, "stall=700000&drops=1", "stall2"}})
    ExpectRecovers(c);
}

TEST(SilenceLimit, EveryDownloaderRecoversFromARequestThatIsNeverAnswered) {
  for (const Case& c : {Case{1, "hang=1", "hang1"}, Case{3, "hang=1", "hang3"}, Case{2, "hang=1", "hang2"}})
    ExpectRecovers(c);
}

TEST(SilenceLimit, HeaderRequestsEndAfterTheirTimeLimit) {
  // The single-connection downloader's header request never gets an answer;
  // the request ends (bounded in total time) and the next one goes on.
  ExpectRecovers(Case{1, "hanghead=1", "hanghead1"});
}

TEST(SilenceLimit, SingleConnectionResumesWhereTheSilentAttemptStopped) {
  std::wstring folder = ScratchFolder(L"stall_resume");
  Recorder rec;
  Report last = RunToEnd(1, "t=stall_resume&stall=700000&drops=1", folder + L"\\__Package_Quelvox.exe", rec);
  EXPECT_EQ(last.code, DL_CODE_SUCCESS);
  auto gets = Journal("t=stall_resume");
  ASSERT_FALSE(gets.empty());
  // The second body request asks for the rest only.
  EXPECT_NE(gets.back().find("bytes=700000-"), std::string::npos) << gets.back();
}

TEST(SilenceLimit, EveryDownloadTypeInstallsAfterASilentOrUnansweredConnection) {
  // The whole pipeline, with the limit shortened by its test switch.
  for (const char* fault : {"stall=600000&drops=1", "hang=1"}) {
    for (int type : {1, 3, 2}) {
      const std::string tag = std::string("pipe") + (fault[0] == 's' ? "stall" : "hang") + std::to_string(type);
      std::wstring folder = ScratchFolder(Utils::ToWide(tag, CP_UTF8));
      PipelineOutcome o =
          RunPipelineExe(L"-isenableapptelemetry=false -silencelimit=2 -downloadtype=" + std::to_wstring(type) +
                         L" -downloadurl=" + ServerBaseW() + L"/software/pkg.exe?" + Utils::ToWide(fault, CP_UTF8) +
                         L"&t=" + Utils::ToWide(tag, CP_UTF8) + L" \"-instdir=" + folder + L"\"");
      EXPECT_EQ(o.exitCode, 0u) << tag << "\n" << o.out;
      EXPECT_NE(o.out.find("2003 "), std::string::npos) << tag;
      EXPECT_GE(Journal("t=" + tag).size(), 3u) << tag;
    }
  }
}
