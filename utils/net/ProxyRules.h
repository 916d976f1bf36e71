// Which proxy, if any, a request to an address goes through, decided from
// configuration texts alone: the Windows manual proxy ("ProxyServer" and its
// bypass list), the curl-style environment variables, and the answer of a
// proxy script. No system calls: everything here also builds natively.
#pragma once

#include <string>

namespace Net {

// The parts of an address a proxy decision looks at. Scheme and host are
// lower-case; port is the explicit one or the scheme's default.
struct UrlParts {
  std::string scheme;
  std::string host;  // without brackets for IPv6 literals
  int port = 0;
};

// False when the address has no "scheme://host".
bool ParseUrl(const std::string& url, UrlParts* parts);

// Where a decision came from, for the diagnostic line.
enum class ProxySource { None, Environment, Manual, Script, AutoDetect };
const char* ProxySourceName(ProxySource source);

// A proxy as libcurl takes it ("http://host:port", "socks4://host:port"),
// or empty for a direct connection.
struct ProxyChoice {
  ProxySource source = ProxySource::None;
  std::string proxy;
  bool Direct() const { return proxy.empty(); }
};

// The curl-style environment: each field the variable's value, empty when
// unset. Names follow curl: http_proxy is only read in lower case.
struct ProxyEnvironment {
  std::string http_proxy;
  std::string https_proxy, HTTPS_PROXY;
  std::string all_proxy, ALL_PROXY;
  std::string no_proxy, NO_PROXY;
  bool Empty() const;
};

// The decision the environment makes for url, as curl makes it: the
// scheme's variable, else all_proxy; "no_proxy" turns it into a direct
// connection. False when the environment names no proxy for the address
// (then other sources decide).
bool EnvironmentProxyFor(const ProxyEnvironment& env, const std::string& url, ProxyChoice* choice);

// curl's "no_proxy" rule: "*" matches every host; otherwise a comma list of
// host names (a leading dot is ignored; a name also matches its
// sub-domains), IP addresses and CIDR blocks ("10.0.0.0/8").
bool NoProxyMatches(const std::string& list, const std::string& host);

// The Windows manual proxy: server is "host:port" for every scheme, or
// "http=host:port;https=host:port;socks=host:port" per scheme (a scheme
// without an entry falls back to the socks entry, else goes direct).
// bypass is the ';'-separated override list with '*' wild cards, where
// "<local>" matches host names without a dot.
ProxyChoice ManualProxyFor(const std::string& server, const std::string& bypass, const std::string& url);

// True when host (or "host:port") matches one entry of the bypass list.
bool BypassMatches(const std::string& bypass, const std::string& host, int port);

// The first entry of a proxy script's answer or of a WinHTTP proxy list
// ("PROXY a:8080; DIRECT", "a:8080;b:8080", "DIRECT"), as a choice.
ProxyChoice ScriptAnswerToChoice(const std::string& answer, ProxySource source);

// "host:port" with an optional "scheme://" in front, as libcurl takes it
// (no scheme means http).
std::string ProxyAddress(const std::string& entry);

}  // namespace Net
