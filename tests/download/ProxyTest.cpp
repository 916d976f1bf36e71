// The user's proxy: the Windows settings (manual proxy with its bypass list,
// a proxy script) and the environment variables, applied to every transfer
// (header requests, bodies, parts, analytics uploads); proxy authentication
// with Basic and the prompt, NTLM with given credentials; and credentials
// that never reach a file, a log line or an analytics record.
//
// Runs in a Wine prefix of its own: it changes the user's internet settings.
#include <gtest/gtest.h>

#include <curl/curl.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "DownloadFixture.h"
#include "download/CDownloader.h"
#include "download/FileMd5.h"
#include "support/DebugChannel.h"
#include "telemetry/core/HttpClient.h"
#include "utils/TextConvert.h"
#include "utils/net/SystemProxy.h"
#include "utils/net/TransferSettings.h"

using namespace DlTest;

namespace {

::testing::Environment* const g_curl = ::testing::AddGlobalTestEnvironment(new CurlEnvironment);

const char kSecret[] = "qv-Secret-7781";  // the auth proxy's password

std::string Port(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v ? v : fallback;
}
std::string PlainProxy() { return "127.0.0.1:" + Port("QV_PROXY_PORT", "18303"); }
std::string BasicProxy() { return "127.0.0.1:" + Port("QV_PROXY_BASIC_PORT", "18304"); }
std::string NtlmProxy() { return "127.0.0.1:" + Port("QV_PROXY_NTLM_PORT", "18305"); }
std::string DownloadPort() { return Port("QV_DL_PORT", "18300"); }

// The proxy's journal lines ("METHOD TARGET AUTH") whose target holds match.
std::vector<std::string> ProxyLog(const std::string& proxy, const std::string& match) {
  std::vector<std::string> out;
  std::istringstream in(Fetch("http://" + proxy + "/_log"));
  std::string line;
  while (std::getline(in, line))
    if (line.find(match) != std::string::npos) out.push_back(line);
  return out;
}

// Internet settings written both ways, as Windows writes them: the binary
// value WinHTTP reads and the values the URL service reads.
void SetInternetSettings(DWORD flags, const std::string& proxy, const std::string& bypass, const std::string& script) {
  std::string blob;
  auto dword = [&](DWORD v) { blob.append(reinterpret_cast<const char*>(&v), 4); };
  auto text = [&](const std::string& s) {
    dword(static_cast<DWORD>(s.size()));
    blob += s;
  };
  dword(0x46);
  dword(1);
  dword(flags);
  text(proxy);
  text(bypass);
  text(script);
  blob.append(32, '\0');
  HKEY key;
  const wchar_t* base = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (std::wstring(base) + L"\\Connections").c_str(), 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, L"DefaultConnectionSettings", 0, REG_BINARY, reinterpret_cast<const BYTE*>(blob.data()),
                 static_cast<DWORD>(blob.size()));
  RegCloseKey(key);
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, base, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  DWORD enable = (flags & 2) ? 1 : 0;
  RegSetValueExW(key, L"ProxyEnable", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&enable), 4);
  auto sz = [&](const wchar_t* name, const std::string& value) {
    if (value.empty()) {
      RegDeleteValueW(key, name);
      return;
    }
    std::wstring w = Utils::ToWide(value, CP_UTF8);
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(w.c_str()),
                   static_cast<DWORD>((w.size() + 1) * sizeof(wchar_t)));
  };
  sz(L"ProxyServer", proxy);
  sz(L"ProxyOverride", bypass);
  sz(L"AutoConfigURL", script);
  RegCloseKey(key);
}

// Each test starts and ends with a direct connection and no variables.
class Proxy : public ::testing::Test {
 protected:
  void SetUp() override { Restore(); }
  void TearDown() override { Restore(); }
  static void Restore() {
    SetInternetSettings(1, "", "", "");
    for (const wchar_t* v : {L"http_proxy", L"https_proxy", L"all_proxy", L"no_proxy"})
      SetEnvironmentVariableW(v, nullptr);
    Net::SetTransferOptions(Net::TransferOptions{});
    Net::ResetProxyPrompt();
  }
  // Every transfer of this process follows `proxy` from now on.
  static void Follow(Net::SystemProxy& proxy, Net::TransferOptions options = {}) {
    options.proxyFor = [&proxy](const std::string& url) { return proxy.For(url); };
    Net::SetTransferOptions(options);
  }
};

