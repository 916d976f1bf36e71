// The started tracker against the test collector: events, identity file,
// journal, failed calls, and records carried over to the next run.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <set>
#include <thread>

#include "CollectorFiles.h"
#include "support/DebugChannel.h"
#include "telemetry/core/Sdk.h"
#include "telemetry/tracker/TelemetryTrackerWrapper.h"
#include "telemetry/tracker/Tracker.h"

using namespace orvan::telemetry;
using namespace TelemetryTest;

namespace {

// The narrow name goes into the tracker's config, while the wide one builds the data-file names
// the tests read, so both must spell the same text.
const char kApp[] = "Quelvox.downloader";
const wchar_t kAppW[] = L"Quelvox.downloader";

// Reads one key through the Windows profile API, with L"" as the default, so a missing file,
// section or key reads back as "" just as an empty value does. Values longer than the
// 512-character buffer come back cut short.
std::string IniValue(const std::wstring& file, const char* section, const char* key) {
  wchar_t buffer[512] = {0};
  GetPrivateProfileStringW(TestPaths::FromUtf8(section).c_str(), TestPaths::FromUtf8(key).c_str(), L"", buffer, 512,
                           file.c_str());
  return Narrow(buffer);
}

// Each test starts from a first run: SetUp clears the collector and deletes the three data files.
// TearDown stops any tracker a failed assertion left running and puts the collector back into "ok"
// mode for the next test.
class TrackerEndToEnd : public testing::Test {
 protected:
  // Runs once for the whole suite, so Set.ini and dataDir are shared by every test, including
  // those in the other suite below.
  static void SetUpTestSuite() {
    // Set.ini beside the test program points the tracker at its own folder,
    // written with forward slashes as some installers do.
    dataDir = ExeDir() + L"trackerdata\\";
    std::wstring identity = dataDir + kAppW + L"_OVSConfigure.ini";
    // Only the copy written into Set.ini uses forward slashes. The tests read Identity() with
    // backslashes, so both spellings must reach the same file for the identity checks to pass.
    std::wstring slashed = identity;
    for (auto& ch : slashed)
      if (ch == L'\\') ch = L'/';
    // The build folder may hold characters the ANSI code page lacks.
    TestPaths::StartUnicodeIni(ExeDir() + L"Set.ini");
    // The tracker finds its identity file through Install/OVTelemetryIni in Set.ini beside the
    // test program.
    WritePrivateProfileStringW(L"Install", L"OVTelemetryIni", slashed.c_str(), (ExeDir() + L"Set.ini").c_str());
  }
  void SetUp() override {
    // Reset empties the collector's stored records, so each record count in a test counts only
    // that test's deliveries.
    c = Collector::FromEnv();
    c.Mode("ok");
    c.Reset();
    // DeleteFileW fails quietly when a file is absent, which is the normal case after a test that
    // never created it.
    for (const wchar_t* f : {L"_OVSConfigure.ini", L"_OVSLog.txt", L"_OVSRecords.txt"})
      DeleteFileW((dataDir + kAppW + f).c_str());
  }
  void TearDown() override {
    StopTracker();
    c.Mode("ok");
  }

  // Each field shows up in the records under its own key. For example, appStore becomes
  // ov_app_store and dlAppId becomes ov_dlapp_id, and serverUrl sends everything to this test's
  // collector.
  TrackerConfig Config() const {
    TrackerConfig config;
    config.appName = kApp;
    config.appVersion = "1.7.9";
    config.appStore = "QuelvoxSetup.exe";
    config.dlAppId = "Quelvox";
    config.serverUrl = c.url;
    return config;
  }
  std::wstring Identity() const { return dataDir + kAppW + L"_OVSConfigure.ini"; }
  std::wstring Staging() const { return dataDir + kAppW + L"_OVSRecords.txt"; }

