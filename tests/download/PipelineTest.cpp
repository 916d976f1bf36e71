// The whole download-install pipeline: QuelvoxPipeline.exe as a child
// process against the local server and the stand-in setup package, and the
// controller in-process for the package clean-up rules.
#include <gtest/gtest.h>

#include <curl/curl.h>
#include <shlobj.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdlib>
#include <memory>
#include <sstream>

#include "DownloadFixture.h"
#include "download/TrustDecision.h"
#include "install/CDownloadInstaller.h"
#include "support/DebugChannel.h"
#include "utils/TextConvert.h"
#include "utils/Thread.h"

using namespace DlTest;

namespace {

struct Outcome {
  DWORD exitCode = 9999;
  std::vector<std::string> lines;
  bool Has(const std::string& prefix) const {
    for (const std::string& l : lines)
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }
  size_t IndexOf(const std::string& prefix) const {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind(prefix, 0) == 0) return i;
    return size_t(-1);
  }
};

// Runs the pipeline with the given switches and collects its stdout lines.
Outcome RunPipeline(const std::wstring& switches, bool analytics = false) {
  Outcome out;
  std::wstring exe = BuildPath("bin/QuelvoxPipeline.exe");
  std::wstring cmd = L"\"" + exe + L"\" -isenableapptelemetry=" + (analytics ? L"true " : L"false ") + switches;
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) return out;
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = writeEnd;
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION pi{};
  std::vector<wchar_t> buffer(cmd.begin(), cmd.end());
  buffer.push_back(0);
  BOOL ok = CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
  CloseHandle(writeEnd);
  if (!ok) {
    CloseHandle(readEnd);
    return out;
  }
  std::string text;
  char chunk[4096];
  DWORD got;
  while (ReadFile(readEnd, chunk, sizeof chunk, &got, nullptr) && got > 0) text.append(chunk, got);
  WaitForSingleObject(pi.hProcess, 120000);
  GetExitCodeProcess(pi.hProcess, &out.exitCode);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  CloseHandle(readEnd);
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.lines.push_back(line);
  }
  return out;
}

std::wstring PackageUrl(const std::string& query) {
  return ServerBaseW() + L"/software/pkg.exe" + (query.empty() ? L"" : L"?" + Utils::ToWide(query, 65001));
}

}  // namespace

TEST(Pipeline, EachDownloadTypeInstallsAndDeletesThePackage) {
  struct Case {
    int type;
    const char* success;
  } cases[] = {{1, "1003 0 LibCurl"}, {2, "1003 0 URLDownloadToFile"}, {3, "1003 0 LibCurl"}, {0, "1003 0 LibCurl"}};
  for (const Case& c : cases) {
    std::wstring folder = ScratchFolder(L"pipe_type" + std::to_wstring(c.type));
    Outcome o = RunPipeline(L"-downloadurl=" + PackageUrl("t=pipe" + std::to_string(c.type)) + L" -downloadtype=" +
                            std::to_wstring(c.type) + L" \"-instdir=" + folder + L"\"");
    EXPECT_EQ(o.exitCode, 0u) << c.type;
    ASSERT_FALSE(o.lines.empty()) << c.type;
    EXPECT_EQ(o.lines.front(), "1001 1 ") << c.type;
    EXPECT_TRUE(o.Has(c.success)) << c.type;
    EXPECT_LT(o.IndexOf(c.success), o.IndexOf("2001 ")) << c.type;
    EXPECT_EQ(o.lines.back(), "2003 0 ") << c.type;
    EXPECT_FALSE(Exists(folder + L"\\__Package_Quelvox.exe")) << c.type;
    EXPECT_TRUE(Exists(folder + L"\\Quelvox.exe")) << c.type;
  }
}

TEST(Pipeline, FailedDownloadStopsWithNoPackageLeft) {
  std::wstring folder = ScratchFolder(L"pipe_404");
  Outcome o = RunPipeline(L"-downloadurl=" + PackageUrl("head404=1&t=pipe404") + L" -downloadtype=1 \"-instdir=" +
                          folder + L"\"");
  EXPECT_EQ(o.exitCode, 1u);
  ASSERT_FALSE(o.lines.empty());
  EXPECT_EQ(o.lines.back(), "1004 -998 LibCurl");
  EXPECT_FALSE(Exists(folder + L"\\__Package_Quelvox.exe"));
}

