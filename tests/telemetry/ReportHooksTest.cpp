// The installer's reporting hooks with a started tracker and the test
// collector: the exact event each hook stages, the AB group of its context,
// the download-failure probe, and nothing at all while analytics are off.
#include <gtest/gtest.h>

#include <set>

#include "CollectorFiles.h"
#include "app/InstallerSettings.h"
#include "app/ReportHooks.h"
#include "telemetry/tracker/Tracker.h"

using namespace TelemetryTest;

namespace {

const char kApp[] = "Quelvox.hooks";
const wchar_t kAppW[] = L"Quelvox.hooks";

// The event's own properties: the record's "properties" object without the
// super properties every event carries (those are the tracker's, tested
// there), as "key":value entries joined by commas in their wire order.
std::string OwnProperties(const std::string& record) {
  static const std::set<std::string> kSuper = {
      "$lib",           "$lib_version",   "$app_id",          "$app_version",     "$os",
      "$os_version",    "$screen_height", "$screen_width",    "ov_app_id",        "ov_app_store",
      "ov_edition",     "ov_dlapp_id",    "ov_dlapp_version", "ov_app_platform",  "ov_track_type",
      "ov_sdk_version", "ov_sdk",         "ov_l10n_locale",   "ov_l10n_language", "ov_l10n_country"};
  const std::string start = "\"properties\":{";
  size_t at = record.find(start);
  if (at == std::string::npos) return "<no properties>";
  at += start.size();
  std::string own;
  while (at < record.size() && record[at] != '}') {
    // One entry: "key":value, the value a quoted string (with escapes) or a bare token.
    size_t keyEnd = record.find('"', at + 1);
    std::string key = record.substr(at + 1, keyEnd - at - 1);
    size_t end = keyEnd + 2;
    if (record[end] == '"') {
      for (++end; record[end] != '"'; ++end)
        if (record[end] == '\\') ++end;
      ++end;
    } else {
      while (record[end] != ',' && record[end] != '}') ++end;
    }
    if (!kSuper.count(key)) own += (own.empty() ? "" : ",") + record.substr(at, end - at);
    at = record[end] == ',' ? end + 1 : end;
  }
  return own;
}

class ReportHooks : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Set.ini beside the test program keeps the tracker's files in its own folder.
    // (A Unicode INI: the build folder may hold characters the ANSI code page lacks.)
    dataDir = ExeDir() + L"hooksdata\\";
    TestPaths::StartUnicodeIni(ExeDir() + L"Set.ini");
    WritePrivateProfileStringW(L"Install", L"OVTelemetryIni", (dataDir + kAppW + L"_OVSConfigure.ini").c_str(),
                               (ExeDir() + L"Set.ini").c_str());
  }
  void SetUp() override {
    c = Collector::FromEnv();
    c.Mode("ok");
    c.Reset();
    for (const wchar_t* f : {L"_OVSConfigure.ini", L"_OVSLog.txt", L"_OVSRecords.txt"})
      DeleteFileW((dataDir + kAppW + f).c_str());
    InstallerSettings::Mutable().IsEnableAppTelemetry = true;
    orvan::telemetry::TrackerConfig config;
    config.appName = kApp;
    config.appVersion = "1.7.9";
    config.appStore = "QuelvoxSetup.exe";
    config.serverUrl = c.url;
    orvan::telemetry::StartTracker(config);
  }
  void TearDown() override {
    orvan::telemetry::StopTracker();
    InstallerSettings::Mutable().IsEnableAppTelemetry = true;
  }

  static std::wstring dataDir;
  Collector c;
};
std::wstring ReportHooks::dataDir;

const App::ReportProperties kAb{{L"AB", L"IN"}};