  // What the installer's hooks send.
  static void SendInstallerEvents(const std::string& taskName) {
    // ASSERT_TRUE here returns only from this helper, so the calling test goes on and fails on its
    // own record counts.
    auto tracker = GetTracker();
    ASSERT_TRUE(tracker);
    {
      OvContextProperties context;
      // The check returns true for "IN". An invalid value would throw instead of returning false,
      // as the records suite shows.
      if (isValidABValue("IN")) context.setProperty("ovc_ab", "IN", {OvEvent::Task});
      OvEventTask task;
      task.name = taskName;
      // elapsed and result are passed by pointer to locals. Each block keeps those locals alive
      // only until its track call returns.
      float elapsed = 2.5f;
      OvTaskResult::Value result = OvTaskResult::Success;
      task.elapsed = &elapsed;
      task.result = &result;
      tracker->trackTask(task, context);
    }
    {
      OvContextProperties context;
      // Each event gets a fresh context with ovc_ab registered for that event's kind. Registering
      // the same key twice in one context throws, so the three contexts cannot be shared.
      context.setProperty("ovc_ab", "IN", {OvEvent::Click});
      OvEventClick click;
      click.name = "立即安装";
      tracker->trackClick(click, context);
    }
    {
      OvContextProperties context;
      context.setProperty("ovc_ab", "IN", {OvEvent::View});
      OvEventView view;
      view.name = "安装中";
      tracker->trackView(view, context);
    }
  }

