/*
 * Tests that InstallerSettings takes its values from an OrvanInstallerConfig.ini in the folder of
 * the executable path it is given, from command-line text, and from a copied child program that
 * prints them. WriteIni puts raw bytes into a temporary folder, and the test then calls
 * LoadDefaultsAndFile, which reads whatever file is there at that moment. RunSettingsChild starts
 * a program with the word "settings" and any switches, collects its output, and ParseFields turns
 * the printed "key=value" lines into a map that the checks index by field name.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <sstream>

#include "app/InstallerSettings.h"
#include "utils/ChildProgram.h"  // tests/utils

namespace {

// CREATE_ALWAYS replaces an earlier file, so a test can rewrite the same folder's settings and
// load again. The bytes go out unchanged, which lets a caller supply ANSI or UTF-16 text as it
// likes. A failed ASSERT here returns only from this helper.
void WriteIni(const std::wstring& folder, const std::string& text) {
  // The file name is fixed and differs from the executable name the tests pass, so the loader must
  // find the file by its folder alone.
  std::wstring path = folder + L"\\OrvanInstallerConfig.ini";
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, text.data(), (DWORD)text.size(), &written, nullptr);
  CloseHandle(file);
}

std::map<std::string, std::string> ParseFields(const std::string& output) {
  std::map<std::string, std::string> fields;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    size_t eq = line.find('=');
    if (eq != std::string::npos) fields[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return fields;
}

std::map<std::string, std::string> RunSettingsChild(const std::wstring& program, const std::wstring& switches) {
  Utils::Process process;
  // The program path is quoted so that a folder with blanks, such as "qv set child", stays one
  // token.
  process.Launch(L"\"" + program + L"\" settings " + switches, program);
  QvTest::ChildResult r = QvTest::Collect(process);
  // EXPECT rather than ASSERT, so the map is still returned and each field check reports on its
  // own. A missing key reads as "" through operator[].
  EXPECT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, 0u);
  return ParseFields(r.output);
}

}  // namespace

TEST(SettingsFile, EdgeCasesOfARealIniBesideTheExecutable) {
  // Only DownloadUrl is compared against these defaults; the other expectations are written out in
  // each case.
  const InstallerSettings defaults;
  // The last four fields are the values expected after loading. With no file, IsCheckNet stays
  // false, but any file turns it on unless it holds the key. The cases show that a present boolean
  // key is true only for the exact text "true": "True", "1" and "" all read false.
  struct Case {
    const char* name;
    const char* ini;  // nullptr: no file at all
    bool isCheckNet;
    int downloadType;
    double scale;
    bool telemetry;
  } cases[] = {
      {"no file", nullptr, false, 1, 0.7, true},
      {"only the section header", "[Install]\r\n", true, 1, 0.7, true},
      {"another section", "[Other]\r\nIsCheckNet=false\r\n", true, 1, 0.7, true},
      {"capitalised and numeric booleans", "[Install]\r\nIsCheckNet=True\r\nIsEnableAppTelemetry=1\r\n", false, 1, 0.7,
       false},
      {"texts without a leading number", "[Install]\r\nDownloadType=abc\r\nDownloadScale=abc\r\n", true, 0, 0.0, true},
      {"numeric prefixes", "[Install]\r\nDownloadType=3x\r\nDownloadScale=0.4kg\r\nIsCheckNet=true\r\n", true, 3, 0.4,
       true},
      {"empty values", "[Install]\r\nIsCheckNet=\r\nIsEnableAppTelemetry=\r\n", false, 1, 0.7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder for each case, so no file from an earlier case is seen.
    QvTest::TempFolder folder(L"qvset");
    if (c.ini) WriteIni(folder.path(), c.ini);
    InstallerSettings s;
    // The executable need not exist; ExeFileName becomes the last part of this path.
    s.LoadDefaultsAndFile(folder.path() + L"\\QuelvoxSetup.exe");
    EXPECT_EQ(s.ExeFileName, L"QuelvoxSetup.exe");
    EXPECT_EQ(s.IsCheckNet, c.isCheckNet);
    EXPECT_EQ(s.DownloadType, c.downloadType);
    // Numbers are read as leading prefixes. "0.4kg" gives 0.4, and "abc" gives 0.0 rather than the
    // default 0.7.
    EXPECT_DOUBLE_EQ(s.DownloadScale, c.scale);
    EXPECT_EQ(s.IsEnableAppTelemetry, c.telemetry);
    EXPECT_EQ(s.DownloadUrl, defaults.DownloadUrl);
    EXPECT_EQ(s.DlAppNameSuffix, L".downloader");
    // ProductCode is not taken from the file, as the next test shows with "Other".
    EXPECT_EQ(s.ProductCode, L"Quelvox");
  }
}

TEST(SettingsFile, StringValuesCutAtTheBufferAndRouteTemplateApplied) {
  QvTest::TempFolder folder(L"qvset");
  // The value is 9 + 300 = 309 characters long.
  std::string longUrl = "http://h/" + std::string(300, 'a');
  WriteIni(folder.path(), "[Install]\r\nDownloadUrl=" + longUrl +
                              "\r\nInstCmd=/S /x\r\nDlAppNameSuffix=.y\r\n"
                              "m_DlAppVersion=3.1\r\nProductCode=Other\r\nProductVersion=9.9\r\n");
  InstallerSettings s;
  s.LoadDefaultsAndFile(folder.path() + L"\\QuelvoxSetup.exe");
  EXPECT_EQ(s.DownloadUrl, std::wstring(longUrl.begin(), longUrl.begin() + 259));
  EXPECT_EQ(s.InstCmd, L"/S /x");
  EXPECT_EQ(s.DlAppNameSuffix, L".y");
  EXPECT_EQ(s.m_DlAppVersion, L"3.1");
  EXPECT_EQ(s.ProductCode, L"Quelvox");
  // ProductVersion=9.9 in the file is ignored just like ProductCode.
  EXPECT_EQ(s.ProductVersion, L"1.7.9");

  // The Wine prefix reports Windows 6.1 ("7"), 32-bit.
  WriteIni(folder.path(), "[Install]\r\nDownloadUrl=http://h/${ROUTE}/pkg/${ROUTE}\r\n");
  // Loading again into the same object reads the rewritten file, and every "${ROUTE}" is replaced,
  // not just the first.
  s.LoadDefaultsAndFile(folder.path() + L"\\QuelvoxSetup.exe");
  EXPECT_EQ(s.DownloadUrl, L"http://h/download_silent/pkg/download_silent");
}

TEST(SettingsFile, AnsiAndUtf16FilesBothRead) {
  // The same settings once in the ANSI code page and once as
  // UTF-16 with its byte-order mark; both read to the same wide values.
  // (Letters both code page 1252 and 936 hold: the suite runs under each.)
  const std::wstring instCmd = L"/S /D=C:\\Caf\u00e9 \u00fc", url = L"http://h/\u00e9/${ROUTE}";
  const std::wstring body =
      L"[Install]\r\nInstCmd=" + instCmd + L"\r\nDownloadUrl=" + url + L"\r\nDownloadType=3\r\nIsCheckNet=false\r\n";
  // Twice the wide length leaves room for code pages that use two bytes per character, such as
  // 936.
  std::string ansi(body.size() * 2, '\0');
  BOOL lossy = FALSE;
  // The string is cut to the byte count actually written. lossy is set when a character had no
  // mapping in the code page.
  ansi.resize(
      WideCharToMultiByte(CP_ACP, 0, body.c_str(), (int)body.size(), &ansi[0], (int)ansi.size(), nullptr, &lossy));
  ASSERT_FALSE(lossy) << "the test's letters must exist in the ANSI code page";
  const std::wstring wide = L"\ufeff" + body;
  // The wide string's bytes are copied as they lie in memory. With 2-byte little-endian wchar_t,
  // the mark becomes FF FE.
  std::string utf16(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
  // Pointers are compared by address so the trace can name which encoding failed.
  for (const std::string* text : {&ansi, &utf16}) {
    SCOPED_TRACE(text == &ansi ? "ANSI" : "UTF-16");
    QvTest::TempFolder folder(L"qvset");
    WriteIni(folder.path(), *text);
    InstallerSettings s;
    s.LoadDefaultsAndFile(folder.path() + L"\\QuelvoxSetup.exe");
    EXPECT_EQ(s.InstCmd, instCmd);
    // The é is kept and "${ROUTE}" becomes the route for Windows 7.
    EXPECT_EQ(s.DownloadUrl, L"http://h/\u00e9/download_silent");
    EXPECT_EQ(s.DownloadType, 3);
    EXPECT_FALSE(s.IsCheckNet);
  }
}

TEST(SettingsFile, CommandLineTextIsSplitAsTheSystemDoes) {
  InstallerSettings s;
  // The text is split like a real command line: the quoted program path and the quoted
  // "-instcmd=..." each stay one token with their blanks. The first -downloadtype wins (2), and
  // "-DownloadUrl" with capitals is not recognised.
  s.ApplyCommandLine(
      L"\"C:\\dir with blank\\setup.exe\" \"-instcmd=/S /D=C:\\a b\" -downloadtype=2 -downloadtype=3 "
      L"-DownloadUrl=x -ischecknet");
  EXPECT_EQ(s.InstCmd, L"/S /D=C:\\a b");
  EXPECT_EQ(s.DownloadType, 2);
  EXPECT_EQ(s.DownloadUrl, InstallerSettings().DownloadUrl);
  // A bare -ischecknet without '=' reads as false.
  EXPECT_FALSE(s.IsCheckNet);

  // Quotes inside a token, '=' inside a value, and a switch with an empty value.
  InstallerSettings q;
  // The quotes inside the -downloadurl token are removed while its blank is kept. "-downloadtype="
  // gives 0, and the later -DOWNLOADTYPE=3 is ignored.
  q.ApplyCommandLine(
      L"setup.exe -downloadurl=\"http://h/p?a=1&b=2 c\" -downloadtype= \"-dlappversion=\" "
      L"-DOWNLOADTYPE=3");
  EXPECT_EQ(q.DownloadUrl, L"http://h/p?a=1&b=2 c");
  EXPECT_EQ(q.DownloadType, 0);
  EXPECT_EQ(q.m_DlAppVersion, L"");
}

TEST(SettingsProcess, StaticLoadAndRealCommandLineOfAChild) {
  // Without a file beside it: the built-in defaults.
  auto plain = RunSettingsChild(QvTest::TestChildPath(), L"");
  // The child prints booleans as 0/1 and doubles with six decimals, such as "0.700000".
  EXPECT_EQ(plain["IsCheckNet"], "0");
  EXPECT_EQ(plain["IsEnableAppTelemetry"], "1");
  EXPECT_EQ(plain["DownloadType"], "1");
  EXPECT_EQ(plain["DownloadScale"], "0.700000");
  EXPECT_EQ(plain["ExeFileName"], "testchild.exe");
  EXPECT_EQ(plain["DlAppNameSuffix"], ".downloader");
  std::wstring url = InstallerSettings().DownloadUrl;
  // The wide default is narrowed one character at a time, which matches the child's output only
  // for ASCII text.
  EXPECT_EQ(plain["DownloadUrl"], std::string(url.begin(), url.end()));

  // A copy beside its own settings file, then switches over it.
  QvTest::TempFolder folder(L"qv set child");
  std::wstring program = folder.path() + L"\\QuelvoxSetup.exe";
  // FALSE lets the copy overwrite an existing file.
  ASSERT_TRUE(CopyFileW(QvTest::TestChildPath().c_str(), program.c_str(), FALSE));
  WriteIni(folder.path(),
           "[Install]\r\nDownloadType=2\r\nDownloadScale=0.5\r\nIsEnableAppTelemetry=false\r\n"
           "DownloadUrl=http://file/${ROUTE}\r\n");
  auto fromFile = RunSettingsChild(program, L"");
  EXPECT_EQ(fromFile["ExeFileName"], "QuelvoxSetup.exe");
  EXPECT_EQ(fromFile["IsCheckNet"], "1") << "a settings file without the key turns the check on";
  EXPECT_EQ(fromFile["DownloadType"], "2");
  EXPECT_EQ(fromFile["DownloadScale"], "0.500000");
  EXPECT_EQ(fromFile["IsEnableAppTelemetry"], "0");
  EXPECT_EQ(fromFile["DownloadUrl"], "http://file/download_silent");

  // The switches go over the file's values. downloadtype keeps its first value (3), -ischecknet=1
  // reads false, and lowercase -downloadurl replaces the file's address with no template step.
  // DownloadScale, which no switch names, keeps the file's 0.5.
  auto switched = RunSettingsChild(program,
                                   L"-downloadtype=3 -downloadtype=5 \"-instcmd=/S /D=C:\\a b\" "
                                   L"-ischecknet=1 -isenableapptelemetry=true -downloadurl=http://cl/x");
  EXPECT_EQ(switched["DownloadType"], "3");
  EXPECT_EQ(switched["InstCmd"], "/S /D=C:\\a b");
  EXPECT_EQ(switched["IsCheckNet"], "0");
  EXPECT_EQ(switched["IsEnableAppTelemetry"], "1");
  EXPECT_EQ(switched["DownloadUrl"], "http://cl/x");
  EXPECT_EQ(switched["DownloadScale"], "0.500000");
  EXPECT_EQ(switched["ProductCode"], "Quelvox");
}
