/*
 * Turns command-line tokens and setting texts into values: a switch map where the first occurrence
 * of a key wins, integer and floating-point prefixes, and a download address with its route filled
 * in. The number parsers scan by hand with ASCII-only blank and digit tests, and strtod only ever
 * sees the characters already accepted. ApplyRouteTemplate calls ChooseRoute only when the
 * placeholder is present. None of the functions keeps state between calls.
 */
#include "app/SettingsParse.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace SettingsParse {

namespace {

const int kSoftwareNumber = 523;
const int kSoftwareWith64BitPackage[] = {267, 385, 257, 335, 318};

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\v' || c == L'\f'; }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

}  // namespace

std::map<std::wstring, std::wstring> BuildSwitchMap(const std::vector<std::wstring>& tokens) {
  std::map<std::wstring, std::wstring> map;
  for (const std::wstring& token : tokens) {
    std::wstring key = token, value;
    size_t eq = token.find(L'=');
    // A token such as "-x=1=2" splits at its first '=' into key "-x" and value "1=2"; "a=b", or a
    // token starting with '-' but holding no '=', stays whole as the key with an empty value.
    if (!token.empty() && token[0] == L'-' && eq != std::wstring::npos) {
      key = token.substr(0, eq);
      value = token.substr(eq + 1);
    }
    // emplace does nothing when the key already exists.
    map.emplace(key, value);  // keeps an earlier occurrence
  }
  return map;
}

int32_t ParseIntPrefix(const std::wstring& text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  int64_t value = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    value = value * 10 + (text[i] - L'0');
    // Capping at INT32_MAX + 1 keeps value * 10 inside int64 on any run of digits, and still lets
    // "-2147483648" reach INT32_MIN exactly.
    if (value > static_cast<int64_t>(INT32_MAX) + 1) value = static_cast<int64_t>(INT32_MAX) + 1;
  }
  if (negative) value = -value;
  // For example, "99999999999" yields 2147483647 and "-5000000000" yields -2147483648.
  return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, value)));
}

bool ParseDoublePrefix(const std::wstring& text, double* out) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  std::string number;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) number.push_back(static_cast<char>(text[i++]));
  size_t digits = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) number.push_back(static_cast<char>(text[i]));
  if (i < text.size() && text[i] == L'.') {
    number.push_back('.');
    for (++i; i < text.size() && IsDigit(text[i]); ++i, ++digits) number.push_back(static_cast<char>(text[i]));
  }
  // A lone sign or point, such as "-.", counts as no number at all.
  if (digits == 0) {
    *out = 0.0;
    return true;
  }
  // The exponent is appended only when it has at least one digit, so "1e" and "1e+" parse as 1.
  if (i < text.size() && (text[i] == L'e' || text[i] == L'E')) {
    size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == L'+' || text[j] == L'-')) exponent.push_back(static_cast<char>(text[j++]));
    size_t expDigits = 0;
    for (; j < text.size() && IsDigit(text[j]); ++j, ++expDigits) exponent.push_back(static_cast<char>(text[j]));
    if (expDigits > 0) number += exponent;
  }
  errno = 0;
  double value = std::strtod(number.c_str(), nullptr);
  // Overflow gives an infinite value and returns false, e.g. "1e400". Underflow, which sets ERANGE
  // with a result of magnitude at most 1, is accepted, e.g. "1e-400".
  if (!std::isfinite(value) || (errno == ERANGE && std::fabs(value) > 1.0)) return false;
  *out = value;
  return true;
}

std::wstring ChooseRoute(const std::wstring& versionName, bool is64BitSystem) {
  if (versionName.find(L"XP") != std::wstring::npos) return L"download_silent_xp";
  // has64 holds only when kSoftwareNumber appears in the table.
  bool has64 = std::find(std::begin(kSoftwareWith64BitPackage), std::end(kSoftwareWith64BitPackage), kSoftwareNumber) !=
               std::end(kSoftwareWith64BitPackage);
  if (has64 && is64BitSystem) return L"download_silent_64";
  return L"download_silent";
}

std::wstring ApplyRouteTemplate(const std::wstring& address, const std::wstring& versionName, bool is64BitSystem) {
  static const std::wstring kPlaceholder = L"${ROUTE}";
  if (address.find(kPlaceholder) == std::wstring::npos) return address;
  const std::wstring route = ChooseRoute(versionName, is64BitSystem);
  std::wstring out = address;
  // Each search restarts at the front. None of the route texts holds the placeholder, so the loop
  // ends.
  for (size_t at = out.find(kPlaceholder); at != std::wstring::npos; at = out.find(kPlaceholder))
    out.replace(at, kPlaceholder.size(), route);
  return out;
}

}  // namespace SettingsParse
