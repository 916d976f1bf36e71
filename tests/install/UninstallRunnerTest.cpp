// The uninstall runner with the stand-in uninstaller as a real child.
#include "install/UninstallRunner.h"

#include <gtest/gtest.h>

#include "RunnerFixture.h"
#include "utils/ReportCodes.h"
#include "utils/TextConvert.h"
#include "utils/Thread.h"

using namespace InstallCodes;
using namespace InstallTest;

namespace {

// The uninstaller copy as the controller makes it, in a folder with blanks.
std::wstring UninstallerIn(const TempFolder& temp) {
  // Copies the built uninstaller into the temp folder under the name the runner is given. FALSE
  // for CopyFileW overwrites an existing copy.
  std::wstring copy = temp / L"Quelvox_un_asa.exe";
  EXPECT_TRUE(::CopyFileW(BuildPath("tools/uninstaller/uninstaller.exe").c_str(), copy.c_str(), FALSE));
  return copy;
}

// The inner block destroys the runner before All is read, and every expected list below counts on
// all reports being in by then.
std::vector<Rep> RunUninstaller(const std::wstring& uninstaller, const std::wstring& target) {
  Reports reports;
  {
    UninstallRunner runner(reports.Callback(), uninstaller, target);
    runner.Start();
  }
  return reports.All();
}

}  // namespace

