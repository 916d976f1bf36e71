// The install runner with the stand-in setup package as a real child
// process on real pipes.
#include "install/InstallRunner.h"

#include <gtest/gtest.h>

#include <memory>

#include "RunnerFixture.h"
#include "support/DebugChannel.h"
#include "utils/ReportCodes.h"
#include "utils/TextConvert.h"
#include "utils/Thread.h"

using namespace InstallCodes;
using namespace InstallTest;

namespace {

// Every run that starts its worker reports these two entries before any output from the package.
const std::vector<Rep> kRunStart = {{IST_CODE_START, 0, L""}, {IST_CODE_PROGRESS, 0, L""}};

// Takes the expected tail by value, so the tables can pass temporaries.
std::vector<Rep> AfterStart(std::vector<Rep> tail) {
  std::vector<Rep> all = kRunStart;
  all.insert(all.end(), tail.begin(), tail.end());
  return all;
}

// The package copied to where the controller keeps it, in a folder with blanks.
std::wstring PackageIn(const TempFolder& temp) {
  std::wstring package = temp / L"__Package_Quelvox.exe";
  EXPECT_TRUE(::CopyFileW(BuildPath("tools/setup_package/setup_package.exe").c_str(), package.c_str(), FALSE));
  return package;
}

// Runs the package once with the given scenario and returns every report. All() is read only after
// the runner has left scope, so the list is complete.
std::vector<Rep> RunScripted(const std::string& scenario) {
  TempFolder temp;
  UseScenario(L"QV_SETUP_SCENARIO", temp / L"scenario.txt", scenario);
  Reports reports;
  {
    InstallRunner runner(reports.Callback(), L"\"" + PackageIn(temp) + L"\"", temp / L"app", true, true, false);
    runner.Start();
  }  // waits for the run
  return reports.All();
}

}  // namespace