TEST(Pipeline, OldVersionIsUninstalledBeforeTheDownload) {
  // An installation made by the package, then a new one over it that first
  // runs the old uninstaller.
  std::wstring folder = ScratchFolder(L"pipe_old");
  Outcome first =
      RunPipeline(L"-downloadurl=" + PackageUrl("t=pipeold1") + L" -downloadtype=1 \"-instdir=" + folder + L"\"");
  ASSERT_EQ(first.exitCode, 0u);
  ASSERT_TRUE(Exists(folder + L"\\uninst.ep"));
  Outcome o = RunPipeline(L"-downloadurl=" + PackageUrl("t=pipeold2") + L" -downloadtype=1 \"-instdir=" + folder +
                          L"\" \"-olduninstaller=" + folder + L"\\uninst.ep\"");
  EXPECT_EQ(o.exitCode, 0u);
  size_t uninstalled = o.IndexOf("5003 ");
  ASSERT_NE(uninstalled, size_t(-1));
  EXPECT_LT(uninstalled, o.IndexOf("1001 "));
  EXPECT_EQ(o.lines.back(), "2003 0 ");
}

// The tracker stages what it could not deliver in a file named after its
// application and sends it on its next start. The installers the window
// tests run in this prefix (some of them without a collector) use the
// default name, so this test runs under a name of its own, starting empty.
const wchar_t kDiagSuffix[] = L".pipediag";

void DropStagedRecords(const std::wstring& app) {
  wchar_t local[MAX_PATH] = {};
  ASSERT_TRUE(SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, local)));
  DeleteFileW((std::wstring(local) + L"\\OVLocal\\" + app + L"\\" + app + L"_OVSRecords.txt").c_str());
}

TEST(Pipeline, FailedDownloadIsDiagnosedInTheUsageEvents) {
  DropStagedRecords(std::wstring(L"Quelvox") + kDiagSuffix);
  // The collector the fixture started keeps every record it receives.
  const std::wstring records = BuildPath("tests/download/collected.jsonl");
  const char* port = std::getenv("QV_DL_COLLECTOR_PORT");
  ASSERT_TRUE(port);
  Fetch(std::string("http://127.0.0.1:") + port + "/_reset");
  std::wstring folder = ScratchFolder(L"pipe_diag");
  const std::wstring collect = L" -collecturl=http://127.0.0.1:" + Utils::ToWide(port, 0) +
                               L"/collect?project=pc -dlappnamesuffix=" + kDiagSuffix;

  // With analytics off the same failure reports nothing at all.
  Outcome off = RunPipeline(L"-downloadurl=" + PackageUrl("head404=1&t=pipediagoff") + L" -downloadtype=1 \"-instdir=" +
                            folder + L"\"" + collect);
  EXPECT_EQ(off.exitCode, 1u);
  EXPECT_EQ(ReadBytes(records, 1 << 20), "");
  Outcome o = RunPipeline(L"-downloadurl=" + PackageUrl("head404=1&t=pipediag") + L" -downloadtype=1 \"-instdir=" +
                              folder + L"\"" + collect,
                          true);
  EXPECT_EQ(o.exitCode, 1u);
  std::string text = ReadBytes(records, 1 << 20);
  std::vector<std::string> reasons;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find("\"ov_task_name\":\"下载失败原因\"") == std::string::npos) continue;
    EXPECT_NE(line.find("\"ovc_ab\":\"IN\""), std::string::npos) << line;
    size_t at = line.find("\"ov_reason\":\"");
    if (at != std::string::npos) reasons.push_back(line.substr(at + 13, line.find('"', at + 13) - at - 13));
  }
  // Each header stage that saw the 404 reports it, six attempts of two
  // stages each, then the diagnosis of the failed download.
  int statusReports = 0, diagnoses = 0;
  for (const std::string& r : reasons) {
    if (r == "1.获取文件大小的状态码为=404；") ++statusReports;
    if (r.rfind("1.code=-998；2.msg=LibCurl；3.缓存磁盘容量=", 0) == 0) {
      ++diagnoses;
      EXPECT_NE(r.find("G；4.缓存读写权限=可读；5.服务器连接状态code="), std::string::npos) << r;
      // The free space of the folder's drive (the package file itself is gone).
      const std::string capacity = "3.缓存磁盘容量=";
      EXPECT_GT(std::atof(r.c_str() + r.find(capacity) + capacity.size()), 0.0) << r;
    }
  }
  EXPECT_EQ(statusReports, 12);
  EXPECT_EQ(diagnoses, 1);
}

