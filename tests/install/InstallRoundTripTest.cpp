// Installs the demo product with the stand-in package through the install
// runner, then removes it with the uninstaller it installed, through the
// uninstall runner, as the controller would.
#include <gtest/gtest.h>

#include <algorithm>

#include "RunnerFixture.h"
#include "install/InstallRunner.h"
#include "utils/ReportCodes.h"
#include "install/UninstallRunner.h"

using namespace InstallCodes;
using namespace InstallTest;

TEST(InstallRoundTrip, InstallAndUninstallTheDemoProduct) {
  TempFolder temp;
  const std::wstring folder = temp / L"Sona vex";
  const std::wstring package = temp / L"__Package_Quelvox.exe";
  // The package is copied under the name the controller gives it, inside a folder that is expected
  // to contain blanks.
  ASSERT_TRUE(::CopyFileW(BuildPath("tools/setup_package/setup_package.exe").c_str(), package.c_str(), FALSE));

  Reports installed;
  ProtocolDecoder::Version version;
  {
    // The package path is quoted because the temporary folder may contain blanks.
    InstallRunner runner(installed.Callback(), L"\"" + package + L"\"", folder, /*quickLaunch*/ false,
                         /*desktop*/ true, false);
    runner.Start();
    // Success is awaited before the runner leaves scope, so a hung package fails after 30 s
    // instead of blocking the destructor.
    ASSERT_TRUE(installed.WaitFor(INSTALL_SUCCESS, 30000));
    // Destroying the runner waits for the package to end.
  }
  std::vector<Rep> all = installed.All();
  // At least the start report, the first progress report and the final success report must be
  // present.
  ASSERT_GE(all.size(), 4u);
  EXPECT_EQ(all[0], (Rep{IST_CODE_START, 0, L""}));
  EXPECT_EQ(all[1], (Rep{IST_CODE_PROGRESS, 0, L""}));
  EXPECT_EQ(all.back(), (Rep{INSTALL_SUCCESS, IST_SUCCESS_STATE, L""}));
  int progress = 0;
  double last = 0;
  // Progress must never go backwards, and no failure may be reported at any point in the run.
  for (const Rep& r : all) {
    EXPECT_NE(r.code, IST_CODE_FAIL) << "failure: " << ::testing::PrintToString(r.text);
    if (r.code == IST_CODE_PROGRESS) {
      EXPECT_GE(r.value, last);
      last = r.value;
      ++progress;
    }
  }
  EXPECT_GE(progress, 4);
  EXPECT_NE(std::find(all.begin(), all.end(), Rep{IST_INFO_INST_PATH, 0, folder}), all.end());
  EXPECT_NE(std::find(all.begin(), all.end(), Rep{IST_INFO_EXE_PATH, 0, folder + L"\\Quelvox.exe"}), all.end());
  EXPECT_NE(std::find(all.begin(), all.end(), Rep{IST_INFO_UNINST_EP, 0, folder + L"\\uninst.ep"}), all.end());
  EXPECT_TRUE(FileExists(folder + L"\\Quelvox.exe"));
  EXPECT_TRUE(FileExists(folder + L"\\uninst.ep"));
  EXPECT_TRUE(FileExists(folder + L"\\desktop_shortcut.txt"));
  EXPECT_FALSE(FileExists(folder + L"\\quicklaunch_shortcut.txt"));
  // The buffer of 20 characters is enough for the expected "true". The empty default makes a
  // missing key fail the comparison.
  wchar_t keep[20] = L"";
  ::GetPrivateProfileStringW(L"Uninstall", L"IsOverride", L"", keep, 20, (folder + L"\\set.ini").c_str());
  EXPECT_STREQ(keep, L"true");

  // The controller runs a copy of the old uninstaller from the temporary folder.
  const std::wstring copy = temp / L"Quelvox_un_asa.exe";
  // The uninstaller is copied out of the folder it removes, since it cannot delete that folder
  // while it runs from inside it.
  ASSERT_TRUE(::CopyFileW((folder + L"\\uninst.ep").c_str(), copy.c_str(), FALSE));
  Reports removed;
  {
    UninstallRunner runner(removed.Callback(), copy, folder);
    // No wait is needed, because the runner's destructor runs before the reports are read.
    runner.Start();
  }
  std::vector<Rep> gone = removed.All();
  ASSERT_FALSE(gone.empty());
  EXPECT_EQ(gone.front(), (Rep{UNIST_CODE_PROGRESS, 0, L""}));
  EXPECT_EQ(gone.back(), (Rep{UNIST_CODE_SUCCESS, UNIST_SUCCESS_STATE, L""}));
  EXPECT_FALSE(FileExists(folder + L"\\Quelvox.exe"));
  // Both the executable and the installation folder itself must be gone.
  EXPECT_EQ(::GetFileAttributesW(folder.c_str()), INVALID_FILE_ATTRIBUTES) << "folder removed";
}
