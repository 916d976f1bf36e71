// The switches the stand-in setup package and uninstaller read from the
// command lines the runners build.
#include "tools/setup_package/StubCommandLine.h"

#include <gtest/gtest.h>

#include "install/RunnerCommandLine.h"

TEST(StubCommandLine, ReadsTheRunnersCommandLines) {
  struct {
    std::wstring line;
    bool silent, console, desktop, quickLaunch;
    const wchar_t* folder;
    const wchar_t* target;
  } cases[] = {
      {BuildInstallCommandLine(L"\"C:\\T d\\__Package_Quelvox.exe\"", L"C:\\Program Files\\So navex", false, true, true,
                               false, L"-channel=7 -x"),
       true, true, true, false, L"C:\\Program Files\\So navex", L""},
      {BuildInstallCommandLine(L"\"C:\\T d\\__Package_Quelvox.exe\"", L"", true, true, false, true, L""), true, true,
       false, true, L"", L""},
      // "-instdir=" alone still names the folder.
      {L"pkg.exe /S -console=show -instdir=\"D:\\A b\"", true, true, false, false, L"D:\\A b", L""},
      {L"pkg.exe -dsc=false -ssc=TRUE", false, false, false, false, L"", L""},
      // The uninstaller's own path is unquoted and may contain blanks; the
      // folder after "_?=" is the rest of the line.
      {BuildUninstallCommandLine(L"C:\\T d\\Quelvox_un_asa.exe", true, false, L"D:\\Old app\\"), true, true, false,
       false, L"", L"D:\\Old app"},
  };
  for (const auto& c : cases) {
    StubCommandLine parsed = StubCommandLine::Parse(c.line);
    SCOPED_TRACE(::testing::PrintToString(c.line));
    EXPECT_EQ(parsed.silent, c.silent);
    EXPECT_EQ(parsed.console, c.console);
    EXPECT_EQ(parsed.desktopShortcut, c.desktop);
    EXPECT_EQ(parsed.quickLaunchShortcut, c.quickLaunch);
    EXPECT_EQ(parsed.folder, c.folder);
    EXPECT_EQ(parsed.targetFolder, c.target);
  }
}
