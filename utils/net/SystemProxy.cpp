#include "utils/net/SystemProxy.h"

#include <winhttp.h>

#include "utils/DebugPrint.h"
#include "utils/TextConvert.h"
#include "utils/net/TransferSettings.h"

namespace Net {

namespace {

std::string Narrow(const wchar_t* text) { return text ? Utils::ToNarrow(text, CP_UTF8) : std::string(); }

std::string Variable(const wchar_t* name) {
  wchar_t buffer[2048];
  DWORD n = GetEnvironmentVariableW(name, buffer, 2048);
  return (n > 0 && n < 2048) ? Utils::ToNarrow(std::wstring(buffer, n), CP_UTF8) : std::string();
}

struct WinHttpSession {
  HINTERNET handle;
  WinHttpSession()
      : handle(
            WinHttpOpen(L"Quelvox", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0)) {}
  ~WinHttpSession() {
    if (handle) WinHttpCloseHandle(handle);
  }
};

}  // namespace

UserProxyConfig ReadUserProxyConfig() {
  UserProxyConfig config;
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG ie = {};
  if (!WinHttpGetIEProxyConfigForCurrentUser(&ie)) return config;
  config.autoDetect = ie.fAutoDetect != FALSE;
  config.autoConfigUrl = Narrow(ie.lpszAutoConfigUrl);
  config.proxy = Narrow(ie.lpszProxy);
  config.bypass = Narrow(ie.lpszProxyBypass);
  if (ie.lpszAutoConfigUrl) GlobalFree(ie.lpszAutoConfigUrl);
  if (ie.lpszProxy) GlobalFree(ie.lpszProxy);
  if (ie.lpszProxyBypass) GlobalFree(ie.lpszProxyBypass);
  return config;
}

ProxyEnvironment ReadProxyEnvironment() {
  ProxyEnvironment env;
  env.http_proxy = Variable(L"http_proxy");
  env.https_proxy = Variable(L"https_proxy");
  env.HTTPS_PROXY = Variable(L"HTTPS_PROXY");
  env.all_proxy = Variable(L"all_proxy");
  env.ALL_PROXY = Variable(L"ALL_PROXY");
  env.no_proxy = Variable(L"no_proxy");
  env.NO_PROXY = Variable(L"NO_PROXY");
  // The system's variables ignore case, as curl's own reading does on Windows.
  return env;
}

std::string ProxyForLog(const std::string& proxy) {
  size_t scheme = proxy.find("://");
  size_t start = scheme == std::string::npos ? 0 : scheme + 3;
  size_t at = proxy.find('@', start);
  if (at == std::string::npos) return proxy;
  return proxy.substr(0, start) + proxy.substr(at + 1);
}

SystemProxy::SystemProxy() : ready_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

SystemProxy::~SystemProxy() {
  worker_.reset();
  if (ready_) CloseHandle(ready_);
}

void SystemProxy::Resolve(const std::vector<std::string>& urls) {
  if (worker_) return;
  urls_ = urls;
  worker_ = std::make_unique<Utils::Thread>(this, L"ABDEF", [](void* self) {
    static_cast<SystemProxy*>(self)->Run();
    return 0;
  });
  if (!worker_->Start()) SetEvent(ready_);
}

void SystemProxy::Run() {
  config_ = ReadUserProxyConfig();
  env_ = ReadProxyEnvironment();
  UTILS_LOG(L"PROXY_CONFIG autodetect=%d script=%s manual=%s bypass=%s environment=%d\r\n", (int)config_.autoDetect,
            Utils::ToWide(config_.autoConfigUrl, CP_UTF8).c_str(),
            Utils::ToWide(ProxyForLog(config_.proxy), CP_UTF8).c_str(), Utils::ToWide(config_.bypass, CP_UTF8).c_str(),
            (int)!env_.Empty());
  SetEvent(ready_);
  // Scripts are evaluated now for the addresses known at start, so that the
  // transfers find their answer waiting.
  for (const std::string& url : urls_) For(url);
}

bool SystemProxy::EvaluateScript(const std::string& url, ProxyChoice* choice) {
  if (config_.autoConfigUrl.empty() && !config_.autoDetect) return false;
  WinHttpSession session;
  if (!session.handle) return false;
  WinHttpSetTimeouts(session.handle, kScriptStepMs, kScriptStepMs, kScriptStepMs, kScriptStepMs);
  WINHTTP_AUTOPROXY_OPTIONS options = {};
  std::wstring scriptUrl = Utils::ToWide(config_.autoConfigUrl, CP_UTF8);
  if (!config_.autoConfigUrl.empty()) {
    options.dwFlags = WINHTTP_AUTOPROXY_CONFIG_URL;
    options.lpszAutoConfigUrl = scriptUrl.c_str();
  } else {
    options.dwFlags = WINHTTP_AUTOPROXY_AUTO_DETECT;
    options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
  }
  options.fAutoLogonIfChallenged = TRUE;
  WINHTTP_PROXY_INFO info = {};
  const std::wstring target = Utils::ToWide(url, CP_UTF8);
  if (!WinHttpGetProxyForUrl(session.handle, target.c_str(), &options, &info)) {
    UTILS_LOG(L"PROXY_SCRIPT_FAILED %s error=%lu\r\n", target.c_str(), GetLastError());
    return false;
  }
  const ProxySource source = config_.autoConfigUrl.empty() ? ProxySource::AutoDetect : ProxySource::Script;
  if (info.dwAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY && info.lpszProxy) {
    *choice = ScriptAnswerToChoice(Narrow(info.lpszProxy), source);
    // A bypass list that comes with the answer still holds.
    UrlParts parts;
    if (info.lpszProxyBypass && ParseUrl(url, &parts) &&
        BypassMatches(Narrow(info.lpszProxyBypass), parts.host, parts.port))
      choice->proxy.clear();
  } else {
    *choice = ProxyChoice{source, std::string()};
  }
  if (info.lpszProxy) GlobalFree(info.lpszProxy);
  if (info.lpszProxyBypass) GlobalFree(info.lpszProxyBypass);
  return true;
}

ProxyChoice SystemProxy::For(const std::string& url) {
  WaitForSingleObject(ready_, kResolveWaitMs);
  UrlParts parts;
  if (!ParseUrl(url, &parts)) return ProxyChoice{};
  const std::string key = parts.scheme + "://" + parts.host + ":" + std::to_string(parts.port);
  {
    std::lock_guard<std::mutex> hold(lock_);
    auto found = decided_.find(key);
    if (found != decided_.end()) return found->second;
  }
  ProxyChoice choice;
  if (!EnvironmentProxyFor(env_, url, &choice) && !EvaluateScript(url, &choice)) {
    if (!config_.proxy.empty())
      choice = ManualProxyFor(config_.proxy, config_.bypass, url);
    else
      choice = ProxyChoice{};
  }
  std::lock_guard<std::mutex> hold(lock_);
  auto inserted = decided_.emplace(key, choice);
  if (inserted.second)
    UTILS_LOG(L"PROXY %s %s %s\r\n", Utils::ToWide(key, CP_UTF8).c_str(),
              Utils::ToWide(ProxySourceName(choice.source), CP_UTF8).c_str(),
              choice.Direct() ? L"direct" : Utils::ToWide(ProxyForLog(choice.proxy), CP_UTF8).c_str());
  return inserted.first->second;
}

void UseSystemProxy(const std::vector<std::string>& urls) {
  // Lives as long as the process: transfers on detached threads may ask late.
  static SystemProxy* proxy = new SystemProxy();
  proxy->Resolve(urls);
  TransferOptions options = CurrentTransferOptions();
  options.proxyFor = [](const std::string& url) { return proxy->For(url); };
  SetTransferOptions(options);
}

}  // namespace Net