// Downloads blob-1500000.bin with the downloader of the type; returns the
// closing report (answering 1005 once, as the controller does).
Report Download(int type, const std::wstring& url, const std::wstring& tag) {
  std::wstring folder = ScratchFolder(tag);
  Recorder rec;
  auto dl = CDownloader::Create(type, rec.Callback(), url, folder + L"\\__Package_Quelvox.exe");
  dl->Start();
  for (int run = 0; run < 2; ++run) {
    if (!rec.WaitClosing(90000)) return Report{0, 0, L"timeout"};
    Report last = rec.All().back();
    if (last.code != DL_CODE_RETRY) {
      if (last.code == DL_CODE_SUCCESS) {
        EXPECT_EQ(Utils::FileMd5(folder + L"\\__Package_Quelvox.exe"), ServedMd5("blob-1500000.bin"));
      }
      return last;
    }
    rec.Clear();
    dl->Start();
  }
  return rec.All().back();
}

std::wstring BlobAt(const std::string& host, const std::string& tag) {
  return Utils::ToWide("http://" + host + ":" + DownloadPort() + "/software/blob-1500000.bin?t=" + tag, CP_UTF8);
}

}  // namespace

TEST_F(Proxy, ReadsTheUsersWindowsSettings) {
  SetInternetSettings(2 | 1, "http=" + PlainProxy() + ";https=127.0.0.1:9", "localhost;<local>", "");
  Net::UserProxyConfig c = Net::ReadUserProxyConfig();
  EXPECT_FALSE(c.autoDetect);
  EXPECT_EQ(c.proxy, "http=" + PlainProxy() + ";https=127.0.0.1:9");
  EXPECT_EQ(c.bypass, "localhost;<local>");
  SetInternetSettings(4 | 1, "", "", "http://127.0.0.1:1/x.pac");
  c = Net::ReadUserProxyConfig();
  EXPECT_EQ(c.autoConfigUrl, "http://127.0.0.1:1/x.pac");
  EXPECT_TRUE(c.proxy.empty());
}

TEST_F(Proxy, ManualProxyCarriesEveryDownloadTypeAndTheBypassListGoesDirect) {
  QvTest::DebugChannel log;
  SetInternetSettings(2 | 1, PlainProxy(), "localhost", "");
  Net::SystemProxy proxy;
  proxy.Resolve({});
  Follow(proxy);
  EXPECT_EQ(proxy.For("http://127.0.0.1:" + DownloadPort() + "/").proxy, "http://" + PlainProxy());
  EXPECT_TRUE(proxy.For("http://localhost:" + DownloadPort() + "/").Direct());
  EXPECT_TRUE(log.WaitFor(L"PROXY http://127.0.0.1:" + Utils::ToWide(DownloadPort(), 0) + L" manual http://", 5000));
  EXPECT_TRUE(log.WaitFor(L"PROXY http://localhost:" + Utils::ToWide(DownloadPort(), 0) + L" manual direct", 5000));

  // Header requests and bodies of the libcurl downloaders, and the system
  // URL service, which reads the same settings itself.
  for (int type : {1, 3, 2}) {
    const std::string tag = "manual" + std::to_string(type);
    EXPECT_EQ(Download(type, BlobAt("127.0.0.1", tag), Utils::ToWide(tag, 0)).code, DL_CODE_SUCCESS) << type;
    auto seen = ProxyLog(PlainProxy(), "t=" + tag);
    EXPECT_FALSE(seen.empty()) << type;
    bool body = false;
    for (const auto& l : seen) body |= l.rfind("GET http://127.0.0.1:" + DownloadPort() + "/files/", 0) == 0;
    EXPECT_TRUE(body) << type;
    if (type != 2) {
      bool head = false;
      for (const auto& l : seen) head |= l.rfind("HEAD ", 0) == 0;
      EXPECT_TRUE(head) << type;
    }
  }
  for (int type : {1, 2}) {
    const std::string tag = "bypass" + std::to_string(type);
    EXPECT_EQ(Download(type, BlobAt("localhost", tag), Utils::ToWide(tag, 0)).code, DL_CODE_SUCCESS) << type;
    EXPECT_TRUE(ProxyLog(PlainProxy(), "t=" + tag).empty()) << type;
    EXPECT_FALSE(Journal("t=" + tag).empty()) << type;
  }
}

