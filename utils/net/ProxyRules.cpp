#include "utils/net/ProxyRules.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace Net {

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Trim(const std::string& text) {
  size_t a = 0, b = text.size();
  while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
  return text.substr(a, b - a);
}

std::vector<std::string> Split(const std::string& text, const char* separators) {
  std::vector<std::string> out;
  std::string current;
  for (char c : text) {
    if (std::string(separators).find(c) != std::string::npos) {
      current = Trim(current);
      if (!current.empty()) out.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  current = Trim(current);
  if (!current.empty()) out.push_back(current);
  return out;
}

int DefaultPort(const std::string& scheme) {
  if (scheme == "https") return 443;
  if (scheme == "ftp") return 21;
  return 80;
}

// Dotted IPv4 text into a number; false for anything else.
bool ParseIpv4(const std::string& text, uint32_t* value) {
  uint32_t result = 0;
  int parts = 0;
  size_t i = 0;
  while (parts < 4) {
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    unsigned part = 0;
    size_t digits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      part = part * 10 + (text[i] - '0');
      if (++digits > 3 || part > 255) return false;
      ++i;
    }
    result = (result << 8) | part;
    ++parts;
    if (parts < 4) {
      if (i >= text.size() || text[i] != '.') return false;
      ++i;
    }
  }
  if (i != text.size()) return false;
  *value = result;
  return true;
}

// Shell-style match of '*' (any run, also empty) against text; both lower-case.
bool WildMatch(const std::string& pattern, const std::string& text) {
  size_t p = 0, t = 0, star = std::string::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == text[t] || pattern[p] == '?')) {
      ++p, ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (star != std::string::npos) {
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool ParseUrl(const std::string& url, UrlParts* parts) {
  size_t colon = url.find("://");
  if (colon == std::string::npos || colon == 0) return false;
  UrlParts out;
  out.scheme = Lower(url.substr(0, colon));
  size_t start = colon + 3;
  size_t end = url.find_first_of("/?#", start);
  std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  size_t at = authority.rfind('@');
  if (at != std::string::npos) authority = authority.substr(at + 1);
  std::string port;
  if (!authority.empty() && authority[0] == '[') {
    size_t close = authority.find(']');
    if (close == std::string::npos) return false;
    out.host = authority.substr(1, close - 1);
    if (close + 1 < authority.size() && authority[close + 1] == ':') port = authority.substr(close + 2);
  } else {
    size_t c = authority.rfind(':');
    out.host = authority.substr(0, c);
    if (c != std::string::npos) port = authority.substr(c + 1);
  }
  out.host = Lower(out.host);
  if (out.host.empty()) return false;
  out.port = DefaultPort(out.scheme);
  if (!port.empty()) {
    for (char c : port)
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    long value = std::strtol(port.c_str(), nullptr, 10);
    if (value <= 0 || value > 65535) return false;
    out.port = static_cast<int>(value);
  }
  *parts = out;
  return true;
}

const char* ProxySourceName(ProxySource source) {
  switch (source) {
    case ProxySource::Environment:
      return "environment";
    case ProxySource::Manual:
      return "manual";
    case ProxySource::Script:
      return "script";
    case ProxySource::AutoDetect:
      return "auto-detect";
    default:
      return "none";
  }
}

bool ProxyEnvironment::Empty() const {
  return http_proxy.empty() && https_proxy.empty() && HTTPS_PROXY.empty() && all_proxy.empty() && ALL_PROXY.empty() &&
         no_proxy.empty() && NO_PROXY.empty();
}

std::string ProxyAddress(const std::string& entry) {
  std::string text = Trim(entry);
  if (text.empty()) return text;
  if (text.find("://") == std::string::npos) text = "http://" + text;
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

bool NoProxyMatches(const std::string& list, const std::string& hostIn) {
  const std::string host = Lower(hostIn);
  uint32_t hostIp = 0;
  const bool hostIsIp = ParseIpv4(host, &hostIp);
  for (std::string entry : Split(list, ", \t")) {
    entry = Lower(entry);
    if (entry == "*") return true;
    size_t slash = entry.find('/');
    if (slash != std::string::npos) {
      uint32_t net = 0;
      char* end = nullptr;
      long bits = std::strtol(entry.c_str() + slash + 1, &end, 10);
      if (!hostIsIp || !ParseIpv4(entry.substr(0, slash), &net) || *end || bits < 0 || bits > 32) continue;
      uint32_t mask = bits == 0 ? 0 : 0xFFFFFFFFu << (32 - bits);
      if ((hostIp & mask) == (net & mask)) return true;
      continue;
    }
    if (!entry.empty() && entry[0] == '.') entry.erase(0, 1);
    if (entry.empty()) continue;
    if (host == entry) return true;
    // A name also covers its sub-domains; an address only itself.
    if (!hostIsIp && host.size() > entry.size() && host.compare(host.size() - entry.size(), entry.size(), entry) == 0 &&
        host[host.size() - entry.size() - 1] == '.')
      return true;
  }
  return false;
}

bool EnvironmentProxyFor(const ProxyEnvironment& env, const std::string& url, ProxyChoice* choice) {
  UrlParts parts;
  if (!ParseUrl(url, &parts)) return false;
  std::string proxy;
  if (parts.scheme == "http")
    proxy = env.http_proxy;  // never HTTP_PROXY: CGI programs set it from a request header
  else if (parts.scheme == "https")
    proxy = !env.https_proxy.empty() ? env.https_proxy : env.HTTPS_PROXY;
  if (proxy.empty()) proxy = !env.all_proxy.empty() ? env.all_proxy : env.ALL_PROXY;
  if (proxy.empty()) return false;
  const std::string& noProxy = !env.no_proxy.empty() ? env.no_proxy : env.NO_PROXY;
  choice->source = ProxySource::Environment;
  choice->proxy = NoProxyMatches(noProxy, parts.host) ? std::string() : ProxyAddress(proxy);
  return true;
}

bool BypassMatches(const std::string& bypass, const std::string& hostIn, int port) {
  const std::string host = Lower(hostIn);
  const std::string hostPort = host + ":" + std::to_string(port);
  for (std::string entry : Split(bypass, "; \t\r\n")) {
    entry = Lower(entry);
    if (entry == "<local>") {
      if (host.find('.') == std::string::npos && host.find(':') == std::string::npos) return true;
      continue;
    }
    // "http://host" entries name a scheme too; the host part decides here.
    size_t scheme = entry.find("://");
    if (scheme != std::string::npos) entry = entry.substr(scheme + 3);
    if (WildMatch(entry, host) || WildMatch(entry, hostPort)) return true;
  }
  return false;
}

ProxyChoice ManualProxyFor(const std::string& server, const std::string& bypass, const std::string& url) {
  ProxyChoice choice;
  choice.source = ProxySource::Manual;
  UrlParts parts;
  if (!ParseUrl(url, &parts) || Trim(server).empty()) return choice;
  if (BypassMatches(bypass, parts.host, parts.port)) return choice;
  if (server.find('=') == std::string::npos) {
    // One proxy for every scheme (the first, should several be listed).
    std::vector<std::string> entries = Split(server, "; ");
    if (!entries.empty()) choice.proxy = ProxyAddress(entries[0]);
    return choice;
  }
  std::string socks;
  for (const std::string& entry : Split(server, ";")) {
    size_t eq = entry.find('=');
    if (eq == std::string::npos) continue;
    std::string scheme = Lower(Trim(entry.substr(0, eq)));
    std::string address = Trim(entry.substr(eq + 1));
    if (address.empty()) continue;
    if (scheme == parts.scheme) {
      choice.proxy = ProxyAddress(address);
      return choice;
    }
    if (scheme == "socks") socks = address;
  }
  if (!socks.empty())
    choice.proxy = "socks4://" + (socks.find("://") == std::string::npos ? socks : socks.substr(socks.find("://") + 3));
  return choice;
}

ProxyChoice ScriptAnswerToChoice(const std::string& answer, ProxySource source) {
  ProxyChoice choice;
  choice.source = source;
  std::vector<std::string> entries = Split(answer, ";");
  if (entries.empty()) return choice;
  std::string first = entries[0];
  std::string upper = first;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper == "DIRECT") return choice;
  size_t space = first.find_first_of(" \t");
  if (space != std::string::npos) {
    std::string kind = upper.substr(0, space);
    std::string address = Trim(first.substr(space + 1));
    if (kind == "PROXY" || kind == "HTTP")
      choice.proxy = ProxyAddress(address);
    else if (kind == "HTTPS")
      choice.proxy = "https://" + address;
    else if (kind == "SOCKS" || kind == "SOCKS4")
      choice.proxy = "socks4://" + address;
    else if (kind == "SOCKS5")
      choice.proxy = "socks5://" + address;
    return choice;
  }
  choice.proxy = ProxyAddress(first);
  return choice;
}

}  // namespace Net