TEST_F(ReportHooks, EachHookStagesItsEvent) {
  App::ReportTask(L"大包下载完毕", 2.5f, L"", kAb);
  App::ReportTask(L"安装失败原因", 0, L":1.code=3；2.msg=坏", kAb);
  App::ReportClick(kAb, L"自定义安装");
  App::ReportView(kAb);
  // An AB value the check refuses is left out; the event still goes.
  App::ReportTask(L"下载器启动", 0, L"", App::ReportProperties{{L"AB", L"in"}});
  App::ReportTask(L"安装成功", 0, L"", App::ReportProperties{});
  App::ReportCrash();
  orvan::telemetry::StopTracker();

  auto records = c.Records();
  ASSERT_EQ(records.size(), 7u);
  struct Expected {
    const char* event;
    const char* own;
  } expected[] = {
      {"OvEventTask",
       "\"$is_first_time\":true,\"ov_task_elapsed\":2.5,\"ov_task_name\":\"大包下载完毕\","
       "\"ov_task_result\":\"Success\",\"ovc_ab\":\"IN\""},
      {"OvEventTask",
       "\"$is_first_time\":true,\"ov_reason\":\":1.code=3；2.msg=坏\",\"ov_task_elapsed\":0,"
       "\"ov_task_name\":\"安装失败原因\",\"ov_task_result\":\"Success\",\"ovc_ab\":\"IN\""},
      {"OvEventClick",
       "\"$is_first_time\":true,\"ov_click_type\":\"Button\",\"ov_name\":\"自定义安装\",\"ovc_ab\":\"IN\""},
      {"OvEventView", "\"$is_first_time\":true,\"ov_name\":\"安装中\",\"ovc_ab\":\"IN\""},
      {"OvEventTask",
       "\"$is_first_time\":true,\"ov_task_elapsed\":0,\"ov_task_name\":\"下载器启动\",\"ov_task_result\":\"Success\""},
      {"OvEventTask",
       "\"$is_first_time\":true,\"ov_task_elapsed\":0,\"ov_task_name\":\"安装成功\",\"ov_task_result\":\"Success\""},
      {"AppCrashed", "\"app_crashed_reason\":\"崩溃\""},
  };
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_TRUE(Has(records[i], std::string("\"event\":\"") + expected[i].event + "\"")) << records[i];
    EXPECT_EQ(OwnProperties(records[i]), expected[i].own) << records[i];
  }
}

TEST_F(ReportHooks, OffReportsAndProbesNothing) {
  InstallerSettings::Mutable().IsEnableAppTelemetry = false;
  App::ReportTask(L"安装成功", 0, L"", kAb);
  App::ReportClick(kAb, L"立即安装");
  App::ReportView(kAb);
  App::ReportCrash();
  // The diagnosis feeds only the usage event: nothing probed, a partial
  // package at the path is left alone.
  const std::wstring folder = ExeDir() + L"hooks_off";
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring package = folder + L"\\__Package_Quelvox.exe";
  WriteText(package, "partial");
  EXPECT_EQ(App::DiagnoseDownloadFailure(folder, -998, L"LibCurl"), L"");
  EXPECT_EQ(ReadLines(package), std::vector<std::string>{"partial"});
  orvan::telemetry::StopTracker();
  EXPECT_TRUE(c.Records().empty());
  EXPECT_TRUE(c.Requests().empty());
}

TEST_F(ReportHooks, DiagnosisProbesThePackagePath) {
  const std::wstring folder = ExeDir() + L"hooks_diag";
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring package = folder + L"\\__Package_Quelvox.exe";
  WriteText(package, "partial");
  std::wstring reason = App::DiagnoseDownloadFailure(folder, -998, L"LibCurl");
  // The partial package is deleted by the probe, which then creates and
  // removes a file of its own there.
  EXPECT_EQ(GetFileAttributesW(package.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(reason.rfind(L"1.code=-998；2.msg=LibCurl；3.缓存磁盘容量=", 0), 0u) << Narrow(reason);
  EXPECT_NE(reason.find(L"G；4.缓存读写权限=可读；5.服务器连接状态code="), std::wstring::npos);

  // A folder that does not exist takes no file: no write access.
  reason = App::DiagnoseDownloadFailure(ExeDir() + L"hooks_missing\\x", 5, L"e");
  EXPECT_NE(reason.find(L"4.缓存读写权限=无权限"), std::wstring::npos);
}

}  // namespace
