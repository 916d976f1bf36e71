// The install environment against the real registry, INI files, disks and
// process list of the Wine prefix.
#include "app/InstallEnvironment.h"

#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <string>

#include "utils/CreateDirectories.h"
#include "utils/ProductRegistry.h"

using App::CInstallEnvironment;

namespace {

// A fresh, empty folder: what an earlier run left in the prefix is removed.
std::wstring TempFolder(const wchar_t* name) {
  wchar_t tmp[MAX_PATH];
  GetTempPathW(MAX_PATH, tmp);
  std::wstring f = std::wstring(tmp) + L"qv_env_" + name;
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((f + L"\\*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileW((f + L"\\" + fd.cFileName).c_str());
    } while (FindNextFileW(h, &fd));
    FindClose(h);
  }
  Utils::CreateDirectories(f);
  return f;
}

void Touch(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
}

std::wstring Ini(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
  wchar_t buf[512] = {};
  GetPrivateProfileStringW(section, key, L"", buf, 512, file.c_str());
  return buf;
}

std::wstring ShellFolderPath(int csidl) {
  wchar_t buf[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buf))) return std::wstring();
  return buf;
}

// Replaces APPDATA for the test's scope and puts the old value back after.
class ScopedAppData {
 public:
  explicit ScopedAppData(const wchar_t* value) {
    DWORD n = GetEnvironmentVariableW(L"APPDATA", old_, MAX_PATH * 2);
    had_ = n > 0 && n < MAX_PATH * 2;
    SetEnvironmentVariableW(L"APPDATA", value);
  }
  ~ScopedAppData() { SetEnvironmentVariableW(L"APPDATA", had_ ? old_ : nullptr); }

 private:
  wchar_t old_[MAX_PATH * 2] = {};
  bool had_ = false;
};

class InstallEnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override { RegDeleteKeyW(HKEY_CURRENT_USER, Utils::kProductRegistryKey); }
  void TearDown() override { RegDeleteKeyW(HKEY_CURRENT_USER, Utils::kProductRegistryKey); }
};

}  // namespace

TEST_F(InstallEnvironmentTest, ExistingInstallAndDefaultFolder) {
  CInstallEnvironment env;
  env.ReadExistingInstall();
  EXPECT_FALSE(env.ExistingInstallFound());
  std::wstring fresh = env.DefaultInstallFolder();
  EXPECT_EQ(fresh.substr(fresh.size() - 8), L"\\Quelvox");

  // InstallPath alone: the uninstaller is guessed; missing, so the default stays fresh.
  std::wstring folder = TempFolder(L"existing");
  ASSERT_TRUE(Utils::WriteRegistryString(L"InstallPath", folder));
  env.ReadExistingInstall();
  EXPECT_TRUE(env.ExistingInstallFound());
  EXPECT_EQ(env.oldUninstaller, folder + L"\\uninst.ep");
  EXPECT_EQ(env.DefaultInstallFolder(), fresh);
  // With the uninstaller present the existing folder is proposed.
  Touch(folder + L"\\uninst.ep");
  EXPECT_EQ(env.DefaultInstallFolder(), folder);
  EXPECT_TRUE(env.IsDefaultFolder(folder + L"\\"));
  EXPECT_EQ(env.CustomInstallFolder(folder), folder);
  EXPECT_EQ(env.CustomInstallFolder(L"D:\\My Apps"), L"D:\\My Apps\\Quelvox");
  // UnInstallEp wins over the guess.
  ASSERT_TRUE(Utils::WriteRegistryString(L"UnInstallEp", L"E:\\elsewhere\\u.exe"));
  env.ReadExistingInstall();
  EXPECT_EQ(env.oldUninstaller, L"E:\\elsewhere\\u.exe");
}

