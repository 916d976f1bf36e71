#include "app/RunOptions.h"

#include "app/SettingsParse.h"

namespace App {

const std::vector<std::wstring>& KnownSwitchNames() {
  static const std::vector<std::wstring> names = {
      // settings
      L"-downloadurl", L"-downloadtype", L"-downloadscale", L"-ischecknet", L"-isenableapptelemetry",
      L"-dlappnamesuffix", L"-dlappversion", L"-instcmd", L"-lang",
      // proxy credentials
      L"-proxyuser", L"-proxypass", L"-silencelimit",
      // run options
      L"/S", L"-silent", L"-instdir", L"-desktopshortcut", L"-quicklaunch", L"-launch", L"-log"};
  return names;
}

namespace {

bool IsKnown(const std::wstring& key) {
  for (const std::wstring& name : KnownSwitchNames())
    if (name == key) return true;
  return false;
}

// "true" or "false" into *out; anything else is a bad value.
bool ParseBool(const std::wstring& text, bool* out) {
  if (text == L"true")
    *out = true;
  else if (text == L"false")
    *out = false;
  else
    return false;
  return true;
}

}  // namespace

RunOptions ParseRunOptions(const std::vector<std::wstring>& tokens) {
  RunOptions o;
  auto bad = [&o](const std::wstring& token) {
    if (o.badSwitch.empty()) o.badSwitch = token.empty() ? std::wstring(L"\"\"") : token;
  };
  // Unknown names and stray words, in command-line order.
  for (size_t i = 1; i < tokens.size(); ++i) {
    const std::wstring& t = tokens[i];
    size_t eq = t.find(L'=');
    std::wstring key = !t.empty() && t[0] == L'-' && eq != std::wstring::npos ? t.substr(0, eq) : t;
    if (!IsKnown(key)) bad(t);
  }

  const auto map = SettingsParse::BuildSwitchMap(
      tokens.empty() ? tokens : std::vector<std::wstring>(tokens.begin() + 1, tokens.end()));
  auto find = [&map](const wchar_t* key) -> const std::wstring* {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
  };
  auto flag = [&](const wchar_t* key, bool* field) {
    const std::wstring* v = find(key);
    if (v && !ParseBool(*v, field)) bad(std::wstring(key) + L"=" + *v);
  };

  if (find(L"/S")) o.silent = true;
  if (const std::wstring* v = find(L"-silent")) {
    // "-silent" alone reads as a key with an empty value.
    bool on = true;
    if (!v->empty() && !ParseBool(*v, &on)) bad(L"-silent=" + *v);
    o.silent = o.silent || on;
  }
  if (const std::wstring* v = find(L"-instdir")) {
    if (v->empty()) bad(L"-instdir=");
    o.installDir = *v;
  }
  flag(L"-desktopshortcut", &o.desktopShortcut);
  flag(L"-quicklaunch", &o.quickLaunch);
  flag(L"-launch", &o.launch);
  if (const std::wstring* v = find(L"-log")) {
    if (v->empty()) bad(L"-log=");
    o.logPath = *v;
  }
  return o;
}

}  // namespace App