  // The static member is defined once below and set only in SetUpTestSuite.
  static std::wstring dataDir;
  Collector c;
};
std::wstring TrackerEndToEnd::dataDir;

TEST_F(TrackerEndToEnd, EventsArriveWithSuperPropertiesAndIdentity) {
  QvTest::DebugChannel debug;
  StartTracker(Config());
  SendInstallerEvents("安装成功");
  StopTracker();

  auto records = c.Records();
  // The three events arrive in the order they were sent: Task, then Click, then View.
  ASSERT_EQ(records.size(), 3u);
  std::string distinct = IniValue(Identity(), "Base", "DistinctId");
  // This checks only the identifier's length of 36 characters, not its format.
  ASSERT_EQ(distinct.size(), 36u);
  const char* events[] = {"\"event\":\"OvEventTask\"", "\"event\":\"OvEventClick\"", "\"event\":\"OvEventView\""};
  for (size_t i = 0; i < 3; ++i) {
    const std::string& r = records[i];
    EXPECT_TRUE(Has(r, events[i])) << r;
    // These super properties must appear in every record, whatever its event kind.
    for (const char* part :
         {"\"$lib\":\"cpp\"", "\"$lib_version\":\"0.9\"", "\"$is_first_time\":true", "\"ovc_ab\":\"IN\"",
          "\"ov_sdk_version\":\"3.3.8\"", "\"ov_sdk\":\"WindowsCPP\"", "\"ov_app_id\":\"Quelvox.downloader\"",
          "\"$app_id\":\"Quelvox.downloader\"", "\"$app_version\":\"1.7.9\"", "\"ov_app_store\":\"QuelvoxSetup.exe\"",
          "\"ov_edition\":\"china\"", "\"ov_dlapp_id\":\"Quelvox\"", "\"ov_app_platform\":\"Windows\"",
          "\"ov_track_type\":\"Client\"", "\"$os\":\"Windows\"", "\"$os_version\":", "\"$screen_width\":",
          "\"ov_l10n_locale\":", "\"lib\":{\"$lib\":\"cpp\",\"$lib_method\":\"code\",\"$lib_version\":\"0.9\"}"})
      EXPECT_TRUE(Has(r, part)) << part << " in " << r;
    EXPECT_TRUE(Has(r, "\"distinct_id\":\"" + distinct + "\"")) << r;
    // The config above sets no field that would produce ov_dlapp_version.
    EXPECT_FALSE(Has(r, "ov_dlapp_version")) << r;
  }
  EXPECT_TRUE(Has(records[0], "\"ov_task_name\":\"安装成功\""));
  EXPECT_TRUE(Has(records[0], "\"ov_task_result\":\"Success\""));
  EXPECT_TRUE(Has(records[1], "\"ov_click_type\":\"Button\""));
  // The first flush request ran on a detached thread.
  EXPECT_TRUE(debug.WaitFor(L"[Telemetry] Sending messages asynchronously", 2000));

  // Identity file of a first run; the journal exists and is empty.
  EXPECT_EQ(IniValue(Identity(), "Base", "PrimaryDistinctId"), distinct);
  // Before any login, UserId is empty and isLogined reads "NG". The login test shows them turning
  // into "u-1" and "OK".
  EXPECT_EQ(IniValue(Identity(), "Base", "UserId"), "");
  EXPECT_EQ(IniValue(Identity(), "Base", "isLogined"), "NG");
  EXPECT_EQ(IniValue(Identity(), "Base", "URL"), c.url);
  EXPECT_EQ(IniValue(Identity(), "UninstallInfo", "AppName"), kApp);
  EXPECT_EQ(IniValue(Identity(), "UninstallInfo", "AppStore"), "QuelvoxSetup.exe");
  std::wstring log = dataDir + kAppW + L"_OVSLog.txt";
  ASSERT_TRUE(TestPaths::Exists(log));
  // The journal is overwritten with one line so the second run can show that start-up does not
  // truncate it.
  WriteText(log, "kept");

  // A second run keeps the identity and the journal's contents.
  StartTracker(Config());
  // The second run takes its primary id from the identity file the first run left behind.
  EXPECT_EQ(GetTracker()->getPrimaryDistinctId(), distinct);
  StopTracker();
  EXPECT_EQ(IniValue(Identity(), "Base", "DistinctId"), distinct);
  EXPECT_EQ(IniValue(Identity(), "Base", "PrimaryDistinctId"), distinct);
  EXPECT_EQ(ReadLines(log), std::vector<std::string>{"kept"});
}

// The installer starts its tracker in the background: the first report and
// the stop wait for that start, whichever comes first.
TEST_F(TrackerEndToEnd, ABackgroundStartIsWaitedForByTheFirstReportAndByTheStop) {
  // StopTracker right after the events must not lose them, even though the start runs in the
  // background.
  StartTrackerInBackground(Config());
  SendInstallerEvents("安装成功");
  StopTracker();
  EXPECT_EQ(c.Records().size(), 3u);

  // With the identity file deleted, a background start followed at once by a stop can only write a
  // new identity if the stop waits for the start to finish.
  DeleteFileW(Identity().c_str());
  StartTrackerInBackground(Config());
  StopTracker();
  EXPECT_EQ(IniValue(Identity(), "Base", "DistinctId").size(), 36u);
  // After StopTracker, GetTracker yields nothing.
  EXPECT_FALSE(GetTracker());
}

TEST_F(TrackerEndToEnd, FailedCallsStageNothing) {
  StartTracker(Config());
  auto tracker = GetTracker();
  OvContextProperties context;
  testing::internal::CaptureStdout();
  // A default OvEventTask has an empty name and click type 7 is unknown. The records suite shows
  // both raising, yet here each call prints one "Failed to ..." line instead of throwing.
  tracker->trackTask(OvEventTask(), context);
  OvEventClick click;
  click.name = "x";
  click.clickType = 7;
  tracker->trackClick(click, context);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "Failed to trackTask\nFailed to trackClick\n");
  OvEventView view;
  view.name = "安装中";
  tracker->trackView(view, context);  // one good event, so the shutdown flushes
  tracker.reset();
  StopTracker();
  auto records = c.Records();
  // Only the valid View event reaches the collector. Neither failed call left anything behind.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(Has(records[0], "OvEventView"));
}