// Each case scripts the package's output and expects the exact list of reports after the two start
// entries.
TEST(InstallRunner, ScriptedOutcomes) {
  struct {
    const char* name;
    const char* scenario;
    std::vector<Rep> tail;
  } cases[] = {
      {"decisive line split across writes",
       "line Progress=0.25\nwrite State=Fa\nsleep 300\nwrite il\nsleep 200\nline\nsleep 300\nexit 0\n",
       {{IST_CODE_PROGRESS, 0.25, L""}, {IST_CODE_FAIL, IST_FAIL_STATE, L"安装包安装失败"}}},
      {"no decisive line, exit code 1",
       "line Progress=0.3\nexit 1\n",
       {{IST_CODE_PROGRESS, 0.3, L""}, {INSTALL_SUCCESS, IST_SUCCESS_NO_STATE, L""}}},
      {"nothing printed, exit code 1", "exit 1\n", {{INSTALL_SUCCESS, IST_SUCCESS_NO_STATE, L""}}},
      {"last line without line feed",
       "line Progress=0.9\nflush\nwrite State=Success\n",
       {{IST_CODE_PROGRESS, 0.9, L""}, {INSTALL_SUCCESS, IST_SUCCESS_STATE, L""}}},
      {"error written just before the end",
       "line Progress=0.5\nflush\nline Error=disk full\\r\nexit 0\n",
       {{IST_CODE_PROGRESS, 0.5, L""}, {IST_CODE_FAIL, IST_FAIL_ERROR_LINE, L"disk full\r"}}},
      // The decisive chunk's unfinished last line is parsed too, whether the
      // package still runs or has just ended.
      {"line after the decisive one without line feed, package running",
       "write State=Success\\nFinsihCloseDetention=5\nsleep 1000\nexit 0\n",
       {{INSTALL_SUCCESS, IST_SUCCESS_STATE, L""}, {IST_INFO_FINISH_CLOSE_DETENTION, 5, L""}}},
      {"line after the decisive one without line feed, package ended",
       "write State=Fail\\nMessage=bye\nexit 0\n",
       {{IST_CODE_FAIL, IST_FAIL_STATE, L"安装包安装失败"}, {IST_INFO_MESSAGE, 0, L"bye"}}},
      {"facts and success",
       "line InstPath=${DIR}\nline StartupStyle=AutoStartup\nline State=Success\n",
       {{IST_INFO_INST_PATH, 0, L""},
        {IST_INFO_STARTUP_STYLE, STARTUP_AUTO, L""},
        {INSTALL_SUCCESS, IST_SUCCESS_STATE, L""}}},
      {"UTF-8 after Encode",
       "line Encode=UTF8\nsleep 100\nline Message=中文\nline State=Success\n",
       {{IST_INFO_MESSAGE, 0, L"中文"}, {INSTALL_SUCCESS, IST_SUCCESS_STATE, L""}}},
      {"code page 936 after Encode",
       "line Encode=936\nsleep 100\ncodepage 936\nline Message=中文\n",
       {{IST_INFO_MESSAGE, 0, L"中文"}, {INSTALL_SUCCESS, IST_SUCCESS_NO_STATE, L""}}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Rep> got = RunScripted(c.scenario);
    std::vector<Rep> expected = AfterStart(c.tail);
    // The folder of the InstPath case depends on the temporary folder.
    for (size_t i = 0; i < got.size() && i < expected.size(); ++i)
      if (expected[i].code == IST_INFO_INST_PATH && got[i].code == IST_INFO_INST_PATH) {
        EXPECT_NE(got[i].text.find(L"qv install test"), std::wstring::npos);
        expected[i].text = got[i].text;
      }
    EXPECT_EQ(got, expected);
  }
}

// Success must be reported as soon as it is printed, while the run lasts until the package ends.
TEST(InstallRunner, SuccessIsReportedAtOnceWhileThePackageRunsOn) {
  TempFolder temp;
  const std::wstring lateMark = temp / L"late.txt";
  UseScenario(L"QV_SETUP_SCENARIO", temp / L"scenario.txt",
              "line State=Success\nsleep 1500\ncmdline ${DIR}\\..\\late.txt\nline Message=too late\nsleep 300\n");
  Reports reports;
  bool childStillRunning = false;
  // The callback runs when the report is made. At that moment the package has not yet reached its
  // cmdline step, so the mark is missing.
  reports.OnReport(INSTALL_SUCCESS, [&] { childStillRunning = !FileExists(lateMark); });
  {
    InstallRunner runner(reports.Callback(), L"\"" + PackageIn(temp) + L"\"", temp / L"app", true, true, false);
    runner.Start();
  }
  EXPECT_TRUE(childStillRunning);
  EXPECT_TRUE(FileExists(lateMark)) << "the run ends only when the package has ended";
  // The message printed after success must not appear.
  EXPECT_EQ(reports.All(), AfterStart({{INSTALL_SUCCESS, IST_SUCCESS_STATE, L""}}));  // later output is not read
}

// Repeating 30000 lines fills the pipe many times over. The run can end only if output is still
// drained after the decisive line.
TEST(InstallRunner, PackageThatChattersAfterSuccessIsNotLeftBlockedOnAFullPipe) {
  // Far more than a pipe holds, written after the decisive line: the run
  // must still end, and none of it is parsed.
  EXPECT_EQ(RunScripted("line State=Success\nsleep 300\nrepeat 30000 Message=chatter chatter\nexit 0\n"),
            AfterStart({{INSTALL_SUCCESS, IST_SUCCESS_STATE, L""}}));
}

// The package spawns a descendant that sleeps for 2.5 s and then writes the mark. The run must end
// when the package exits, not when the descendant does.
TEST(InstallRunner, DescendantHoldingTheOutputDoesNotHoldTheRun) {
  TempFolder temp;
  const std::wstring mark = temp / L"descendant ended.txt";
  WriteUtf8File(temp / L"descendant.txt", "sleep 2500\ncmdline " + Utils::ToNarrow(mark, CP_UTF8) + "\n");
  UseScenario(L"QV_SETUP_SCENARIO", temp / L"scenario.txt",
              "line Progress=0.5\nspawn " + Utils::ToNarrow(temp / L"descendant.txt", CP_UTF8) + "\nexit 0\n");
  Reports reports;
  bool descendantRunning = false;
  reports.OnReport(INSTALL_SUCCESS, [&] { descendantRunning = !FileExists(mark); });
  {
    InstallRunner runner(reports.Callback(), L"\"" + PackageIn(temp) + L"\"", temp / L"app", true, true, false);
    runner.Start();
  }
  EXPECT_TRUE(descendantRunning) << "the run waited for the package's descendant";
  EXPECT_EQ(reports.All(), AfterStart({{IST_CODE_PROGRESS, 0.5, L""}, {INSTALL_SUCCESS, IST_SUCCESS_NO_STATE, L""}}));
  // Waits up to 10 s for the descendant, so the temporary folder can be removed while nothing
  // holds it.
  for (int i = 0; i < 100 && !FileExists(mark); ++i) ::Sleep(100);  // let it end before clean-up
}

// A package path that does not exist fails at launch, after the start reports have been made.
TEST(InstallRunner, LaunchFailureReportsValue2) {
  TempFolder temp;
  Reports reports;
  {
    InstallRunner runner(reports.Callback(), L"\"" + (temp / L"missing package.exe") + L"\"", temp / L"app", true, true,
                         false);
    runner.Start();
  }
  EXPECT_EQ(reports.All(), AfterStart({{IST_CODE_FAIL, IST_FAIL_LAUNCH, L""}}));
}

// The first half checks that a failed launch is logged with its cause, through the debug channel
// that is open for the whole test.
TEST(InstallRunner, CausesOfFailuresAreLoggedAndAWorkerThatCannotStartEndsTheRun) {
  TempFolder temp;
  QvTest::DebugChannel channel;
  ASSERT_TRUE(channel.ok());
  Reports reports;
  {
    InstallRunner runner(reports.Callback(), L"\"" + (temp / L"missing package.exe") + L"\"", temp / L"app", true, true,
                         false);
    runner.Start();
  }
  // The system's reason for the failed launch (file not found) is logged.
  EXPECT_TRUE(channel.WaitFor(L"INSTALL_LAUNCH_FAILED error=2", 5000));

  // Without a worker the run ends at once with its failure report, so the
  // window never waits for a report that cannot come.
  Utils::Thread::FailStartsForTest(L"ABDEF", 1);
  Reports refused;
  {
    InstallRunner runner(refused.Callback(), L"\"" + PackageIn(temp) + L"\"", temp / L"app", true, true, false);
    runner.Start();
  }
  EXPECT_EQ(refused.All(), (std::vector<Rep>{{IST_CODE_FAIL, IST_FAIL_NO_THREAD, L""}}));
  // The logged error value comes from the failed thread start.
  EXPECT_TRUE(channel.WaitFor(L"INSTALL_THREAD_NOT_STARTED error=8", 5000));
  EXPECT_FALSE(FileExists(temp / L"app\\Quelvox.exe"));
}

// The package writes the command line it received to a file. The runner's own CommandLine() must
// equal that file's content exactly.
TEST(InstallRunner, CommandLineReachesThePackageWithInstCmdAndBlanks) {
  TempFolder temp;
  UseScenario(L"QV_SETUP_SCENARIO", temp / L"scenario.txt",
              "cmdline " + Utils::ToNarrow(temp / L"cmdline.txt", CP_UTF8) + "\n");
  std::wstring folder = temp / L"So navex app";
  std::wstring package = L"\"" + PackageIn(temp) + L"\"";
  struct {
    const wchar_t* instCmd;
    bool withFolder;
    const wchar_t* expectedTail;
  } cases[] = {
      {L"", true, L" -ssc=true -instdir=\"FOLDER\" /D=FOLDER"},
      {L"-channel=test -x", true, L" -ssc=true -channel=test -x -instdir=\"FOLDER\" /D=FOLDER"},
      {L"-channel=test", false, L" -ssc=true -channel=test"},
  };
  for (auto& c : cases) {
    std::wstring tail = c.expectedTail;
    // Replaces every FOLDER placeholder (6 characters) with the folder that contains blanks. The
    // folder is quoted after -instdir and unquoted after /D.
    for (size_t p; (p = tail.find(L"FOLDER")) != std::wstring::npos;) tail.replace(p, 6, folder);
    // The fixed part of the command line does not vary between cases; only the tail differs.
    std::wstring expected =
        package + L" /S -console=show -version=1.0.0 -adminact=true -authorizationact=false -dsc=false" + tail;
    ::DeleteFileW((temp / L"cmdline.txt").c_str());
    Reports reports;
    {
      // The runner is built with an empty folder. The setters below must take effect if they are
      // called before Start.
      InstallRunner runner(reports.Callback(), package, L"", true, true, true);
      // An empty folder leaves out both -instdir and /D, as the third case expects.
      runner.SetInstallFolder(c.withFolder ? folder : L"");
      runner.SetDesktop(false);
      runner.SetTokenAdmin(false);
      runner.SetInstCmd(c.instCmd);
      runner.Start();
      // CommandLine() reflects the line used by this Start.
      EXPECT_EQ(runner.CommandLine(), expected);
    }
    EXPECT_EQ(Utils::ToWide(ReadUtf8File(temp / L"cmdline.txt"), CP_UTF8), expected);
    EXPECT_EQ(reports.All(), AfterStart({{INSTALL_SUCCESS, IST_SUCCESS_NO_STATE, L""}}));
  }
}

// A single runner is started twice. The second Start must wait for the first package, and the
// first run's code page must carry over.
TEST(InstallRunner, SecondStartWaitsAndTheCodePageCarriesOver) {
  TempFolder temp;
  const std::wstring firstEnded = temp / L"first ended.txt";
  UseScenario(L"QV_SETUP_SCENARIO", temp / L"first.txt",
              "line Encode=UTF8\nline State=Success\nsleep 800\ncmdline ${DIR}\\..\\first ended.txt\n");
  Reports reports;
  InstallRunner runner(reports.Callback(), L"\"" + PackageIn(temp) + L"\"", temp / L"app", true, true, false);
  runner.Start();
  ASSERT_TRUE(reports.WaitFor(INSTALL_SUCCESS, 20000));
  // Encode=UTF8 leaves the runner on code page 65001 after the run.
  EXPECT_EQ(runner.CodePage(), 65001);
  // The second run prints UTF-8 without announcing it.
  UseScenario(L"QV_SETUP_SCENARIO", temp / L"second.txt", "line Message=中文\nline State=Fail\n");
  // Before the second Start, CommandLine() still holds the first line, which was built with the
  // desktop option on.
  EXPECT_NE(runner.CommandLine().find(L" -dsc=true "), std::wstring::npos);
  runner.SetDesktop(false);
  // The first package sleeps 800 ms after success, so the mark checked next proves that Start
  // waited for it.
  runner.Start();  // blocks until the first run has ended
  EXPECT_TRUE(FileExists(firstEnded));
  EXPECT_NE(runner.CommandLine().find(L" -dsc=false "), std::wstring::npos) << "built afresh";
  ASSERT_TRUE(reports.WaitFor(IST_CODE_FAIL, 20000));
  std::vector<Rep> all = reports.All();
  // The second run repeats the start reports. Its message decodes correctly only because 65001 was
  // carried over from the first run.
  std::vector<Rep> expected = AfterStart({{INSTALL_SUCCESS, IST_SUCCESS_STATE, L""}});
  for (const Rep& r : AfterStart({{IST_INFO_MESSAGE, 0, L"中文"}, {IST_CODE_FAIL, IST_FAIL_STATE, L"安装包安装失败"}}))
    expected.push_back(r);
  EXPECT_EQ(all, expected);
}