TEST_F(Proxy, ProxyScriptPicksTheProxyForOneHostAndDirectForAnother) {
  const std::string script = "http://127.0.0.1:" + DownloadPort() + "/_pac?proxy=" + PlainProxy() + "&host=127.0.0.1";
  SetInternetSettings(4 | 1, "", "", script);
  Net::SystemProxy proxy;
  proxy.Resolve({"http://127.0.0.1:" + DownloadPort() + "/software/x"});
  Follow(proxy);
  Net::ProxyChoice via = proxy.For("http://127.0.0.1:" + DownloadPort() + "/");
  EXPECT_EQ(via.source, Net::ProxySource::Script);
  EXPECT_EQ(via.proxy, "http://" + PlainProxy());
  Net::ProxyChoice direct = proxy.For("http://localhost:" + DownloadPort() + "/");
  EXPECT_EQ(direct.source, Net::ProxySource::Script);
  EXPECT_TRUE(direct.Direct());

  EXPECT_EQ(Download(1, BlobAt("127.0.0.1", "pac1"), L"pac1").code, DL_CODE_SUCCESS);
  EXPECT_FALSE(ProxyLog(PlainProxy(), "t=pac1").empty());
  EXPECT_EQ(Download(1, BlobAt("localhost", "pacdirect"), L"pacdirect").code, DL_CODE_SUCCESS);
  EXPECT_TRUE(ProxyLog(PlainProxy(), "t=pacdirect").empty());
}

TEST_F(Proxy, EnvironmentVariablesWinOverTheWindowsSettings) {
  // Windows names a proxy that refuses every connection.
  SetInternetSettings(2 | 1, "127.0.0.1:9", "", "");
  SetEnvironmentVariableW(L"http_proxy", Utils::ToWide("http://" + PlainProxy(), 0).c_str());
  {
    Net::SystemProxy proxy;
    proxy.Resolve({});
    Follow(proxy);
    EXPECT_EQ(proxy.For("http://127.0.0.1:" + DownloadPort() + "/").source, Net::ProxySource::Environment);
    EXPECT_EQ(Download(3, BlobAt("127.0.0.1", "env3"), L"env3").code, DL_CODE_SUCCESS);
    EXPECT_FALSE(ProxyLog(PlainProxy(), "t=env3").empty());
  }
  // no_proxy makes it direct, still ahead of the Windows proxy.
  SetEnvironmentVariableW(L"no_proxy", L"localhost,127.0.0.1");
  Net::SystemProxy proxy;
  proxy.Resolve({});
  Follow(proxy);
  EXPECT_EQ(Download(1, BlobAt("127.0.0.1", "envno"), L"envno").code, DL_CODE_SUCCESS);
  EXPECT_TRUE(ProxyLog(PlainProxy(), "t=envno").empty());
}

TEST_F(Proxy, BasicAuthenticationAsksThePromptThenSucceeds) {
  QvTest::DebugChannel log;
  SetInternetSettings(2 | 1, BasicProxy(), "", "");
  Net::SystemProxy proxy;
  proxy.Resolve({});
  int asked = 0;
  Net::TransferOptions options;
  options.askCredentials = [&](Net::ProxyCredentials* c) {
    ++asked;
    c->user = "qvuser";
    c->password = kSecret;
    return true;
  };
  Follow(proxy, options);
  EXPECT_EQ(Download(1, BlobAt("127.0.0.1", "basic1"), L"basic1").code, DL_CODE_SUCCESS);
  EXPECT_EQ(asked, 1);
  // The parts reuse the credentials of the run: no second prompt.
  EXPECT_EQ(Download(3, BlobAt("127.0.0.1", "basic3"), L"basic3").code, DL_CODE_SUCCESS);
  EXPECT_EQ(asked, 1);
  auto seen = ProxyLog(BasicProxy(), "t=basic");
  ASSERT_FALSE(seen.empty());
  EXPECT_NE(seen.back().find(" Basic"), std::string::npos);

  // Analytics uploads go through the same proxy with the same credentials.
  telemetry_core::HttpClient::Post("http://127.0.0.1:" + DownloadPort() + "/collect?t=upload", "", "data_list=x", {});
  auto uploads = ProxyLog(BasicProxy(), "/collect?t=upload");
  ASSERT_FALSE(uploads.empty());
  EXPECT_EQ(uploads.back(), "POST http://127.0.0.1:" + DownloadPort() + "/collect?t=upload Basic");

  for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(L"Secret-7781"), std::wstring::npos) << line.text;
}