TEST_F(InstallEnvironmentTest, SameFolderAndOverride) {
  EXPECT_TRUE(CInstallEnvironment::IsSameFolder(L"C:\\a\\b", L"C:\\a\\b\\"));
  EXPECT_FALSE(CInstallEnvironment::IsSameFolder(L"C:\\a", L"C:\\a\\b"));
  EXPECT_FALSE(CInstallEnvironment::IsSameFolder(L"C:\\a", L"D:\\a"));
  EXPECT_TRUE(CInstallEnvironment::IsSameFolder(L"C:\\a\\b\\", L"c:\\A\\B"));
  EXPECT_TRUE(CInstallEnvironment::IsSameFolder(L"C:\\", L"C:\\"));
  EXPECT_FALSE(CInstallEnvironment::IsSameFolder(L"", L"C:\\a"));

  std::wstring folder = TempFolder(L"override");
  CInstallEnvironment env;
  env.existingFolder = folder;
  std::wstring ini = folder + L"\\set.ini";
  DeleteFileW(ini.c_str());
  EXPECT_FALSE(env.KeepOldVersion(folder));  // no set.ini: "true"
  WritePrivateProfileStringW(L"Uninstall", L"IsOverride", L"false", ini.c_str());
  EXPECT_TRUE(env.KeepOldVersion(folder));
  EXPECT_FALSE(env.KeepOldVersion(TempFolder(L"other")));
  WritePrivateProfileStringW(L"Uninstall", L"IsOverride", L"False", ini.c_str());
  EXPECT_FALSE(env.KeepOldVersion(folder));
}

TEST_F(InstallEnvironmentTest, ProcessesAndSpace) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring name = wcsrchr(self, L'\\') + 1;
  EXPECT_EQ(CInstallEnvironment::FindRunningProcess(name), GetCurrentProcessId());
  std::wstring upper = name;
  for (auto& ch : upper) ch = towupper(ch);
  EXPECT_EQ(CInstallEnvironment::FindRunningProcess(upper), 0u);  // exact file name only
  EXPECT_EQ(CInstallEnvironment::FindRunningProcess(L"Quelvox_no_such.exe"), 0u);
  EXPECT_TRUE(CInstallEnvironment::HasRoom(L"C:\\Program Files\\Quelvox"));
  EXPECT_FALSE(CInstallEnvironment::HasRoom(L"B:\\nowhere"));  // a failed query is no room
}

TEST_F(InstallEnvironmentTest, RecordAndSettingsFiles) {
  std::wstring folder = TempFolder(L"record");
  CInstallEnvironment env;
  env.installFolder = folder + L"\\";
  env.WriteInstallRecord();
  DWORD type = 0;
  std::wstring value;
  ASSERT_TRUE(Utils::ReadRegistryString(L"InstallPath", &type, &value));
  EXPECT_EQ(value, folder);                                                // no trailing backslash
  EXPECT_FALSE(Utils::ReadRegistryString(L"UnInstallEp", &type, &value));  // no uninst.ep yet
  Touch(folder + L"\\uninst.ep");
  env.WriteInstallRecord();
  ASSERT_TRUE(Utils::ReadRegistryString(L"UnInstallEp", &type, &value));
  EXPECT_EQ(value, folder + L"\\uninst.ep");

  env.installFolder = folder;
  env.WriteSettingsFiles();
  std::wstring ini = folder + L"\\set.ini";
  EXPECT_EQ(Ini(ini, L"Install", L"AppName"), L"Quelvox");
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  EXPECT_EQ(Ini(ini, L"Install", L"APPStore"), std::wstring(wcsrchr(self, L'\\') + 1));
  std::wstring first = Ini(ini, L"Install", L"DeviceID");
  EXPECT_EQ(first.size(), 32u);
  std::wstring tele = Ini(ini, L"Install", L"OVTelemetryIni");
  EXPECT_EQ(tele, CInstallEnvironment::TelemetryFolder() + L"\\OVTelemetry.ini");
  EXPECT_EQ(Ini(tele, L"Init", L"UpdateTime").size(), 19u);
  env.WriteSettingsFiles();
  EXPECT_NE(Ini(ini, L"Install", L"DeviceID"), first);  // a new device id every time
}

