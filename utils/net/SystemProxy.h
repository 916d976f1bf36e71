// The user's proxy as Windows and the environment describe it, resolved once
// per run on a worker thread and then answered per address: the
// http_proxy/https_proxy/no_proxy variables first, then a proxy script
// (its address, or auto-detect) evaluated by WinHTTP within a time bound,
// then the manual proxy with its bypass list, else direct.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "utils/Thread.h"
#include "utils/net/ProxyRules.h"

namespace Net {

// The current user's settings (WinHttpGetIEProxyConfigForCurrentUser).
struct UserProxyConfig {
  bool autoDetect = false;
  std::string autoConfigUrl;
  std::string proxy;
  std::string bypass;
};
UserProxyConfig ReadUserProxyConfig();
ProxyEnvironment ReadProxyEnvironment();

// "scheme://user:secret@host:port" -> "scheme://host:port", for log lines.
std::string ProxyForLog(const std::string& proxy);

class SystemProxy {
 public:
  // Each WinHTTP step of a script evaluation is bounded by this.
  static constexpr int kScriptStepMs = 5000;
  // A transfer waits at most this long for the first resolution.
  static constexpr DWORD kResolveWaitMs = 20000;

  SystemProxy();
  ~SystemProxy();
  SystemProxy(const SystemProxy&) = delete;
  SystemProxy& operator=(const SystemProxy&) = delete;

  // Reads the sources and evaluates a script for the given addresses on a
  // worker thread; returns at once. Once per object.
  void Resolve(const std::vector<std::string>& urls);
  // The decision for url; waits for Resolve's thread (bounded). Writes the
  // diagnostic line "PROXY <host> <source> <proxy or direct>" once per host.
  ProxyChoice For(const std::string& url);

 private:
  void Run();
  bool EvaluateScript(const std::string& url, ProxyChoice* choice);

  std::unique_ptr<Utils::Thread> worker_;
  HANDLE ready_;
  std::vector<std::string> urls_;
  UserProxyConfig config_;
  ProxyEnvironment env_;
  std::mutex lock_;
  std::map<std::string, ProxyChoice> decided_;  // by scheme://host:port
};

// Starts resolving the user's proxy for the download and analytics
// addresses and makes every later transfer of the process follow it.
void UseSystemProxy(const std::vector<std::string>& urls);

}  // namespace Net