TEST_F(Proxy, WrongCredentialsThreeTimesOrCancelEndLikeANetworkFailure) {
  SetInternetSettings(2 | 1, BasicProxy(), "", "");
  Net::SystemProxy proxy;
  proxy.Resolve({});
  int asked = 0;
  bool cancel = false;
  Net::TransferOptions options;
  options.askCredentials = [&](Net::ProxyCredentials* c) {
    ++asked;
    c->user = "qvuser";
    c->password = "wrong";
    return !cancel;
  };
  Follow(proxy, options);
  const DWORD began = GetTickCount();
  Report wrong = Download(1, BlobAt("127.0.0.1", "wrong1"), L"wrong1");
  EXPECT_EQ(wrong.code, DL_CODE_FAIL);
  EXPECT_EQ(asked, 3);
  EXPECT_LT(GetTickCount() - began, 30000u);

  Net::ResetProxyPrompt();
  asked = 0;
  cancel = true;
  EXPECT_EQ(Download(3, BlobAt("127.0.0.1", "cancel3"), L"cancel3").code, DL_CODE_FAIL);
  EXPECT_EQ(asked, 1);
}

TEST_F(Proxy, NtlmWithGivenCredentials) {
  SetInternetSettings(2 | 1, NtlmProxy(), "", "");
  Net::SystemProxy proxy;
  proxy.Resolve({});
  Net::TransferOptions options;
  options.credentials = Net::ProxyCredentials{"ntlmuser", kSecret};
  Follow(proxy, options);
  EXPECT_EQ(Download(1, BlobAt("127.0.0.1", "ntlm1"), L"ntlm1").code, DL_CODE_SUCCESS);
  auto seen = ProxyLog(NtlmProxy(), "t=ntlm1");
  ASSERT_FALSE(seen.empty());
  EXPECT_NE(seen.back().find(" NTLM"), std::string::npos) << seen.back();
}

namespace {

// Files under folder (recursively) that hold needle, as ASCII/UTF-8 or UTF-16.
void FilesHolding(const std::wstring& folder, const std::string& needle, std::vector<std::wstring>* found) {
  std::wstring wide = Utils::ToWide(needle, CP_UTF8);
  std::string utf16(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    std::wstring name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    std::wstring path = folder + L"\\" + name;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      // Links are not followed: the profile's shell folders under Wine link
      // to the Unix home, whose whole tree would be read.
      if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) FilesHolding(path, needle, found);
    } else if (entry.nFileSizeHigh == 0 && entry.nFileSizeLow < (8u << 20)) {
      std::string bytes = ReadBytes(path, entry.nFileSizeLow);
      if (bytes.find(needle) != std::string::npos || bytes.find(utf16) != std::string::npos) found->push_back(path);
    }
  } while (FindNextFileW(find, &entry));
  FindClose(find);
}

std::wstring EnvPath(const wchar_t* name) {
  wchar_t buffer[MAX_PATH];
  DWORD n = GetEnvironmentVariableW(name, buffer, MAX_PATH);
  return n > 0 && n < MAX_PATH ? std::wstring(buffer, n) : std::wstring();
}

}  // namespace