TEST_F(InstallEnvironmentTest, DefaultFolderBaseAndDataFolderFallbacks) {
  wchar_t appData[MAX_PATH * 2] = {};
  DWORD n = GetEnvironmentVariableW(L"APPDATA", appData, MAX_PATH * 2);
  ASSERT_TRUE(n > 0 && n < MAX_PATH * 2);
  std::wstring programFiles = ShellFolderPath(CSIDL_PROGRAM_FILESX86);
  if (programFiles.empty()) programFiles = ShellFolderPath(CSIDL_PROGRAM_FILES);
  ASSERT_FALSE(programFiles.empty());

  CInstallEnvironment env;
  env.ReadExistingInstall();
  // The roaming folder only for an administrator at the console who elevated
  // the installer himself; program files otherwise.
  std::wstring def = env.DefaultInstallFolder();
  EXPECT_EQ(def, (env.userIsAdmin && env.installerElevated ? std::wstring(appData) + L"\\quarnel" : programFiles) +
                     L"\\Quelvox");
  EXPECT_EQ(CInstallEnvironment::TelemetryFolder(), std::wstring(appData) + L"\\OrvanData\\Quelvox");
  {
    // No APPDATA: program files whatever the flags, and the analytics
    // settings go below the common documents folder.
    ScopedAppData none(nullptr);
    EXPECT_EQ(env.DefaultInstallFolder(), programFiles + L"\\Quelvox");
    EXPECT_EQ(CInstallEnvironment::TelemetryFolder(),
              ShellFolderPath(CSIDL_COMMON_DOCUMENTS) + L"\\OrvanData\\Quelvox");
  }

  // The analytics folder cannot be created (APPDATA names a file): set.ini
  // still gets its three keys, but no OVTelemetryIni.
  std::wstring folder = TempFolder(L"nodata");
  std::wstring blocker = folder + L"\\blocker";
  Touch(blocker);
  std::wstring ini = folder + L"\\set.ini";
  DeleteFileW(ini.c_str());
  {
    ScopedAppData file(blocker.c_str());
    env.installFolder = folder;
    env.WriteSettingsFiles();
  }
  EXPECT_EQ(Ini(ini, L"Install", L"AppName"), L"Quelvox");
  EXPECT_EQ(Ini(ini, L"Install", L"DeviceID").size(), 32u);
  EXPECT_FALSE(Ini(ini, L"Install", L"APPStore").empty());
  EXPECT_EQ(Ini(ini, L"Install", L"OVTelemetryIni"), L"");
}

namespace {
int g_queuedSeen = 0;
LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_APP + 7) ++g_queuedSeen;
  return DefWindowProcW(hwnd, msg, wp, lp);
}
}  // namespace

TEST_F(InstallEnvironmentTest, LaunchDispatchesQueuedMessagesAndKeepsQuit) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = CountingProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"QvEnvLaunchTest";
  RegisterClassW(&wc);
  HWND window = CreateWindowW(L"QvEnvLaunchTest", L"", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  ASSERT_NE(window, nullptr);

  // A message already queued (and looked at, so no longer new) when the
  // launch starts is still handled before the product starts; a quit
  // message met meanwhile is put back for the modal loop.
  g_queuedSeen = 0;
  PostMessageW(window, WM_APP + 7, 0, 0);
  PostQuitMessage(7);
  MSG peeked;
  PeekMessageW(&peeked, nullptr, 0, 0, PM_NOREMOVE);
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  CInstallEnvironment env;
  env.startUrl = L"about";                                    // 5 characters: not opened
  env.productExe = std::wstring(system) + L"\\rundll32.exe";  // ends at once without arguments
  env.LaunchProduct(window);
  EXPECT_EQ(g_queuedSeen, 1);
  MSG quit;
  ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(quit.wParam, 7u);
  DestroyWindow(window);
}

// An installer or user folder in another script than the system's: set.ini
// becomes UTF-16 and keeps the analytics path whole; a path the ANSI code
// page holds leaves the file in ANSI.
TEST_F(InstallEnvironmentTest, SettingsFilesKeepEveryCharacterOfTheirValues) {
  std::wstring folder = TempFolder(L"anyfolder");
  std::wstring ini = folder + L"\\set.ini";
  struct Case {
    std::wstring appData;
    bool unicode;
  } cases[] = {
      {folder + L"\\plain", false},
      {folder + L"\\\u3042\u304b \u00dcn\u00efc\u00f8d\u00e9 \u7528\u6237", true},
  };
  for (const Case& c : cases) {
    DeleteFileW(ini.c_str());
    CreateDirectoryW(c.appData.c_str(), nullptr);
    ScopedAppData data(c.appData.c_str());
    CInstallEnvironment env;
    env.installFolder = folder;
    env.WriteSettingsFiles();
    EXPECT_EQ(Ini(ini, L"Install", L"OVTelemetryIni"), c.appData + L"\\OrvanData\\Quelvox\\OVTelemetry.ini");
    EXPECT_EQ(Ini(ini, L"Install", L"AppName"), L"Quelvox");
    HANDLE f = CreateFileW(ini.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    unsigned char head[2] = {};
    DWORD got = 0;
    ReadFile(f, head, 2, &got, nullptr);
    CloseHandle(f);
    EXPECT_EQ(got == 2 && head[0] == 0xFF && head[1] == 0xFE, c.unicode) << "UTF-16 only when needed";
  }
}
