// Identity file, data directory, system values and the journal, through the
// real Win32 calls. No Set.ini beside this program: the default folder is used.
#include <gtest/gtest.h>
#include <windows.h>

#include "support/TestPaths.h"
#include "telemetry/tracker/NativeTrackLogger.h"
#include "telemetry/tracker/SystemInfo.h"
#include "telemetry/tracker/TrackerContext.h"

using namespace orvan::telemetry;

namespace {

// Reads one key of the [Base] section; a missing key or file gives the empty default. The buffer
// holds 256 wide characters, and each UTF-16 unit becomes one char, so only the plain ASCII values
// compared here come back as written.
std::string Ini(const std::wstring& file, const wchar_t* key) {
  wchar_t buffer[256] = {0};
  GetPrivateProfileStringW(L"Base", key, L"", buffer, 256, file.c_str());
  std::wstring w(buffer);
  return std::string(w.begin(), w.end());
}

// Writes into the same [Base] section that Ini reads. An empty value writes the key with nothing
// after it, which is how UserId is blanked further down.
void SetIni(const std::wstring& file, const wchar_t* key, const wchar_t* value) {
  WritePrivateProfileStringW(L"Base", key, value, file.c_str());
}

// With no Set.ini, the data folder ends in a fixed tail that is exactly 24 wide characters long.
TEST(Identity, DefaultFolderAndFirstRun) {
  TrackerContext context;
  context.ResolveFiles("QvIdentityTest", "");
  const std::wstring& dir = context.dataDirectory;
  // At least 25 characters, so substr(size - 24) stays in range and something comes before the
  // fixed tail.
  ASSERT_GE(dir.size(), 25u);
  EXPECT_EQ(dir.substr(dir.size() - 24), L"\\OVLocal\\QvIdentityTest\\");
  // ResolveFiles has to create the folder, not just name it.
  EXPECT_NE(GetFileAttributesW(dir.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(context.identityFile, dir + L"QvIdentityTest_OVSConfigure.ini");
  // logPath is narrow, so it is widened one char at a time to compare it with the wide folder.
  std::wstring log(context.logPath.begin(), context.logPath.end());
  EXPECT_EQ(log, dir + L"QvIdentityTest_OVSLog.txt");

  // Removing the identity file makes LoadIdentity find nothing, so SettleIdentity has to make a
  // new id and write it out.
  DeleteFileW(context.identityFile.c_str());
  context.LoadIdentity();
  context.SettleIdentity("http://a/collect?project=pc");
  std::string id = Ini(context.identityFile, L"DistinctId");
  // 36 characters of uppercase hex and hyphens, with hyphens checked at offsets 8 and 23.
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(id.find_first_not_of("0123456789ABCDEF-"), std::string::npos) << id;
  EXPECT_EQ(id[8], '-');
  EXPECT_EQ(id[23], '-');
  // On a first run the primary id equals the new distinct id, sign-in is stored as "NG", the
  // endpoint is stored as given and the VIP level starts at "0".
  EXPECT_EQ(Ini(context.identityFile, L"PrimaryDistinctId"), id);
  EXPECT_EQ(Ini(context.identityFile, L"isLogined"), "NG");
  EXPECT_EQ(Ini(context.identityFile, L"URL"), "http://a/collect?project=pc");
  EXPECT_EQ(Ini(context.identityFile, L"UserVipLevel"), "0");
}

TEST(Identity, SignInStateAndEndpointChange) {
  TrackerContext context;
  context.ResolveFiles("QvIdentityTest", "");
  const std::wstring& file = context.identityFile;
  // A file seeded with a signed-in user whose primary id differs from the distinct id, so a fall
  // back to the primary id can be seen.
  DeleteFileW(file.c_str());
  SetIni(file, L"DistinctId", L"user-1");
  SetIni(file, L"PrimaryDistinctId", L"PRIMARY");
  SetIni(file, L"UserId", L"user-1");
  SetIni(file, L"URL", L"http://a/collect?project=pc");

  struct Case {
    const wchar_t* stored;
    bool signedIn;
  } cases[] = {{L"OK", true}, {L"ok", false}, {L"OKAY", false}, {L"NG", false}};
  // Each case reloads the file, so only the stored isLogined text decides the state. Only the
  // exact "OK" signs in: "ok" and "OKAY" do not. The distinct id stays user-1 because the endpoint
  // does not change.
  for (const auto& c : cases) {
    SetIni(file, L"isLogined", c.stored);
    context.LoadIdentity();
    context.SettleIdentity("http://a/collect?project=pc");
    EXPECT_EQ(context.isLoggedIn, c.signedIn);
    EXPECT_EQ(context.distinctId, "user-1");
  }
  // "OK" with no user id is signed out.
  SetIni(file, L"isLogined", L"OK");
  // The empty value written here counts as no user id.
  SetIni(file, L"UserId", L"");
  context.LoadIdentity();
  context.SettleIdentity("http://a/collect?project=pc");
  EXPECT_FALSE(context.isLoggedIn);

  // Another endpoint signs out and returns to the primary distinct id.
  SetIni(file, L"UserId", L"user-1");
  context.LoadIdentity();
  // A URL that differs from the stored one signs the user out. It also rewrites the file:
  // DistinctId goes back to PRIMARY, UserId is cleared and the new URL is stored.
  context.SettleIdentity("http://b/collect?project=pc");
  EXPECT_FALSE(context.isLoggedIn);
  EXPECT_EQ(context.distinctId, "PRIMARY");
  EXPECT_EQ(Ini(file, L"DistinctId"), "PRIMARY");
  EXPECT_EQ(Ini(file, L"UserId"), "");
  EXPECT_EQ(Ini(file, L"URL"), "http://b/collect?project=pc");
}

// Set.ini beside the running program may name the identity file; a value
// with forward slashes is used with backslashes, one with no slash at all is
// ignored. The value is read whole: a long path with blanks and characters
// outside the ANSI code page (kept by a UTF-16 Set.ini) is not cut.
TEST(Identity, SetIniBesideTheProgram) {
  wchar_t exe[MAX_PATH];
  // GetModuleFileNameW returns the number of characters copied, which sets the string's length.
  // Set.ini is then placed in the folder up to and including the last backslash.
  std::wstring setIni(exe, GetModuleFileNameW(nullptr, exe, MAX_PATH));
  setIni = setIni.substr(0, setIni.find_last_of(L'\\') + 1) + L"Set.ini";
  wchar_t temp[MAX_PATH];
  // GetTempPathW also returns the copied length, and its path ends in a backslash, so root reads
  // "<temp>qv_setini_test".
  std::wstring root(temp, GetTempPathW(MAX_PATH, temp));
  root += L"qv_setini_test";
  std::wstring slashed = root + L"/a/b/Custom.ini";
  // Every separator becomes a forward slash, so this case shows that ResolveFiles turns them back
  // into backslashes.
  for (auto& c : slashed)
    if (c == L'\\') c = L'/';
  const std::wstring deep =
      root + L"\\a\\用户 数据 \u3042\u304b \u00dcn\u00efc\u00f8d\u00e9 " + std::wstring(150, L'x');
  struct Case {
    std::wstring value, identityFile, dataDirectory;
  } cases[] = {
      {slashed, root + L"\\a\\b\\Custom.ini", root + L"\\a\\b\\"},
      {L"Custom.ini", L"", L""},  // no directory part: the default files
      {deep + L"\\Custom.ini", deep + L"\\Custom.ini", deep + L"\\"},
  };
  // The guard holds a reference to setIni and deletes the file in its destructor. This still
  // happens when an ASSERT inside the loop returns early, so later tests find no Set.ini.
  struct RemoveSetIni {
    const std::wstring& path;
    ~RemoveSetIni() { DeleteFileW(path.c_str()); }  // the other cases expect none
  } removeSetIni{setIni};
  for (const auto& c : cases) {
    // Set.ini is started afresh for each case before the [Install] OVTelemetryIni key is written,
    // so no earlier value carries over.
    ASSERT_TRUE(TestPaths::StartUnicodeIni(setIni));
    WritePrivateProfileStringW(L"Install", L"OVTelemetryIni", c.value.c_str(), setIni.c_str());
    TrackerContext context;
    context.ResolveFiles("QvIdentityTest", "");
    // An empty expected identity file marks the case that must fall back to the default folder and
    // name.
    if (c.identityFile.empty()) {
      const std::wstring& dir = context.dataDirectory;
      // EXPECT_TRUE with a length check is used instead of ASSERT, so a short path fails this case
      // without stopping the loop.
      EXPECT_TRUE(dir.size() > 24 && dir.substr(dir.size() - 24) == L"\\OVLocal\\QvIdentityTest\\") << c.value;
      EXPECT_EQ(context.identityFile, dir + L"QvIdentityTest_OVSConfigure.ini");
    } else {
      EXPECT_EQ(context.identityFile, c.identityFile);
      EXPECT_EQ(context.dataDirectory, c.dataDirectory);
      // The directory has to exist at every level, including the intermediate a and b folders that
      // were never created beforehand.
      EXPECT_NE(GetFileAttributesW(c.dataDirectory.c_str()), INVALID_FILE_ATTRIBUTES);  // every level made
      EXPECT_EQ(TestPaths::FromUtf8(context.logPath), c.dataDirectory + L"QvIdentityTest_OVSLog.txt");
    }
  }
  // RemoveDirectoryW only removes empty folders, so the deepest ones go first and root goes last.
  RemoveDirectoryW((root + L"\\a\\b").c_str());
  RemoveDirectoryW(deep.c_str());
  RemoveDirectoryW((root + L"\\a").c_str());
  RemoveDirectoryW(root.c_str());
}

// Each row maps a version, a bitness flag and an R2 flag to text. 10.0 is split by build (22621
// gives "11", 19045 gives "10"). 6.1 gets "-32" only on 32-bit. 5.2 with R2 gives "Server 2003
// R2", or "XP64" on 64-bit. Unlisted minors give "8.1+" or "11+", major 11 prints dotted, and
// anything below 5 is "XP-".
TEST(SystemInfo, VersionTexts) {
  struct Case {
    unsigned major, minor, build;
    bool is64, r2;
    const char* text;
  } cases[] = {{10, 0, 22621, true, false, "11"},
               {10, 0, 19045, true, false, "10"},
               {6, 1, 7601, false, false, "7-32"},
               {6, 1, 7601, true, false, "7"},
               {5, 2, 3790, false, true, "Server 2003 R2"},
               {5, 2, 3790, true, true, "XP64"},
               {6, 4, 0, false, false, "8.1+"},
               {10, 1, 0, true, false, "11+"},
               {11, 2, 33, true, false, "11.2.33"},
               {4, 0, 0, false, false, "XP-"}};
  for (const auto& c : cases) {
    OsVersion v;
    v.known = true;
    v.major = c.major, v.minor = c.minor, v.build = c.build;
    EXPECT_EQ(OsVersionText(v, c.is64, c.r2), c.text) << c.major << "." << c.minor << "." << c.build;
  }
  // A default OsVersion (known left unset by the test) gives the lowest text, "XP-".
  EXPECT_EQ(OsVersionText(OsVersion(), true, false), "XP-");
  // This 32-bit prefix reports Windows 6.1.
  std::string name, version;
  GetOsNameAndVersion(name, version);
  EXPECT_EQ(name, "Windows");
  EXPECT_EQ(version, Is64BitSystem() ? "7" : "7-32");
  // The user agent reuses the version text and adds Win64 or Win32, with no space before ";)".
  EXPECT_EQ(BuildUserAgent(), "Mozilla/5.0(Windows " + version + "; Win" + (Is64BitSystem() ? "64;)" : "32;)"));
  std::string language, country, locale;
  ASSERT_TRUE(GetSystemLocale(language, country, locale));
  // The locale is always language and country joined by an underscore.
  EXPECT_EQ(locale, language + "_" + country);
  EXPECT_GT(ScreenWidth(), 0);
}

// Each logger sits in its own scope, so it is closed before the file size is checked.
TEST(TrackLogger, CreatesAnEmptyFileAndKeepsAnExistingOne) {
  TrackerContext context;
  context.ResolveFiles("QvIdentityTest", "");
  std::string path = context.logPath;
  std::wstring wide = TestPaths::FromUtf8(path);
  DeleteFileW(wide.c_str());
  {
    NativeTrackLogger logger;
    logger.Open(path);
    EXPECT_TRUE(logger.IsOpen());
  }
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data));
  // Opening a missing journal creates it with zero bytes.
  EXPECT_EQ(data.nFileSizeLow, 0u);
  TestPaths::WriteBytes(wide, "line\n");
  {
    NativeTrackLogger logger;
    logger.Open(path);
    std::vector<TrackLogger::Entry> entries;
    // The single line written by hand is read back as one entry.
    logger.read(0, 10, entries);
    EXPECT_EQ(entries.size(), 1u);
  }
  ASSERT_TRUE(GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data));
  // Five bytes, the length of "line\n": opening an existing journal neither truncates it nor adds
  // to it.
  EXPECT_EQ(data.nFileSizeLow, 5u);
}

}  // namespace

namespace {

// The journal beside an identity file in a folder the ANSI code page cannot
// spell (Japanese kana and accented Latin are outside both 1252 and 936).
TEST(TrackLogger, OpensInAnyFolder) {
  wchar_t temp[MAX_PATH];
  std::wstring folder =
      std::wstring(temp, GetTempPathW(MAX_PATH, temp)) + L"qv \u3042\u304b \u00dcn\u00efc\u00f8d\u00e9 用户";
  CreateDirectoryW(folder.c_str(), nullptr);
  std::wstring file = folder + L"\\Quelvox_OVSLog.txt";
  DeleteFileW(file.c_str());
  {
    NativeTrackLogger logger;
    // The logger takes a UTF-8 path, so a folder name outside the ANSI code page has to survive
    // the trip back to a wide path.
    logger.Open(TestPaths::Utf8(file));
    EXPECT_TRUE(logger.IsOpen());
  }
  // Checked after the logger's scope ends, so the file is still there once the logger is closed.
  EXPECT_TRUE(TestPaths::Exists(file));
  DeleteFileW(file.c_str());
  RemoveDirectoryW(folder.c_str());
}

}  // namespace