// Each scenario is a list of commands for the child: line writes a line with a line feed, write
// writes without one, sleep pauses and exit sets the exit code. With only progress lines, even
// exit code 3 ends with UNIST_SUCCESS_NO_STATE. Success followed by Error reports both and adds no
// closing report. A State line split across two writes, and an Error line with no line feed, are
// still reported whole.
TEST(UninstallRunner, ScriptedOutcomes) {
  struct {
    const char* name;
    const char* scenario;
    std::vector<Rep> tail;
  } cases[] = {
      {"only progress lines",
       "line Progress=0.5\nsleep 100\nline Progress=1\nexit 3\n",
       {{UNIST_CODE_PROGRESS, 0.5, L""},
        {UNIST_CODE_PROGRESS, 1, L""},
        {UNIST_CODE_SUCCESS, UNIST_SUCCESS_NO_STATE, L""}}},
      {"success, then an error: both, no closing report",
       "line State=Success\nsleep 200\nline Error=still in use\n",
       {{UNIST_CODE_SUCCESS, UNIST_SUCCESS_STATE, L""}, {UNIST_CODE_ERROR, UNIST_ERROR_VALUE, L"still in use"}}},
      {"failure split across writes",
       "write Sta\nsleep 200\nline te=Fail\nsleep 200\n",
       {{UNIST_CODE_ERROR, UNIST_ERROR_VALUE, L"安装包卸载失败"}}},
      {"last line without line feed", "write Error=locked\n", {{UNIST_CODE_ERROR, UNIST_ERROR_VALUE, L"locked"}}},
      {"UTF-8 after Encode",
       "line Encode=UTF8\nline Error=文件被占用\n",
       {{UNIST_CODE_ERROR, UNIST_ERROR_VALUE, L"文件被占用"}}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder temp;
    UseScenario(L"QV_UNINST_SCENARIO", temp / L"scenario.txt", c.scenario);
    // Every run that starts the child begins with a progress 0 report, so it is put in front of
    // each expected tail.
    std::vector<Rep> expected = {{UNIST_CODE_PROGRESS, 0, L""}};
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(RunUninstaller(UninstallerIn(temp), temp / L"old app"), expected);
  }
}

TEST(UninstallRunner, DescendantHoldingTheOutputDoesNotHoldTheRun) {
  TempFolder temp;
  const std::wstring mark = temp / L"descendant ended.txt";
  // The descendant sleeps 2500 ms and then writes its command line to mark, so mark exists only
  // once the descendant has ended.
  WriteUtf8File(temp / L"descendant.txt", "sleep 2500\ncmdline " + Utils::ToNarrow(mark, CP_UTF8) + "\n");
  UseScenario(L"QV_UNINST_SCENARIO", temp / L"scenario.txt",
              "spawn " + Utils::ToNarrow(temp / L"descendant.txt", CP_UTF8) + "\nline State=Success\n");
  Reports reports;
  bool descendantRunning = false;
  {
    UninstallRunner runner(reports.Callback(), UninstallerIn(temp), temp / L"old app");
    runner.Start();
  }
  // If the run had waited for the descendant that holds its output, mark would already exist when
  // the runner block ends.
  descendantRunning = !FileExists(mark);
  EXPECT_TRUE(descendantRunning) << "the run waited for the uninstaller's descendant";
  EXPECT_EQ(reports.All(),
            (std::vector<Rep>{{UNIST_CODE_PROGRESS, 0, L""}, {UNIST_CODE_SUCCESS, UNIST_SUCCESS_STATE, L""}}));
  // Waits up to about 10 s, 100 times 100 ms, for the descendant to end before TempFolder removes
  // its folder.
  for (int i = 0; i < 100 && !FileExists(mark); ++i) ::Sleep(100);
}

TEST(UninstallRunner, MissingUninstallerGivesOneReport) {
  TempFolder temp;
  // A missing file or an empty path gives only UNIST_FAIL_MISSING, with no progress 0 report,
  // because no child is started.
  EXPECT_EQ(RunUninstaller(temp / L"Quelvox_un_asa.exe", temp.Path()),
            (std::vector<Rep>{{UNIST_CODE_FAIL, UNIST_FAIL_MISSING, L"可执行卸载文件不存在"}}));
  EXPECT_EQ(RunUninstaller(L"", temp.Path()),
            (std::vector<Rep>{{UNIST_CODE_FAIL, UNIST_FAIL_MISSING, L"可执行卸载文件不存在"}}));
}

TEST(UninstallRunner, UninstallerThatCannotStartGivesValue2) {
  TempFolder temp;
  std::wstring fake = temp / L"Quelvox_un_asa.exe";
  // A text file under an executable name: progress 0 is reported first, then UNIST_FAIL_LAUNCH.
  WriteUtf8File(fake, "this is not a program\n");
  EXPECT_EQ(RunUninstaller(fake, temp.Path()),
            (std::vector<Rep>{{UNIST_CODE_PROGRESS, 0, L""}, {UNIST_CODE_FAIL, UNIST_FAIL_LAUNCH, L""}}));
}

TEST(UninstallRunner, WorkerThatCannotStartEndsTheRunWithAFailure) {
  TempFolder temp;
  std::wstring uninstaller = UninstallerIn(temp);
  // Thread starts under the name "UnInstaller" are made to fail. The run then reports only
  // UNIST_FAIL_NO_THREAD, with no progress 0 report.
  Utils::Thread::FailStartsForTest(L"UnInstaller", 1);
  EXPECT_EQ(RunUninstaller(uninstaller, temp.Path()), (std::vector<Rep>{{UNIST_CODE_FAIL, UNIST_FAIL_NO_THREAD, L""}}));
}

TEST(UninstallRunner, UnquotedPathsWithBlanksReachTheUninstaller) {
  TempFolder temp;
  // The child writes its own command line to cmdline.txt in the temp folder, and the test reads
  // that file back.
  UseScenario(L"QV_UNINST_SCENARIO", temp / L"scenario.txt", "cmdline ${DIR}\\..\\cmdline.txt\nline State=Success\n");
  std::wstring uninstaller = UninstallerIn(temp);
  std::wstring target = temp / L"old app";
  ::CreateDirectoryW(target.c_str(), nullptr);
  Reports reports;
  std::wstring commandLine;
  {
    UninstallRunner runner(reports.Callback(), uninstaller, target);
    runner.Start();
    commandLine = runner.CommandLine();
  }
  // The uninstaller path with blanks starts the command line unquoted.
  EXPECT_EQ(commandLine.find(uninstaller + L" /S -adminact="), 0u) << Utils::ToNarrow(commandLine, CP_UTF8);
  EXPECT_NE(commandLine.find(L" -console=show _?="), std::wstring::npos);
  const std::wstring end = L" -console=show _?=" + target;
  // The target folder with blanks ends the line, right after "_?=".
  EXPECT_EQ(commandLine.compare(commandLine.size() - end.size(), end.size(), end), 0);
  // The child must have seen exactly the command line the runner reports.
  EXPECT_EQ(Utils::ToWide(ReadUtf8File(temp / L"cmdline.txt"), CP_UTF8), commandLine);
  EXPECT_EQ(reports.All(),
            (std::vector<Rep>{{UNIST_CODE_PROGRESS, 0, L""}, {UNIST_CODE_SUCCESS, UNIST_SUCCESS_STATE, L""}}));
}