// The "下载失败原因" reasons among the collected records.
std::vector<std::string> CollectedFailureReasons(const std::wstring& records) {
  std::vector<std::string> reasons;
  std::istringstream in(ReadBytes(records, 1 << 20));
  std::string line;
  while (std::getline(in, line)) {
    if (line.find("\"ov_task_name\":\"下载失败原因\"") == std::string::npos) continue;
    size_t at = line.find("\"ov_reason\":\"");
    if (at != std::string::npos) reasons.push_back(line.substr(at + 13, line.find('"', at + 13) - at - 13));
  }
  return reasons;
}

std::wstring TrustedUrl(const std::string& name, const std::string& query) {
  return ServerBaseW() + L"/software/" + Utils::ToWide(name, 0) + L"?" + Utils::ToWide(query, 0);
}

struct Refusal {
  const char* package;  // served by the fixture's server from tests/download/trust
  int32_t value;
  const char* name;
};
const Refusal kRefusals[] = {
    {"unsigned.exe", DL_FAIL_NOT_SIGNED, "DL_FAIL_NOT_SIGNED"},
    {"tampered.exe", DL_FAIL_SIGNATURE_BROKEN, "DL_FAIL_SIGNATURE_BROKEN"},
    {"other.exe", DL_FAIL_WRONG_PUBLISHER, "DL_FAIL_WRONG_PUBLISHER"},
    {"untrusted.exe", DL_FAIL_UNTRUSTED_CHAIN, "DL_FAIL_UNTRUSTED_CHAIN"},
    {"nochain.exe", DL_FAIL_UNTRUSTED_CHAIN, "DL_FAIL_UNTRUSTED_CHAIN"},
};

TEST(Pipeline, RefusedPackagesNeverRunAndTheirReasonIsReported) {
  const std::wstring app = std::wstring(L"Quelvox") + L".pipetrust";
  DropStagedRecords(app);
  const std::wstring records = BuildPath("tests/download/collected.jsonl");
  const char* port = std::getenv("QV_DL_COLLECTOR_PORT");
  ASSERT_TRUE(port);
  const std::wstring collect =
      L" -collecturl=http://127.0.0.1:" + Utils::ToWide(port, 0) + L"/collect?project=pc -dlappnamesuffix=.pipetrust";
  QvTest::DebugChannel log;
  ASSERT_TRUE(log.ok());
  for (const Refusal& r : kRefusals) {
    Fetch(std::string("http://127.0.0.1:") + port + "/_reset");
    log.Clear();
    std::wstring folder = ScratchFolder(L"pipe_trust");
    // The server names the final address's folder after what it serves, so
    // every one of these passes its MD5 check and fails only its signature.
    Outcome o = RunPipeline(L"-downloadurl=" + TrustedUrl(r.package, std::string("t=trust_") + r.package) +
                                L" -downloadtype=1 \"-instdir=" + folder + L"\"" + collect,
                            true);
    const std::string refusal = "1004 " + std::to_string(r.value) + " " + r.name;
    EXPECT_EQ(o.exitCode, 1u) << r.package;
    ASSERT_FALSE(o.lines.empty()) << r.package;
    EXPECT_EQ(o.lines.back(), refusal) << r.package;
    EXPECT_FALSE(o.Has("1006 ")) << r.package;
    EXPECT_FALSE(o.Has("1003 ")) << r.package;
    EXPECT_FALSE(o.Has("2001 ")) << r.package << ": the package was started";
    EXPECT_FALSE(Exists(folder + L"\\__Package_Quelvox.exe")) << r.package;
    EXPECT_FALSE(Exists(folder + L"\\Quelvox.exe")) << r.package;
    // The diagnostic line names the reason.
    bool named = false;
    const std::wstring line = L"PACKAGE_REFUSED " + Utils::ToWide(r.name, 0) + L" cause=0x";
    for (int i = 0; i < 40 && !named; ++i) {
      for (const QvTest::DebugLine& l : log.Lines()) named = named || l.text.find(line) != std::wstring::npos;
      if (!named) Sleep(50);
    }
    EXPECT_TRUE(named) << r.package;
    // And so does the usage event of the failed download.
    const std::string reason = "1.code=" + std::to_string(r.value) + "；2.msg=" + r.name + "；3.缓存磁盘容量=";
    int diagnosed = 0;
    for (const std::string& got : CollectedFailureReasons(records)) diagnosed += got.rfind(reason, 0) == 0;
    EXPECT_EQ(diagnosed, 1) << r.package;
  }
}