TEST_F(Proxy, WindowlessRunTakesTheCredentialsAsSwitchesAndKeepsThemOutOfFilesLogsAndAnalytics) {
  SetInternetSettings(2 | 1, BasicProxy(), "", "");
  const std::string collector = "http://127.0.0.1:" + Port("QV_DL_COLLECTOR_PORT", "18301") + "/collect?project=pc";
  const std::wstring package = ServerBaseW() + L"/software/pkg.exe?t=pipeproxy";
  QvTest::DebugChannel log;

  // Without credentials the proxy's refusal ends the run like a network failure.
  std::wstring refusedFolder = ScratchFolder(L"pipe_proxy_refused");
  PipelineOutcome refused =
      RunPipelineExe(L"-isenableapptelemetry=false -downloadtype=1 -silencelimit=3 -downloadurl=" + package +
                     L"&r=1 \"-instdir=" + refusedFolder + L"\"");
  EXPECT_EQ(refused.exitCode, 1u) << refused.out;
  EXPECT_NE(refused.out.find("1004 "), std::string::npos) << refused.out;

  std::wstring folder = ScratchFolder(L"pipe_proxy");
  PipelineOutcome o = RunPipelineExe(L"-isenableapptelemetry=true -downloadtype=1 -downloadurl=" + package +
                                     L" \"-instdir=" + folder + L"\" -proxyuser=qvuser -proxypass=" +
                                     Utils::ToWide(kSecret, 0) + L" -collecturl=" + Utils::ToWide(collector, 0));
  ASSERT_EQ(o.exitCode, 0u) << o.out;
  auto gets = ProxyLog(BasicProxy(), "t=pipeproxy");
  bool body = false;
  for (const auto& l : gets) body |= l.rfind("GET ", 0) == 0 && l.find(" Basic") != std::string::npos;
  EXPECT_TRUE(body);
  // The analytics batches took the same way.
  auto posts = ProxyLog(BasicProxy(), "/collect?project=pc");
  ASSERT_FALSE(posts.empty());
  EXPECT_NE(posts.back().find(" Basic"), std::string::npos) << posts.back();

  // Nowhere: standard output, the debugger channel, the analytics records,
  // the files of the installation and of the user's profile.
  EXPECT_EQ(o.out.find(kSecret), std::string::npos);
  for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(L"Secret-7781"), std::wstring::npos) << line.text;
  std::string records = ReadBytes(BuildPath("tests/download/collected.jsonl"), 64u << 20);
  EXPECT_FALSE(records.empty());
  EXPECT_EQ(records.find(kSecret), std::string::npos);
  std::vector<std::wstring> holding;
  for (const std::wstring& root : {folder, EnvPath(L"APPDATA"), EnvPath(L"LOCALAPPDATA"), EnvPath(L"TEMP")})
    if (!root.empty()) FilesHolding(root, kSecret, &holding);
  for (const auto& path : holding) ADD_FAILURE() << "password in " << Utils::ToNarrow(path, CP_UTF8);
}

TEST_F(Proxy, PerSchemeEntryTunnelsHttpsThroughTheProxyAndLeavesHttpDirect) {
  // Only https has a proxy: an https address is reached through a tunnel
  // (CONNECT) at the proxy, an http address goes direct. (The test server's
  // certificate is refused by the TLS check, so only the way is checked.)
  SetInternetSettings(2 | 1, "https=" + PlainProxy(), "", "");
  Net::SystemProxy proxy;
  proxy.Resolve({});
  Follow(proxy);
  const std::string tls = Port("QV_DL_TLS_PORT", "18302");
  EXPECT_EQ(proxy.For("https://127.0.0.1:" + tls + "/").proxy, "http://" + PlainProxy());
  Download(1, Utils::ToWide("https://127.0.0.1:" + tls + "/software/blob-1500000.bin?t=tunnel1", CP_UTF8), L"tunnel1");
  auto connects = ProxyLog(PlainProxy(), "127.0.0.1:" + tls);
  ASSERT_FALSE(connects.empty());
  EXPECT_EQ(connects.front(), "CONNECT 127.0.0.1:" + tls + " -");

  EXPECT_EQ(Download(1, BlobAt("127.0.0.1", "tunnelplain"), L"tunnelplain").code, DL_CODE_SUCCESS);
  EXPECT_TRUE(ProxyLog(PlainProxy(), "t=tunnelplain").empty());
}
