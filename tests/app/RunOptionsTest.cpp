#include "app/RunOptions.h"

#include <gtest/gtest.h>

#include "app/InstallerSettings.h"
#include "app/RunLogHeader.h"

using App::ParseRunOptions;

namespace {
std::vector<std::wstring> Line(std::initializer_list<const wchar_t*> args) {
  std::vector<std::wstring> t{L"C:\\dl\\QuelvoxSetup.exe"};
  for (auto a : args) t.push_back(a);
  return t;
}
}  // namespace

TEST(RunOptions, DefaultsAndUnattendedSwitches) {
  App::RunOptions none = ParseRunOptions(Line({}));
  EXPECT_FALSE(none.silent);
  EXPECT_TRUE(none.desktopShortcut);
  EXPECT_TRUE(none.quickLaunch);
  EXPECT_FALSE(none.launch);
  EXPECT_TRUE(none.installDir.empty());
  EXPECT_TRUE(none.badSwitch.empty());

  App::RunOptions o =
      ParseRunOptions(Line({L"/S", L"-instdir=D:\\My Apps\\Q", L"-desktopshortcut=false", L"-quicklaunch=true",
                            L"-launch=true", L"-log=D:\\q.log", L"-downloadtype=3", L"-proxypass=x"}));
  EXPECT_TRUE(o.silent);
  EXPECT_EQ(o.installDir, L"D:\\My Apps\\Q");
  EXPECT_FALSE(o.desktopShortcut);
  EXPECT_TRUE(o.quickLaunch);
  EXPECT_TRUE(o.launch);
  EXPECT_EQ(o.logPath, L"D:\\q.log");
  EXPECT_EQ(o.badSwitch, L"");

  EXPECT_TRUE(ParseRunOptions(Line({L"-silent"})).silent);
  EXPECT_TRUE(ParseRunOptions(Line({L"-silent=true"})).silent);
  EXPECT_FALSE(ParseRunOptions(Line({L"-silent=false"})).silent);
  // Names are case-sensitive, like the settings switches: "/s" is unknown.
  EXPECT_FALSE(ParseRunOptions(Line({L"/s"})).silent);
  // The first occurrence wins.
  EXPECT_FALSE(ParseRunOptions(Line({L"-launch=false", L"-launch=true"})).launch);
}

TEST(RunOptions, BadSwitchIsTheFirstOneInCommandLineOrder) {
  struct {
    std::vector<std::wstring> line;
    const wchar_t* bad;
  } cases[] = {
      {Line({L"/S", L"-instdir"}), L"-instdir="},
      {Line({L"/S", L"-instdir="}), L"-instdir="},
      {Line({L"/S", L"-desktopshortcut=yes"}), L"-desktopshortcut=yes"},
      {Line({L"/S", L"-launch=True"}), L"-launch=True"},
      {Line({L"/S", L"-quicklaunch"}), L"-quicklaunch="},
      {Line({L"/S", L"-log="}), L"-log="},
      {Line({L"/S", L"-silent=1"}), L"-silent=1"},
      {Line({L"/S", L"-instdr=C:\\x"}), L"-instdr=C:\\x"},
      {Line({L"/S", L"/D=C:\\x"}), L"/D=C:\\x"},
      {Line({L"/S", L"stray", L"-nope=1"}), L"stray"},
      {Line({L"/S", L""}), L"\"\""},
      {Line({L"/S", L"-DownloadUrl=http://x/"}), L"-DownloadUrl=http://x/"},
      {Line({L"/S", L"-ischecknet", L"-instcmd=/x y"}), L""},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseRunOptions(c.line).badSwitch, c.bad) << c.line[2];
}

TEST(RunLogHeader, SecretsAreMasked) {
  EXPECT_EQ(App::MaskSecrets(L"-proxypass=s3cret"), L"-proxypass=***");
  EXPECT_EQ(App::MaskSecrets(L"-ProxyPassword=s3cret"), L"-ProxyPassword=***");
  EXPECT_EQ(App::MaskSecrets(L"/pass=x=y"), L"/pass=***");
  EXPECT_EQ(App::MaskSecrets(L"-proxyuser=bob"), L"-proxyuser=bob");
  EXPECT_EQ(App::MaskSecrets(L"-downloadurl=http://bob:pw@h:8080/a@b"), L"-downloadurl=http://bob:***@h:8080/a@b");
  EXPECT_EQ(App::MaskSecrets(L"-downloadurl=http://bob@h/x"), L"-downloadurl=http://bob@h/x");
  EXPECT_EQ(App::MaskSecrets(L"-downloadurl=http://h/x?u=a:b@c"), L"-downloadurl=http://h/x?u=a:b@c");
  EXPECT_EQ(App::MaskSecrets(L"-passage"), L"-passage");  // no value to hide

  std::wstring line = App::MaskedCommandLine(
      {L"C:\\Program Files\\QuelvoxSetup.exe", L"/S", L"-proxypass=hunter2", L"-instdir=D:\\A b", L""});
  EXPECT_EQ(line, L"\"C:\\Program Files\\QuelvoxSetup.exe\" /S -proxypass=*** \"-instdir=D:\\A b\" \"\"");
}

TEST(RunLogHeader, HoldsVersionCommandLineSystemAndSettings) {
  InstallerSettings s;
  s.ProductCode = L"Quelvox";
  s.ProductVersion = L"1.7.9";
  s.ExeFileName = L"QuelvoxSetup.exe";
  s.DownloadUrl = L"http://u:pw@127.0.0.1:1/software/273";
  auto tokens = Line({L"/S", L"-proxypass=hunter2"});
  App::RunOptions o = ParseRunOptions(tokens);
  auto lines = App::RunLogHeader(s, o, tokens, L"10", L"2026-01-02 03:04:05", 4242);
  std::wstring all;
  for (auto& l : lines) all += l + L"\n";
  EXPECT_NE(all.find(L"2026-01-02 03:04:05 Quelvox installer 1.7.9 (QuelvoxSetup.exe, process 4242)"),
            std::wstring::npos);
  EXPECT_NE(all.find(L"command line: C:\\dl\\QuelvoxSetup.exe /S -proxypass=***"), std::wstring::npos);
  EXPECT_NE(all.find(L"system: Windows 10"), std::wstring::npos);
  EXPECT_NE(all.find(L"mode: unattended"), std::wstring::npos);
  EXPECT_NE(all.find(L"DownloadUrl=http://u:***@127.0.0.1:1/software/273"), std::wstring::npos);
  EXPECT_NE(all.find(L"unattended: instdir=(default) desktopshortcut=true quicklaunch=true launch=false"),
            std::wstring::npos);
  EXPECT_EQ(all.find(L"hunter2"), std::wstring::npos);
  EXPECT_EQ(all.find(L"pw@"), std::wstring::npos);
}