TEST(Pipeline, EveryDownloadTypeChecksTheSignature) {
  struct Case {
    int type;
    Refusal refusal;
  } cases[] = {
      {2, kRefusals[1]},  // the system service makes no digest check of its own
      {2, kRefusals[0]},
      {3, kRefusals[1]},  // two connections, MD5 checked and matching
      {3, kRefusals[2]},
  };
  for (const Case& c : cases) {
    std::wstring folder = ScratchFolder(L"pipe_trust_types");
    Outcome o = RunPipeline(L"-downloadurl=" +
                            TrustedUrl(c.refusal.package, "t=trust_type" + std::to_string(c.type) + c.refusal.package) +
                            L" -downloadtype=" + std::to_wstring(c.type) + L" \"-instdir=" + folder + L"\"");
    EXPECT_EQ(o.exitCode, 1u) << c.type << " " << c.refusal.package;
    ASSERT_FALSE(o.lines.empty());
    EXPECT_EQ(o.lines.back(), "1004 " + std::to_string(c.refusal.value) + " " + c.refusal.name)
        << c.type << " " << c.refusal.package;
    EXPECT_FALSE(o.Has("1006 ")) << c.type;
    EXPECT_FALSE(o.Has("2001 ")) << c.type;
    EXPECT_FALSE(Exists(folder + L"\\__Package_Quelvox.exe")) << c.type;
  }
}

TEST(Controller, ARefusedPackageIsGoneBeforeTheWindowHearsOfIt) {
  curl_global_init(CURL_GLOBAL_ALL);
  std::wstring folder = ScratchFolder(L"ctl_trust");
  const std::wstring package = folder + L"\\__Package_Quelvox.exe";
  std::mutex lock;
  std::condition_variable done;
  std::vector<int32_t> codes;
  bool packageAtFailure = true;
  double failValue = 0;
  std::wstring failText;
  {
    CDownloadInstaller controller(
        [&](int32_t code, double value, const std::wstring& text) {
          std::lock_guard<std::mutex> hold(lock);
          if (code == DL_CODE_PROGRESS) return;
          codes.push_back(code);
          if (code == DL_CODE_FAIL) {
            packageAtFailure = Exists(package);
            failValue = value;
            failText = text;
          }
          done.notify_all();
        },
        L"", L"", L"", true, true, true);
    controller.Set(TrustedUrl("tampered.exe", "t=ctl_trust"), L"", L"", folder, true, true, true, true);
    controller.Start();
    std::unique_lock<std::mutex> hold(lock);
    ASSERT_TRUE(done.wait_for(hold, std::chrono::seconds(60),
                              [&] { return std::find(codes.begin(), codes.end(), DL_CODE_FAIL) != codes.end(); }));
  }
  EXPECT_EQ(codes, (std::vector<int32_t>{DL_CODE_START, DL_CODE_FAIL}));
  EXPECT_FALSE(packageAtFailure);
  EXPECT_EQ(failValue, DL_FAIL_SIGNATURE_BROKEN);
  EXPECT_EQ(failText, L"DL_FAIL_SIGNATURE_BROKEN");
  EXPECT_EQ(CDownloadInstaller::RememberedPackagePath(), package);
  curl_global_cleanup();
}

