#include "app/RunLogHeader.h"

#include <cwctype>

#include "app/InstallerSettings.h"

namespace App {

namespace {

std::wstring Lower(std::wstring s) {
  for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(c));
  return s;
}

// The password of "scheme://user:password@host..." masked.
std::wstring MaskAddressPassword(const std::wstring& text) {
  size_t scheme = text.find(L"://");
  if (scheme == std::wstring::npos) return text;
  size_t begin = scheme + 3;
  size_t end = text.find_first_of(L"/?#", begin);
  size_t at = text.rfind(L'@', end == std::wstring::npos ? std::wstring::npos : end);
  if (at == std::wstring::npos || at < begin) return text;
  size_t colon = text.find(L':', begin);
  if (colon == std::wstring::npos || colon > at) return text;
  return text.substr(0, colon + 1) + kMask + text.substr(at);
}

std::wstring YesNo(bool b) { return b ? L"true" : L"false"; }

}  // namespace

std::wstring MaskSecrets(const std::wstring& token) {
  size_t eq = token.find(L'=');
  if (eq != std::wstring::npos && (token[0] == L'-' || token[0] == L'/') &&
      Lower(token.substr(0, eq)).find(L"pass") != std::wstring::npos)
    return token.substr(0, eq + 1) + kMask;
  return MaskAddressPassword(token);
}

std::wstring MaskedCommandLine(const std::vector<std::wstring>& tokens) {
  std::wstring line;
  for (const std::wstring& t : tokens) {
    std::wstring m = t.empty() ? t : MaskSecrets(t);
    if (!line.empty()) line += L' ';
    if (m.empty() || m.find_first_of(L" \t") != std::wstring::npos)
      line += L'"' + m + L'"';
    else
      line += m;
  }
  return line;
}

std::vector<std::wstring> RunLogHeader(const InstallerSettings& s, const RunOptions& o,
                                       const std::vector<std::wstring>& tokens, const std::wstring& osVersion,
                                       const std::wstring& startedAt, unsigned long processId) {
  std::vector<std::wstring> lines;
  lines.push_back(L"==== " + startedAt + L" " + s.ProductCode + L" installer " + s.ProductVersion + L" (" +
                  s.ExeFileName + L", process " + std::to_wstring(processId) + L")");
  lines.push_back(L"command line: " + MaskedCommandLine(tokens));
  lines.push_back(L"system: Windows " + osVersion);
  lines.push_back(L"mode: " + std::wstring(o.silent ? L"unattended" : L"window"));
  lines.push_back(L"settings: DownloadUrl=" + MaskAddressPassword(s.DownloadUrl) + L" DownloadType=" +
                  std::to_wstring(s.DownloadType) + L" IsCheckNet=" + YesNo(s.IsCheckNet) + L" IsEnableAppTelemetry=" +
                  YesNo(s.IsEnableAppTelemetry) + L" DownloadScale=" + std::to_wstring(s.DownloadScale) +
                  L" DlAppNameSuffix=" + s.DlAppNameSuffix + L" m_DlAppVersion=" + s.m_DlAppVersion + L" InstCmd=" +
                  MaskSecrets(s.InstCmd) + L" CurlReady=" + YesNo(s.CurlReady));
  if (o.silent)
    lines.push_back(L"unattended: instdir=" + (o.installDir.empty() ? std::wstring(L"(default)") : o.installDir) +
                    L" desktopshortcut=" + YesNo(o.desktopShortcut) + L" quicklaunch=" + YesNo(o.quickLaunch) +
                    L" launch=" + YesNo(o.launch));
  return lines;
}

}  // namespace App