TEST_F(TrackerEndToEnd, FailedStartStillInstallsATrackerThatStagesNothing) {
  TrackerConfig config = Config();
  // An empty appStore makes the start fail, yet GetTracker still returns a tracker.
  config.appStore.clear();  // "appStore is empty"
  StartTracker(config);
  auto tracker = GetTracker();
  ASSERT_TRUE(tracker);
  testing::internal::CaptureStdout();
  SendInstallerEvents("x");
  tracker->trackTask(OvEventTask(), OvContextProperties());  // no journal: nothing printed
  // Unlike the started tracker in the previous test, this one prints nothing, not even for an
  // invalid task.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  tracker.reset();
  StopTracker();
  EXPECT_TRUE(c.Records().empty());
  // INVALID_FILE_ATTRIBUTES means the failed start created no identity file.
  EXPECT_EQ(GetFileAttributesW(Identity().c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(TrackerEndToEnd, UndeliveredRecordsArriveOnceOnTheNextRun) {
  // In "refuse" mode the collector rejects deliveries, so this run's events stay in the staging
  // file.
  c.Mode("refuse");
  StartTracker(Config());
  SendInstallerEvents("first-run");
  // The stop's delivery errors go to stderr, which is captured and thrown away to keep the test
  // output clean.
  testing::internal::CaptureStderr();
  StopTracker();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(ReadLines(Staging()).size(), 3u);

  c.Mode("ok");
  StartTracker(Config());
  SendInstallerEvents("second-run");
  StopTracker();
  auto records = c.Records();
  // There are 3 staged records from the first run plus 3 from this run, which makes 6.
  ASSERT_EQ(records.size(), 6u);
  std::set<std::string> ids;
  for (const auto& r : records) ids.insert(r.substr(0, r.find(',')));  // "_track_id" leads every record
  // The staged records go first, then this run's.
  EXPECT_TRUE(Has(records[0], "\"ov_task_name\":\"first-run\"")) << records[0];
  EXPECT_TRUE(Has(records[3], "\"ov_task_name\":\"second-run\"")) << records[3];
  // Six different _track_id prefixes show that no record was delivered twice.
  EXPECT_EQ(ids.size(), 6u);
  EXPECT_TRUE(ReadLines(Staging()).empty());

  // Nothing is sent twice by a later run.
  StartTracker(Config());
  OvContextProperties context;
  OvEventClick click;
  click.name = "third";
  GetTracker()->trackClick(click, context);
  StopTracker();
  // The total rises by exactly one, from 6 to 7, because the emptied staging file gives the third
  // run nothing to resend.
  EXPECT_EQ(c.Records().size(), 7u);
}

TEST_F(TrackerEndToEnd, ShutdownWaitsForDetachedFlushJobs) {
  c.Mode("refuse");
  StartTracker(Config());
  SendInstallerEvents("slow-run");
  testing::internal::CaptureStderr();
  GetTracker()->trackUninstall("r1", OvContextProperties());  // fails: later flushes leave the caller
  // In "slow" mode the collector holds the request, so r2's flush job stays busy on its detached
  // thread.
  c.Mode("slow");
  QvTest::DebugChannel debug;
  GetTracker()->trackUninstall("r2", OvContextProperties());
  EXPECT_TRUE(debug.WaitFor(L"[Telemetry] Sending messages asynchronously", 2000));
  Sleep(300);  // the detached job is waiting on the slow collector
  // This thread turns the collector back to "ok" after 1.5 s, while StopTracker is still blocked
  // waiting for the detached job. Only then can everything be delivered.
  std::thread heal([this] {
    Sleep(1500);
    c.Mode("ok");
  });
  StopTracker();  // waits for the job, then delivers everything once
  testing::internal::GetCapturedStderr();
  // The thread is joined before the records are read, so its Mode call has finished.
  heal.join();
  auto records = c.Records();
  // There are three installer events plus the two uninstall records, which makes 5. r1 and r2 keep
  // their call order at indexes 3 and 4.
  ASSERT_EQ(records.size(), 5u);
  EXPECT_TRUE(Has(records[3], "\"ov_uninstall_reason\":\"r1\"")) << records[3];
  EXPECT_TRUE(Has(records[4], "\"ov_uninstall_reason\":\"r2\"")) << records[4];
  EXPECT_TRUE(ReadLines(Staging()).empty());
}

TEST_F(TrackerEndToEnd, LoginSwitchesTheIdentityOnceAndACrashFlushesAtOnce) {
  StartTracker(Config());
  auto tracker = GetTracker();
  // This is the device id, taken before any login, to compare with the records later.
  std::string device = tracker->getPrimaryDistinctId();
  OvContextProperties context;
  OvEventClick click;
  click.name = "立即安装";
  tracker->trackClick(click, context);  // something pending
  OvUser user;
  user.userId = "u-1";
  user.userType = OvUserType::Email;
  // The seven records expected below are: 0 click, 1 login, 2 $SignUp, 3 click, 4 failed login, 5
  // click, 6 crash.
  tracker->trackLogin(user, true, "", context);
  OvUser other;
  other.userId = "u-2";
  // An immediate flush sends only while something counts as pending, so a
  // click goes before each of the next two calls.
  tracker->trackClick(click, context);
  tracker->trackLogin(other, false, "busy", context);  // signed in already: no switch
  tracker->trackClick(click, context);
  tracker->trackCrash("崩溃");
  // The crash's immediate flush delivers without waiting for shutdown.
  std::vector<std::string> records;
  // This polls up to 100 times, 50 ms apart, which is about 5 s. The records arrive without
  // StopTracker, so a single read could come too early.
  for (int i = 0; i < 100 && records.size() < 7; ++i, Sleep(50)) records = c.Records();
  ASSERT_EQ(records.size(), 7u);
  // The successful login is still recorded under the device id. The $SignUp that follows it uses
  // u-1 and carries the device id as original_id.
  EXPECT_TRUE(Has(records[1], "\"distinct_id\":\"" + device + "\",\"event\":\"OvEventLogin\"")) << records[1];
  EXPECT_TRUE(Has(records[1], "\"ov_login_id\":\"u-1\"")) << records[1];
  EXPECT_TRUE(Has(records[1], "\"ov_type\":\"email\"")) << records[1];
  EXPECT_TRUE(Has(records[2], "\"distinct_id\":\"u-1\",\"event\":\"$SignUp\"")) << records[2];
  EXPECT_TRUE(Has(records[2], "\"original_id\":\"" + device + "\"")) << records[2];
  EXPECT_TRUE(Has(records[4], "\"distinct_id\":\"u-1\",\"event\":\"OvEventLogin\"")) << records[4];
  EXPECT_TRUE(Has(records[4], "\"$is_login_id\":true")) << records[4];
  // The call passed false with reason "busy", which gives ov_result Fail. The record uses u-1
  // because the first login already switched the identity.
  EXPECT_TRUE(Has(records[4], "\"ov_result\":\"Fail\"")) << records[4];
  EXPECT_TRUE(Has(records[4], "\"ov_login_id\":\"u-2\"")) << records[4];
  EXPECT_TRUE(Has(records[4], "\"ov_user_id\":\"u-2\"")) << records[4];  // the event's own field
  EXPECT_TRUE(Has(records[5], "\"ov_user_id\":\"u-1\"")) << records[5];  // the super property stays
  EXPECT_TRUE(Has(records[6], "\"event\":\"AppCrashed\"")) << records[6];
  EXPECT_TRUE(Has(records[6], "\"app_crashed_reason\":\"崩溃\"")) << records[6];
  // Unlike the tracked events in the first test, the crash record has no $is_first_time.
  EXPECT_FALSE(Has(records[6], "$is_first_time")) << records[6];
  tracker.reset();
  StopTracker();
  EXPECT_EQ(IniValue(Identity(), "Base", "UserId"), "u-1");
  EXPECT_EQ(IniValue(Identity(), "Base", "DistinctId"), "u-1");
  // The login changes DistinctId and UserId, but PrimaryDistinctId stays the device id.
  EXPECT_EQ(IniValue(Identity(), "Base", "PrimaryDistinctId"), device);
  EXPECT_EQ(IniValue(Identity(), "Base", "isLogined"), "OK");

  // The next run starts signed in as u-1.
  StartTracker(Config());
  GetTracker()->trackClick(click, context);
  StopTracker();
  records = c.Records();
  // The seven earlier records plus this run's click make 8.
  ASSERT_EQ(records.size(), 8u);
  EXPECT_TRUE(Has(records[7], "\"distinct_id\":\"u-1\"")) << records[7];
  EXPECT_TRUE(Has(records[7], "\"$is_login_id\":true")) << records[7];
}

TEST_F(TrackerEndToEnd, ActivityStagesItsProfileUpdates) {
  StartTracker(Config());
  GetTracker()->trackActivity(OvContextProperties());
  StopTracker();
  auto records = c.Records();
  // One activity call yields the event itself followed by ten profile records, for 11 in all.
  ASSERT_EQ(records.size(), 11u);
  EXPECT_TRUE(Has(records[0], "\"event\":\"OvEventActivity\"")) << records[0];
  EXPECT_TRUE(Has(records[0], "\"$ios_install_source\":\"android_id=123##imei=1234##mac=123\"")) << records[0];
  EXPECT_TRUE(Has(records[0], "\"$user_agent\":\"Mozilla/5.0(Windows ")) << records[0];
  EXPECT_TRUE(Has(records[1], "\"type\":\"profile_set_once\"")) << records[1];
  EXPECT_TRUE(Has(records[1], "\"$first_visit_time\":\"")) << records[1];
  EXPECT_TRUE(Has(records[3], "\"type\":\"profile_set\"")) << records[3];
  EXPECT_TRUE(Has(records[4], "\"ov_os\":\"Windows\"")) << records[4];
  EXPECT_TRUE(Has(records[10], "\"type\":\"profile_set_once\"")) << records[10];
  // None of the profile records after the first carries an "event" key.
  for (size_t i = 1; i < records.size(); ++i) EXPECT_FALSE(Has(records[i], "\"event\"")) << records[i];
}

TEST_F(TrackerEndToEnd, PaymentStagesItsProfileUpdatesAndRaisesTheVipLevel) {
  StartTracker(Config());
  OvEventPayment pay;
  pay.orderId = "o-1";
  pay.paidAmount = 12.5f;
  pay.originalAmount = 20;
  OvTaskResult::Value success = OvTaskResult::Success;
  OvCurrency::Value cny = OvCurrency::CNY;
  pay.result = &success;
  pay.currency = &cny;
  GetTracker()->trackPayment(pay, OvContextProperties());
  std::vector<std::string> records;
  // The payment record comes first, then four profile updates: a paid count increment, the
  // consumption, a set-once, and the last paid date.
  for (int i = 0; i < 100 && records.size() < 5; ++i, Sleep(50)) records = c.Records();  // sent at once
  ASSERT_EQ(records.size(), 5u);
  EXPECT_TRUE(Has(records[0], "\"ov_paid_amount\":12.5")) << records[0];
  EXPECT_TRUE(Has(records[0], "\"ov_currency\":\"CNY\"")) << records[0];
  EXPECT_TRUE(Has(records[1], "\"properties\":{\"ov_paid_count\":1}")) << records[1];
  EXPECT_TRUE(Has(records[1], "\"type\":\"profile_increment\"")) << records[1];
  // The consumption equals paidAmount, 12.5, not originalAmount, 20.
  EXPECT_TRUE(Has(records[2], "\"properties\":{\"ov_consumption\":12.5}")) << records[2];
  EXPECT_TRUE(Has(records[3], "\"type\":\"profile_set_once\"")) << records[3];
  EXPECT_TRUE(Has(records[4], "\"ov_last_paid_date\":\"")) << records[4];
  StopTracker();
  // After one successful payment the identity file holds VIP level "1".
  EXPECT_EQ(IniValue(Identity(), "Base", "UserVipLevel"), "1");
}

TEST_F(TrackerEndToEnd, DefaultEndpointAndLocale) {
  TrackerConfig config = Config();
  config.serverUrl.clear();
  StartTracker(config);
  StopTracker();  // nothing pending: nothing is sent
  // With an empty serverUrl, the URL written to the identity file is the built-in QV_COLLECT_URL.
  EXPECT_EQ(IniValue(Identity(), "Base", "URL"), QV_COLLECT_URL);

  StartTracker(Config());
  GetTracker()->setLocale("en_US");
  OvEventView view;
  view.name = "安装中";
  GetTracker()->trackView(view, OvContextProperties());
  StopTracker();
  auto records = c.Records();
  ASSERT_EQ(records.size(), 1u);
  // setLocale("en_US") produces three keys: country "US", language "en" and the full locale
  // "en_US".
  EXPECT_TRUE(Has(records[0], "\"ov_l10n_country\":\"US\",\"ov_l10n_language\":\"en\",\"ov_l10n_locale\":\"en_US\""))
      << records[0];
}

// The profile setters: each key's operation, the date-time given in
// milliseconds (or, up to 157,789,439,999, in seconds), and the refusals.
TEST(ProfileUserProperties, OperationsByKeyAndRefusals) {
  using telemetry_core::Sdk;
  // Only the queue is inspected below, so nothing needs to reach port 1 of the loopback address.
  ASSERT_TRUE(Sdk::Init("", "http://127.0.0.1:1/collect?project=pc", "device-1", false));
  // 1700000000005 is above the seconds limit, so it is read as milliseconds: 1700000000 s plus 5
  // ms, written with ".005".
  TelemetryTrackerImpl::ProfileUserPropertyDateTime("ov_last_visit_date", 1700000000005LL);
  // 1700000000 is at or below 157,789,439,999, so it is read as seconds and names the same moment
  // as the call above, written with ".000".
  TelemetryTrackerImpl::ProfileUserPropertyDateTime("$first_visit_time", 1700000000LL);
  TelemetryTrackerImpl::ProfileUserPropertyString("ov_os", "Windows");
  TelemetryTrackerImpl::ProfileUserPropertyNumber("ov_visit_count", 2, true);

  // message is the expected what() text. function is the expected reporting function, or nullptr
  // to skip that check.
  struct Case {
    std::function<void()> call;
    const char* message;
    const char* function;
  } refused[] = {
      {[] { TelemetryTrackerImpl::ProfileUserPropertyString("ov_paid_count", "1"); },
       "user property [ov_paid_count] is string type value, it cannot be accumulated!", "ProfileUserPropertyString"},
      {[] { TelemetryTrackerImpl::ProfileUserPropertyDateTime("ov_consumption", 1); },
       "user property [ov_consumption] is boolean value, it cannot be accumulative!", "ProfileUserPropertyDateTime"},
      {[] { TelemetryTrackerImpl::ProfileUserPropertyNumber("ov_colour", 1, false); },
       "Not supported user property [ov_colour]!", nullptr},
  };
  // Each call must throw OvException. If it returns normally the case fails, and any other
  // exception type escapes the test.
  for (const auto& c : refused) {
    try {
      c.call();
      ADD_FAILURE() << "nothing raised for " << c.message;
    } catch (const OvException& e) {
      EXPECT_STREQ(e.what(), c.message);
      if (c.function) {
        EXPECT_EQ(e.function(), c.function);
      }
    }
  }

  // The snapshot is taken before Sdk::Shutdown, while Instance() is still in use.
  auto records = Sdk::Instance()->Queue().Snapshot();  // the refused calls staged nothing
  Sdk::Shutdown();
  // Only the four accepted calls above produced records.
  ASSERT_EQ(records.size(), 4u);
  // The expected text is built from local time by the same "YYYY-MM-DD hh:mm:ss" pattern, so the
  // checks hold in any time zone.
  std::time_t t = 1700000000;
  std::tm local{};
  localtime_s(&local, &t);
  char when[32];
  std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  EXPECT_TRUE(Has(records[0], std::string("\"properties\":{\"ov_last_visit_date\":\"") + when + ".005\"}"))
      << records[0];
  EXPECT_TRUE(Has(records[0], "\"type\":\"profile_set\"")) << records[0];
  EXPECT_TRUE(Has(records[1], std::string("\"properties\":{\"$first_visit_time\":\"") + when + ".000\"}"))
      << records[1];
  EXPECT_TRUE(Has(records[1], "\"type\":\"profile_set_once\"")) << records[1];
  EXPECT_TRUE(Has(records[2], "\"properties\":{\"ov_os\":\"Windows\"}")) << records[2];
  // The last record is "ov_visit_count" with operation profile_increment.
  EXPECT_TRUE(Has(records[3], "\"properties\":{\"ov_visit_count\":2}")) << records[3];
  EXPECT_TRUE(Has(records[3], "\"type\":\"profile_increment\"")) << records[3];
}

}  // namespace