TEST(Controller, TheCheckedPackageCannotBeSwappedBeforeItsRunEnds) {
  // What was checked is what runs: from the check until the package's run
  // has ended, nobody can write, rename or delete the package.
  curl_global_init(CURL_GLOBAL_ALL);
  std::wstring folder = ScratchFolder(L"ctl_hold");
  const std::wstring package = folder + L"\\__Package_Quelvox.exe";
  const std::wstring scenario = ScratchFolder(L"ctl_hold_scenario") + L"\\slow_install.txt";
  WriteBytes(scenario, "line Progress=0.5\nsleep 2000\nline State=Success\n");
  SetEnvironmentVariableW(L"QV_SETUP_SCENARIO", scenario.c_str());
  Recorder rec;
  DWORD writeError = 0, renameError = 0;
  {
    CDownloadInstaller controller(rec.Callback(), L"", L"", L"", true, true, true);
    controller.Set(PackageUrl("t=ctl_hold"), L"", L"", folder, true, true, true, true);
    controller.Start();
    // The package's own progress line: it is running.
    bool running = false;
    for (int i = 0; i < 600 && !running; ++i) {
      for (const Report& r : rec.All())
        running = running || (r.code == InstallCodes::IST_CODE_PROGRESS && r.value > 0.4);
      if (!running) Sleep(50);
    }
    ASSERT_TRUE(running);
    HANDLE w = CreateFileW(package.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    writeError = w == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    if (w != INVALID_HANDLE_VALUE) CloseHandle(w);
    renameError = MoveFileW(package.c_str(), (package + L".swapped").c_str()) ? 0 : GetLastError();
    ASSERT_TRUE(rec.WaitClosing(60000, {InstallCodes::INSTALL_SUCCESS, InstallCodes::IST_CODE_FAIL}));
  }
  SetEnvironmentVariableW(L"QV_SETUP_SCENARIO", nullptr);
  EXPECT_EQ(writeError, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(renameError, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(rec.Codes().back(), InstallCodes::INSTALL_SUCCESS);
  // Released once the run has ended: the clean-up removed it.
  EXPECT_FALSE(Exists(package));
  EXPECT_FALSE(Exists(package + L".swapped"));
  curl_global_cleanup();
}

// A downloader whose thread cannot start: the window hears the failure (it
// shows the retry prompt instead of a progress page that never moves), and
// its retry goes through.
TEST(Controller, ADownloaderWithoutAThreadFailsAndTheRetryInstalls) {
  curl_global_init(CURL_GLOBAL_ALL);
  std::wstring folder = ScratchFolder(L"ctl_nothread");
  WriteBytes(folder + L"\\__Package_Quelvox.exe", "left over");
  Recorder rec;
  {
    CDownloadInstaller controller(rec.Callback(), L"", L"", L"", true, true, true);
    controller.Set(PackageUrl("t=ctl_nothread"), L"", L"", folder, true, true, true, true);
    Utils::Thread::FailStartsForTest(L"ABDEF", 1);
    controller.Start();
    ASSERT_TRUE(rec.WaitClosing(10000, {DL_CODE_FAIL}));
    EXPECT_EQ(rec.All().back().value, DL_FAIL_NO_THREAD);
    EXPECT_FALSE(Exists(folder + L"\\__Package_Quelvox.exe")) << "the failure's clean-up ran";
    rec.Clear();
    controller.Start();
    ASSERT_TRUE(rec.WaitClosing(60000, {InstallCodes::INSTALL_SUCCESS, InstallCodes::IST_CODE_FAIL, DL_CODE_FAIL}));
    EXPECT_EQ(rec.Codes().back(), InstallCodes::INSTALL_SUCCESS);
  }
  curl_global_cleanup();
}

TEST(Pipeline, UsageError) { EXPECT_EQ(RunPipeline(L"-downloadtype=1").exitCode, 2u); }

TEST(Controller, PackagePathAndTheRememberedPackage) {
  curl_global_init(CURL_GLOBAL_ALL);
  EXPECT_EQ(CDownloadInstaller::PackagePathFor(L"D:\\Apps\\X"), L"D:\\Apps\\X\\__Package_Quelvox.exe");

  std::wstring a = ScratchFolder(L"ctl_a"), b = ScratchFolder(L"ctl_b");
  Recorder rec;
  CDownloadInstaller controller(rec.Callback(), L"", L"", L"", true, true, true);
  // A failed download in A: its package path is deleted and remembered.
  controller.Set(PackageUrl("head404=1&t=ctl_a"), L"", L"", a, true, false, true, true);
  controller.Start();
  ASSERT_TRUE(rec.WaitClosing(60000, {DL_CODE_FAIL}));
  // The window hears of the failure before the controller has cleaned up.
  // (Wait for A's own path: an earlier test of this program may have left another one remembered.)
  for (int i = 0; i < 100 && CDownloadInstaller::RememberedPackagePath() != a + L"\\__Package_Quelvox.exe"; ++i)
    Sleep(50);
  EXPECT_EQ(CDownloadInstaller::RememberedPackagePath(), a + L"\\__Package_Quelvox.exe");
  // Something lands at A's package path again; the clean-up after the
  // installation in B removes it too.
  WriteBytes(a + L"\\__Package_Quelvox.exe", "left over");
  rec.Clear();
  // A new controller (the downloader keeps its address, so the second
  // attempt of the window goes through a fresh one here).
  {
    CDownloadInstaller second(rec.Callback(), L"", L"", L"", true, true, true);
    second.Set(PackageUrl("t=ctl_b"), L"", L"", b, false, true, true, true);
    second.Start();
    ASSERT_TRUE(rec.WaitClosing(120000, {InstallCodes::INSTALL_SUCCESS, InstallCodes::IST_CODE_FAIL, DL_CODE_FAIL}));
    // The report reaches the window before the clean-up; destroying the
    // controller waits for the install runner and so for the clean-up.
  }
  EXPECT_EQ(rec.Codes().back(), InstallCodes::INSTALL_SUCCESS);
  EXPECT_FALSE(Exists(b + L"\\__Package_Quelvox.exe"));
  EXPECT_FALSE(Exists(a + L"\\__Package_Quelvox.exe"));
  EXPECT_EQ(CDownloadInstaller::RememberedPackagePath(), b + L"\\__Package_Quelvox.exe");
  // The flags reached the package in their own places (-dsc false, -ssc true).
  EXPECT_FALSE(Exists(b + L"\\desktop_shortcut.txt"));
  EXPECT_TRUE(Exists(b + L"\\quicklaunch_shortcut.txt"));
  curl_global_cleanup();
}

TEST(Controller, DestroyedWhileItsComponentsRun) {
  // The window may close at any stage, and destroying it destroys the
  // controller while a runner or the downloader is still at work.
  curl_global_init(CURL_GLOBAL_ALL);
  std::wstring folder = ScratchFolder(L"ctl_close");

  // The old version's uninstaller is still running when the controller goes
  // (the downloader it would start next is released first). Its success
  // afterwards starts nothing and reaches nobody.
  const std::wstring oldUninstaller = folder + L"\\uninst.ep";
  ASSERT_TRUE(CopyFileW(BuildPath("tools/uninstaller/uninstaller.exe").c_str(), oldUninstaller.c_str(), FALSE));
  const std::wstring scenario = folder + L"\\slow_uninstall.txt";
  WriteBytes(scenario, "line Encode=UTF8\nline Progress=0.5\nsleep 2000\nline State=Success\n");
  SetEnvironmentVariableW(L"QV_UNINST_SCENARIO", scenario.c_str());
  Recorder rec;
  {
    CDownloadInstaller controller(rec.Callback(), L"", L"", L"", true, true, true);
    controller.Set(PackageUrl("t=ctl_close_un"), L"", oldUninstaller, folder, true, true, true, true);
    controller.Start();
    EXPECT_TRUE(rec.WaitClosing(30000, {InstallCodes::UNIST_CODE_PROGRESS}));
  }
  SetEnvironmentVariableW(L"QV_UNINST_SCENARIO", nullptr);
  std::vector<int32_t> codes = rec.Codes(true);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), InstallCodes::UNIST_CODE_SUCCESS), 0);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), DL_CODE_START), 0);
  EXPECT_TRUE(Journal("t=ctl_close_un").empty()) << "no download began";

  // During a slowed-down download, with each kind of curl downloader: the
  // transfers stop, and nothing is reported once the controller is gone.
  for (int type : {1, 3}) {
    rec.Clear();
    {
      InstallOptions options;
      options.downloadType = type;
      CDownloadInstaller controller(rec.Callback(), L"", L"", L"", true, true, true, options);
      controller.Set(PackageUrl("rate=200000&t=ctl_close_dl" + std::to_string(type)), L"", L"", folder, true, true,
                     true, true);
      controller.Start();
      EXPECT_TRUE(rec.WaitClosing(30000, {DL_CODE_PROGRESS})) << type;
    }
    size_t seen = rec.All().size();
    Sleep(1500);
    EXPECT_EQ(rec.All().size(), seen) << type;
    for (const Report& r : rec.All())
      EXPECT_TRUE(r.code == DL_CODE_START || r.code == DL_CODE_PROGRESS) << type << ": " << r.code;
  }
  curl_global_cleanup();
}
